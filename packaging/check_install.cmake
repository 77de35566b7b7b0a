# Installs the build into a scratch prefix and checks what landed there: the
# programs, their desktop entries (desktop-file-validate), the icon in every size
# and the AppStream metainfo (appstreamcli validate), whose screenshots must be
# the pictures in PICTURES (the README's) at their sizes. Run by CTest:
#   cmake -D BUILD_DIR=... -D PREFIX=... -D PROGRAMS=a,b -D ICON_SIZES=16,22,...
#         -D PICTURES=.../docs [-D CONFIG=...] [-D BINDIR=bin] [-D DATADIR=share]
#         [-D MANDIR=share/man] [-D RELEASE_DATE=YYYY-MM-DD] -P check_install.cmake

foreach(var BUILD_DIR PREFIX PROGRAMS ICON_SIZES PICTURES)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "check_install.cmake needs -D ${var}=...")
    endif()
    string(REPLACE "," ";" ${var} "${${var}}")
endforeach()
if(NOT BINDIR)
    set(BINDIR bin)
endif()
if(NOT DATADIR)
    set(DATADIR share)
endif()
if(NOT MANDIR)
    set(MANDIR "${DATADIR}/man")
endif()

set(failures)
macro(fail text)
    list(APPEND failures "${text}")
endmacro()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(NOT DESKTOP_FILE_VALIDATE OR NOT APPSTREAMCLI)
    message(FATAL_ERROR "desktop-file-validate (desktop-file-utils) and appstreamcli (appstream) "
                        "are needed; ./dev installs them")
endif()

file(REMOVE_RECURSE "${PREFIX}")
set(config_args)
if(CONFIG)
    set(config_args --config "${CONFIG}")
endif()
execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" ${config_args}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()

# Runs a validator. A failing exit code, or an error or warning line (desktop-file-
# validate's "file: error: ...", appstreamcli's "E: ..." and "W: ..."), is a failure;
# hints and infos are not.
function(validate name)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REGEX MATCH "\n( *[EW]: |[^\n]*: (error|warning): )" problem "\n${out}")
    if(NOT rc EQUAL 0 OR problem)
        set(failures ${failures} "${name} (exit ${rc}):\n${out}" PARENT_SCOPE)
    endif()
endfunction()

# A PNG starts with its 8-byte signature and the IHDR chunk: width and height
# are the big-endian 32-bit numbers at bytes 16 and 20. "WxH", or "not a PNG".
function(png_size file result)
    file(READ "${file}" head LIMIT 24 HEX)
    string(SUBSTRING "${head}" 0 16 signature)
    if(NOT signature STREQUAL "89504e470d0a1a0a")
        set(${result} "not a PNG" PARENT_SCOPE)
        return()
    endif()
    string(SUBSTRING "${head}" 32 8 width_hex)
    string(SUBSTRING "${head}" 40 8 height_hex)
    math(EXPR width "0x${width_hex}")
    math(EXPR height "0x${height_hex}")
    set(${result} "${width}x${height}" PARENT_SCOPE)
endfunction()

set(icon_root "${PREFIX}/${DATADIR}/icons/hicolor")

foreach(program IN LISTS PROGRAMS)
    if(NOT EXISTS "${PREFIX}/${BINDIR}/${program}")
        fail("program missing: ${BINDIR}/${program}")
    endif()

    set(entry "${PREFIX}/${DATADIR}/applications/${program}.desktop")
    if(NOT EXISTS "${entry}")
        fail("desktop entry missing: ${DATADIR}/applications/${program}.desktop")
        continue()
    endif()
    validate("desktop-file-validate ${program}.desktop" "${DESKTOP_FILE_VALIDATE}" "${entry}")

    # The entry must start the installed program and name the installed icon.
    file(STRINGS "${entry}" exec_line REGEX "^Exec=")
    file(STRINGS "${entry}" icon_line REGEX "^Icon=")
    string(REGEX REPLACE "^Exec=([^ ]*).*" "\\1" exec "${exec_line}")
    string(REGEX REPLACE "^Icon=" "" icon "${icon_line}")
    if(NOT exec STREQUAL program)
        fail("${program}.desktop starts '${exec}', not ${program}")
    endif()
    if(NOT EXISTS "${icon_root}/scalable/apps/${icon}.svg")
        fail("${program}.desktop names the icon '${icon}', which is not installed")
    endif()
