# Shared build helpers: every target gets the same language level and warnings,
# programs land in build/bin, and one call registers a test with CTest.

set(GLOSSMILL_BIN_DIR "${PROJECT_BINARY_DIR}/bin")

function(glossmill_target_defaults target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    endif()
endfunction()

# glossmill_add_library(name SOURCES ... LIBS ...)
# The repository root is the include root, so headers read "engine/edit_buffer.h".
function(glossmill_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    glossmill_target_defaults(${name})
endfunction()

# glossmill_add_program(name SOURCES ... LIBS ...): an executable in build/bin.
function(glossmill_add_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${GLOSSMILL_BIN_DIR}")
    glossmill_target_defaults(${name})
endfunction()

# glossmill_add_test(name SOURCES ... LIBS ...): a GoogleTest program run by CTest.
# Window tests run headless on Qt's offscreen platform.
function(glossmill_add_test name)
    if(NOT GLOSSMILL_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    glossmill_target_defaults(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
        TIMEOUT 300)
endfunction()
