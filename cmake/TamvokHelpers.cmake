# tamvok_library(name SOURCES ... DEPS ...): a static library of our own code.
function(tamvok_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE tamvok_warnings)
endfunction()

# tamvok_program(name SOURCES ... DEPS ...): one of the suite's programs, built into build/bin.
function(tamvok_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} tamvok_warnings)
endfunction()

# tamvok_test(name SOURCES ... DEPS ...): a GoogleTest program registered with CTest.
# Tests find the built programs through TAMVOK_BIN and the project through TAMVOK_SOURCE.
function(tamvok_test name)
    if(NOT TAMVOK_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main tamvok_warnings)
    target_compile_definitions(${name} PRIVATE
        TAMVOK_BIN="${CMAKE_BINARY_DIR}/bin"
        TAMVOK_SOURCE="${PROJECT_SOURCE_DIR}"
        TAMVOK_BUILD="${CMAKE_BINARY_DIR}")
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0"
        # One value per property: gtest_discover_tests splits a value at ";".
        ENVIRONMENT_MODIFICATION "TAMVOK_TODAY=set:20261217")
endfunction()
