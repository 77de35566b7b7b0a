# Shared build helpers: every target gets the same language level and warnings,
# programs land in build/bin, one call registers a test with CTest, and the
# tests that run the built programs are registered here for each program.

set(GLOSSMILL_BIN_DIR "${PROJECT_BINARY_DIR}/bin")

# Qt's moc runs only for targets that name a Qt library among their own LIBS
# (CMAKE_AUTOMOC is off in the top CMakeLists.txt): the layers without Qt never
# see it.
function(glossmill_moc_if_qt target libs)
    if("${libs}" MATCHES "Qt6::")
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
    endif()
endfunction()

# X11 is spoken directly where Qt leaves something out: the clipboard given up
# at the server's time, a window manager's close request while a dialog blocks
# the window, whether an X server answers before Qt starts.
find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
    pkg_check_modules(XCB IMPORTED_TARGET xcb)
endif()
function(glossmill_use_xcb target)
    if(TARGET PkgConfig::XCB)
        target_compile_definitions(${target} PRIVATE GLOSSMILL_WITH_XCB)
        target_link_libraries(${target} PRIVATE PkgConfig::XCB)
    endif()
endfunction()

function(glossmill_target_defaults target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE
            -Wall -Wextra -Wpedantic -Wshadow -Wconversion)
        if(GLOSSMILL_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
        # The usual hardening of a distribution's packages: checked buffer
        # functions where the code is optimised, and relocations read-only
        # before the program starts.
        target_compile_options(${target} PRIVATE
            $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
        target_link_options(${target} PRIVATE LINKER:-z,relro,-z,now)
    endif()
endfunction()

# glossmill_add_library(name HEADERS ... [PRIVATE_HEADERS ...] SOURCES ... LIBS ...
#                       [PRIVATE_OF lib])
#
# A library's headers are reached as "<folder>/<header>", the folder being the
# library's place in the source tree ("engine/cut_up.h", "engine/testing/...").
# They are linked into build/include/<name>/<folder>/, and that folder is the only
# include path the library hands on: a header compiles only where its library is
# linked, so no layer can include from a layer above it. PRIVATE_HEADERS are
# reached the same way from build/include-private/<name>/, a path that only the
# library's own sources, its test-support library (PRIVATE_OF lib) and its tests
# (glossmill_add_test ... PRIVATE_OF lib) have; the test <name>_private_headers
# checks that they stay out of reach of whoever links the library.
function(glossmill_add_library name)
    cmake_parse_arguments(ARG "" "PRIVATE_OF" "HEADERS;PRIVATE_HEADERS;SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_HEADERS} ${ARG_PRIVATE_HEADERS} ${ARG_SOURCES})

    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    set(include_root "${PROJECT_BINARY_DIR}/include/${name}")
    glossmill_link_headers("${include_root}" "${folder}" ${ARG_HEADERS})
    target_include_directories(${name} PUBLIC "${include_root}")
    if(ARG_PRIVATE_HEADERS)
        set(private_root "${PROJECT_BINARY_DIR}/include-private/${name}")
        glossmill_link_headers("${private_root}" "${folder}" ${ARG_PRIVATE_HEADERS})
        target_include_directories(${name} PRIVATE "${private_root}")
        set_target_properties(${name} PROPERTIES GLOSSMILL_PRIVATE_INCLUDE "${private_root}")
        glossmill_add_private_headers_test(${name} "${folder}" ${ARG_PRIVATE_HEADERS})
    endif()
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    glossmill_reach_private_headers(${name} ${ARG_PRIVATE_OF})
    glossmill_target_defaults(${name})
    glossmill_moc_if_qt(${name} "${ARG_LIBS}")
endfunction()

# Links each header into root/folder/, where "<folder>/<header>" finds it.
function(glossmill_link_headers root folder)
    file(REMOVE_RECURSE "${root}")
    file(MAKE_DIRECTORY "${root}/${folder}")
    foreach(header IN LISTS ARGN)
        file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/${header}"
            "${root}/${folder}/${header}" SYMBOLIC)
    endforeach()
endfunction()

# glossmill_reach_private_headers(target [lib]): target may include lib's private
# headers.
function(glossmill_reach_private_headers target)
    foreach(lib IN LISTS ARGN)
        get_target_property(private_root ${lib} GLOSSMILL_PRIVATE_INCLUDE)
        if(NOT private_root)
            message(FATAL_ERROR "${target}: ${lib} has no private headers")
        endif()
        target_include_directories(${target} PRIVATE "${private_root}")
    endforeach()
endfunction()

# A test that compiles an include of each private header with the include path
# that the library hands on, and passes when none of them is found.
function(glossmill_add_private_headers_test name folder)
    if(NOT GLOSSMILL_BUILD_TESTS)
        return()
    endif()
    set(probe "${CMAKE_CURRENT_BINARY_DIR}/${name}_private_headers.cpp")
    set(includes "")
    foreach(header IN LISTS ARGN)
        string(APPEND includes "#if __has_include(\"${folder}/${header}\")\n"
            "#error ${folder}/${header} is reachable from above\n#endif\n")
    endforeach()
    file(WRITE "${probe}" "${includes}")
    set(roots "$<TARGET_PROPERTY:${name},INTERFACE_INCLUDE_DIRECTORIES>")
    add_test(NAME ${name}_private_headers
        COMMAND ${CMAKE_CXX_COMPILER} -fsyntax-only "$<$<BOOL:${roots}>:-I$<JOIN:${roots},;-I>>"
            "${probe}"
        COMMAND_EXPAND_LISTS)
endfunction()

# glossmill_add_program(name SOURCES ... LIBS ...): an executable in build/bin.
function(glossmill_add_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${GLOSSMILL_BIN_DIR}")
    glossmill_target_defaults(${name})
    glossmill_moc_if_qt(${name} "${ARG_LIBS}")
endfunction()

# glossmill_add_fuzz_target(name SOURCES ... LIBS ...): a libFuzzer program in
# build/bin, for the fuzz preset (GLOSSMILL_FUZZ), which builds with clang.
function(glossmill_add_fuzz_target name)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "GLOSSMILL_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++")
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    glossmill_add_program(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# glossmill_add_test(name SOURCES ... LIBS ... [PRIVATE_OF lib]): a GoogleTest
# program run by CTest; PRIVATE_OF lets it include lib's private headers. Window
# tests run headless on Qt's offscreen platform.
function(glossmill_add_test name)
    if(NOT GLOSSMILL_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "PRIVATE_OF" "SOURCES;LIBS" ${ARGN})
    glossmill_add_test_program(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
    glossmill_reach_private_headers(${name} ${ARG_PRIVATE_OF})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
        TIMEOUT 300)
endfunction()

# glossmill_add_test_program(name SOURCES ... LIBS ...): a GoogleTest program that
# CTest runs with arguments of its own (glossmill_add_program_tests).
function(glossmill_add_test_program name)
    if(NOT GLOSSMILL_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    glossmill_target_defaults(${name})
    glossmill_moc_if_qt(${name} "${ARG_LIBS}")
endfunction()

# glossmill_add_command_line_test(name PROGRAM program SOURCES ... LIBS ...): a
# GoogleTest program that starts the built program; GLOSSMILL_PROGRAM names it.
function(glossmill_add_command_line_test name)
    if(NOT GLOSSMILL_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "PROGRAM" "SOURCES;LIBS" ${ARGN})
    glossmill_add_test(${name}
        SOURCES ${ARG_SOURCES}
        LIBS ${ARG_LIBS} glossmill_program_testing glossmill_textfiles_testing
            GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        GLOSSMILL_PROGRAM="$<TARGET_FILE:${ARG_PROGRAM}>")
    add_dependencies(${name} ${ARG_PROGRAM})
endfunction()

# glossmill_add_program_tests(program [OPENS_FILES]): the program ends through its
# way out on SIGTERM, SIGHUP and SIGINT and under a file-size limit; on a display
# of its own (Xvfb) also when the display goes away, with a clipboard to hand
# over and with a modal warning open, and, for a program that opens a file named
# on its command line, in the middle of a long cut-up of such a file. Under a
# window manager (openbox) its document box fits the frame from the start. On a
# Wayland compositor of its own (sway) it takes keys, empties the clipboard,
# saves and ends, and leaves an X server beside the compositor alone. Tests
# without Xvfb, openbox or sway are reported as skipped. The test programs are
# built in program/.
function(glossmill_add_program_tests program)
    cmake_parse_arguments(ARG "OPENS_FILES" "" "" ${ARGN})
    if(NOT GLOSSMILL_BUILD_TESTS)
        return()
    endif()
    add_test(NAME ${program}_exit_on_signal
        COMMAND program_exit_test "$<TARGET_FILE:${program}>")
    set_tests_properties(${program}_exit_on_signal PROPERTIES TIMEOUT 300)
    if(NOT TARGET program_display_test)
        return()
    endif()
    set(left_out "*Frame*")
    if(NOT ARG_OPENS_FILES)
        string(APPEND left_out ":*DuringACutUp*")
    endif()
    add_test(NAME ${program}_on_display
        COMMAND program_display_test "--gtest_filter=-${left_out}" "$<TARGET_FILE:${program}>")
    add_test(NAME ${program}_in_window_manager_frame
        COMMAND program_display_test "--gtest_filter=*Frame*" "$<TARGET_FILE:${program}>")
    add_test(NAME ${program}_on_wayland
        COMMAND program_wayland_test "--gtest_filter=-*XServer*" "$<TARGET_FILE:${program}>")
    add_test(NAME ${program}_on_wayland_beside_x11
        COMMAND program_wayland_test "--gtest_filter=*XServer*" "$<TARGET_FILE:${program}>")
    set_tests_properties(${program}_on_display ${program}_in_window_manager_frame
        ${program}_on_wayland ${program}_on_wayland_beside_x11 PROPERTIES
        TIMEOUT 300 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()

# glossmill_add_small_screen_tests(test_program): runs the program's tests named
# "...startsOnTheScreen..." again where the designed windows are large for the
# screen: 1024x768 at the scale factors 1.5 and 2, and 1600x1200 at 2.
function(glossmill_add_small_screen_tests test_program)
    if(GLOSSMILL_BUILD_TESTS)
        foreach(screen_and_scale 1024x768:1.5 1024x768:2 1600x1200:2)
            string(REPLACE ":" ";" parts ${screen_and_scale})
            list(GET parts 0 screen)
            list(GET parts 1 scale)
            set(config "${PROJECT_SOURCE_DIR}/mainwindow/testing/screen_${screen}.json")
            set(name ${test_program}_${screen}_at_${scale})
            add_test(NAME ${name} COMMAND ${test_program} --gtest_filter=*startsOnTheScreen*)
            set_tests_properties(${name} PROPERTIES
                ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${config};QT_SCALE_FACTOR=${scale};LC_ALL=C.UTF-8"
                TIMEOUT 300)
        endforeach()
    endif()
endfunction()
