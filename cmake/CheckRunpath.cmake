# Fails when an ELF program or library under FOLDER has a RUNPATH or RPATH entry that is empty or
# neither absolute nor $ORIGIN-based: the dynamic loader reads such an entry against the current
# directory, so a library planted there would run inside the program.
# Usage: cmake -DFOLDER=<folder> [-DINSTALL_FROM=<build folder>] -P CheckRunpath.cmake
# With INSTALL_FROM, the build is first installed into FOLDER, which is emptied before.
cmake_minimum_required(VERSION 3.25)

if(NOT FOLDER)
    message(FATAL_ERROR "FOLDER is not set")
endif()
find_program(READELF readelf REQUIRED)

if(INSTALL_FROM)
    file(REMOVE_RECURSE "${FOLDER}")
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${INSTALL_FROM}" --prefix "${FOLDER}"
        OUTPUT_QUIET RESULT_VARIABLE installed)
    if(NOT installed EQUAL 0)
        message(FATAL_ERROR "Installing ${INSTALL_FROM} into ${FOLDER} failed")
    endif()
endif()

# Programs carry an execute bit, libraries a name with ".so" (Debian installs them without the bit).
# Other tests may be writing or removing files in the same tree meanwhile: a file that is gone by
# the time it is read is simply not counted.
execute_process(COMMAND find "${FOLDER}" -type f "(" -perm -u+x -o -name "*.so*" ")"
    OUTPUT_VARIABLE listing ERROR_QUIET)
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" files "${listing}")
set(checked 0)
set(faults "")
foreach(file IN LISTS files)
    if(file STREQUAL "")
        continue()
    endif()
    execute_process(COMMAND "${READELF}" -h "${file}" OUTPUT_VARIABLE elf ERROR_QUIET)
    if(NOT elf MATCHES "Type:[ \t]+(EXEC|DYN)")
        continue()
    endif()
    math(EXPR checked "${checked} + 1")
    execute_process(COMMAND "${READELF}" -d "${file}" OUTPUT_VARIABLE dynamic ERROR_QUIET)
    string(REGEX MATCHALL "\\((RUNPATH|RPATH)\\)[^\n]*\\[[^]\n]*\\]" entries "${dynamic}")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "^.*\\[([^]\n]*)\\]$" "\\1" path "${entry}")
        set(bad "")
        if(path STREQUAL "" OR path MATCHES "^:|::|:$")
            set(bad "an empty entry")
        else()
            string(REPLACE ":" ";" parts "${path}")
            foreach(part IN LISTS parts)
                if(NOT part MATCHES "^/" AND NOT part MATCHES "^\\$(ORIGIN|{ORIGIN})(/|$)")
                    set(bad "the relative entry \"${part}\"")
                endif()
            endforeach()
        endif()
        if(bad)
            file(RELATIVE_PATH shown "${FOLDER}" "${file}")
            string(APPEND faults "  ${shown}: [${path}] has ${bad}\n")
        endif()
    endforeach()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "No ELF program or library found under ${FOLDER}")
endif()
if(faults)
    message(FATAL_ERROR "Library search paths that reach the current directory:\n${faults}")
endif()
message(STATUS "${checked} ELF files under ${FOLDER}: every RUNPATH entry is absolute or $ORIGIN-based")
