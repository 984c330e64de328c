# Checks that the manual page and the software-centre entry are dated by the top entry of
# debian/changelog, and the changelog date reader against GNU date on the dates that trip a day count.
# Usage: cmake -DCHANGELOG=FILE -DMAN_PAGE=FILE -DMETAINFO=FILE -P CheckReleaseDate.cmake
include("${CMAKE_CURRENT_LIST_DIR}/ChangelogDate.cmake")

function(gnu_date text format out)
    execute_process(COMMAND date -u -d "${text}" "+${format}" OUTPUT_VARIABLE value
        OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "date -u -d \"${text}\" failed")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

set(failures "")
# Leap days, offsets that move the day, the month or the year, a one-digit day, no weekday.
foreach(date IN ITEMS
        "Sat, 12 Dec 2026 17:00:00 +0000" "Tue, 29 Feb 2028 23:59:59 -1200"
        "Mon, 01 Jan 2024 00:30:00 +0100" "Mon, 01 Mar 2100 00:00:00 +1400"
        "Thu, 31 Dec 2099 23:00:00 -0130" "Wed, 1 Mar 2000 12:00:00 +0530"
        "01 Jan 1970 00:00:00 +0000")
    kalk_changelog_epoch(" -- Test <test@example.org>  ${date}" epoch)
    gnu_date("${date}" "%s" expected)
    if(NOT epoch EQUAL expected)
        list(APPEND failures "\"${date}\" read as ${epoch}, date says ${expected}")
    endif()
endforeach()

file(STRINGS "${CHANGELOG}" trailer REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^.*>  " "" released "${trailer}")
gnu_date("${released}" "%Y-%m-%d" release_day)
file(STRINGS "${MAN_PAGE}" title REGEX "^\\.TH ")
if(NOT title MATCHES "^\\.TH \"[^\"]*\" \"1\" \"${release_day}\"")
    list(APPEND failures "the manual page is not dated ${release_day}: ${title}")
endif()
file(STRINGS "${METAINFO}" release REGEX "<release ")
if(NOT release MATCHES "date=\"${release_day}\"")
    list(APPEND failures "the software-centre entry is not dated ${release_day}: ${release}")
endif()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "Dates that do not follow debian/changelog:\n  ${text}")
endif()
message(STATUS "Manual page and software-centre entry dated ${release_day}, as debian/changelog")
