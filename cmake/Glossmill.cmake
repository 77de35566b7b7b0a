# Shared build helpers: every target gets the same language level and warnings,
# programs land in build/bin, and one call registers a test with CTest.

set(GLOSSMILL_BIN_DIR "${PROJECT_BINARY_DIR}/bin")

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

# glossmill_add_library(name HEADERS ... SOURCES ... LIBS ...)
#
# A library's headers are reached as "<folder>/<header>", the folder being the
# library's place in the source tree ("engine/cut_up.h", "engine/testing/...").
# They are linked into build/include/<name>/<folder>/, and that folder is the only
# include path the library hands on: a header compiles only where its library is
# linked, so no layer can include from a layer above it. Headers left out of
# HEADERS stay private to the library's own sources.
function(glossmill_add_library name)
    cmake_parse_arguments(ARG "" "" "HEADERS;SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_HEADERS} ${ARG_SOURCES})

    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    set(include_root "${PROJECT_BINARY_DIR}/include/${name}")
    file(REMOVE_RECURSE "${include_root}")
    file(MAKE_DIRECTORY "${include_root}/${folder}")
    foreach(header IN LISTS ARG_HEADERS)
        file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/${header}"
            "${include_root}/${folder}/${header}" SYMBOLIC)
    endforeach()

    target_include_directories(${name} PUBLIC "${include_root}")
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
