# Installed layout: the command on the PATH is a link to the program in its own private folder,
# <libdir>/kalkulator-objetosci/, beside its internal libraries and the five family modules. The
# program looks for the modules in its own folder (links resolved) and finds its libraries through
# RUNPATH $ORIGIN, so nothing goes on the system's library path.
set(KALK_PRIVATE_DIR "${CMAKE_INSTALL_LIBDIR}/kalkulator-objetosci")
set(KALK_PRIVATE_FULL_DIR "${CMAKE_INSTALL_FULL_LIBDIR}/kalkulator-objetosci")
set(KALK_SHARED_FULL_DIR "${CMAKE_INSTALL_FULL_LIBDIR}/Shared")

# Every shared library and module that the program's own folders build (tests, benchmarks and
# fuzz targets aside): whatever the layers are merged or split into, all of them are installed.
function(kalk_program_libraries dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    set(found "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
            list(APPEND found ${target})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${subdir}")
        if(NOT relative MATCHES "^(tests|bench|fuzz)(/|$)")
            kalk_program_libraries("${subdir}" more)
            list(APPEND found ${more})
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(kalk_install_program)
    kalk_program_libraries("${PROJECT_SOURCE_DIR}" libraries)
    install(TARGETS kalkulator-objetosci RUNTIME DESTINATION "${KALK_PRIVATE_DIR}")
    install(TARGETS ${libraries} LIBRARY DESTINATION "${KALK_PRIVATE_DIR}" NAMELINK_SKIP)
    file(RELATIVE_PATH target "${CMAKE_INSTALL_FULL_BINDIR}" "${KALK_PRIVATE_FULL_DIR}/kalkulator-objetosci")
    install(CODE "
        set(launcher \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kalkulator-objetosci\")
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(REMOVE \"\${launcher}\")
        file(CREATE_LINK \"${target}\" \"\${launcher}\" SYMBOLIC)
        message(STATUS \"Installing: \${launcher} -> ${target}\")
    ")
endfunction()