endforeach()

# A manual page for each program, and the copyright file and both changelogs.
foreach(program IN LISTS PROGRAMS)
    if(NOT EXISTS "${PREFIX}/${MANDIR}/man1/${program}.1.gz")
        fail("manual page missing: ${MANDIR}/man1/${program}.1.gz")
    endif()
endforeach()
foreach(doc copyright changelog.gz changelog.Debian.gz)
    if(NOT EXISTS "${PREFIX}/${DATADIR}/doc/glossmill/${doc}")
        fail("missing: ${DATADIR}/doc/glossmill/${doc}")
    endif()
endforeach()

if(NOT EXISTS "${icon_root}/scalable/apps/glossmill.svg")
    fail("icon missing: scalable/apps/glossmill.svg")
endif()
foreach(side IN LISTS ICON_SIZES)
    set(png "${icon_root}/${side}x${side}/apps/glossmill.png")
    if(NOT EXISTS "${png}")
        fail("icon missing: ${side}x${side}/apps/glossmill.png")
        continue()
    endif()
    png_size("${png}" size)
    if(NOT size STREQUAL "${side}x${side}")
        fail("${side}x${side}/apps/glossmill.png is not a ${side}x${side} PNG (${size})")
    endif()
endforeach()

file(GLOB metainfo "${PREFIX}/${DATADIR}/metainfo/*.metainfo.xml")
list(LENGTH metainfo metainfo_count)
list(LENGTH PROGRAMS program_count)
if(NOT metainfo_count EQUAL program_count)
    fail("${metainfo_count} metainfo files for ${program_count} programs")
endif()
foreach(file IN LISTS metainfo)
    get_filename_component(name "${file}" NAME)
    # The release date is the changelog's, never the day of the build.
    if(RELEASE_DATE)
        file(STRINGS "${file}" release REGEX "<release ")
        if(NOT release MATCHES "date=\"${RELEASE_DATE}\"")
            fail("${name} gives the release as '${release}', not of ${RELEASE_DATE}")
        endif()
    endif()
    # A software centre shows the program as the README does.
    file(READ "${file}" metainfo_text)
    if(NOT metainfo_text MATCHES
            "<screenshot type=\"default\">.*<image type=\"source\" width=\"([0-9]+)\" height=\"([0-9]+)\">https://[^<]*/([^/<]+)</image>")
        fail("${name} has no default screenshot with a source image and its size")
    else()
        set(listed "${CMAKE_MATCH_1}x${CMAKE_MATCH_2}")
        set(picture "${PICTURES}/${CMAKE_MATCH_3}")
        if(NOT EXISTS "${picture}")
            fail("${name} shows ${CMAKE_MATCH_3}, which is not among the pictures in ${PICTURES}")
        else()
            png_size("${picture}" size)
            if(NOT size STREQUAL listed)
                fail("${name} gives ${CMAKE_MATCH_3} as ${listed}; it is ${size}")
            endif()
        endif()
    endif()
    validate("appstreamcli validate ${name}" "${APPSTREAMCLI}" validate --pedantic --no-net
        "${file}")
endforeach()
# The tree as a whole: each component's launchable and icon must be installed too.
validate("appstreamcli validate-tree" "${APPSTREAMCLI}" validate-tree --no-net "${PREFIX}")

if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "Install check failed:\n${text}")
endif()
list(JOIN PROGRAMS ", " names)
message(STATUS "Install check passed: ${names}; desktop entries, icons and metainfo valid")
