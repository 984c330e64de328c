# One version number: project() holds it, and the version block, --version, the manual page and the
# software-centre entry take it from there. The Debian package's version (the top entry of
# debian/changelog) must name the same one, or the build stops here.
# One date, too: the top entry's, which dpkg hands a package build as SOURCE_DATE_EPOCH. Any other
# build takes it from the changelog itself, so the manual page and the software-centre entry carry
# the release's date, never the day they were built.
include("${CMAKE_CURRENT_LIST_DIR}/ChangelogDate.cmake")
set(KALK_CHANGELOG "${PROJECT_SOURCE_DIR}/debian/changelog")
if(EXISTS "${KALK_CHANGELOG}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${KALK_CHANGELOG}")
    file(STRINGS "${KALK_CHANGELOG}" top LIMIT_COUNT 1)
    if(NOT top MATCHES "^kalkulator-objetosci \\(([^) ]+)\\)")
        message(FATAL_ERROR "debian/changelog: the first line does not name kalkulator-objetosci "
                            "and its version: \"${top}\"")
    endif()
    set(package_version "${CMAKE_MATCH_1}")
    # An epoch ("1:") or a Debian revision ("-1") may frame the program's own version.
    string(REGEX REPLACE "^[0-9]+:" "" upstream_version "${package_version}")
    string(REGEX REPLACE "-[^-]*$" "" upstream_version "${upstream_version}")
    if(NOT upstream_version STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "Version mismatch: project() says ${PROJECT_VERSION}, the top entry of "
                            "debian/changelog says ${package_version}. Change both together "
                            "(dch -v ${PROJECT_VERSION} for the changelog).")
    endif()
    if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
        file(STRINGS "${KALK_CHANGELOG}" trailer REGEX "^ -- " LIMIT_COUNT 1)
        kalk_changelog_epoch("${trailer}" epoch)
        set(ENV{SOURCE_DATE_EPOCH} ${epoch})
    endif()
endif()
# string(TIMESTAMP) reads SOURCE_DATE_EPOCH; without a changelog or that variable it is today.
string(TIMESTAMP KALK_SOURCE_DATE_EPOCH "%s" UTC)
string(TIMESTAMP KALK_RELEASE_DATE "%Y-%m-%d" UTC)
