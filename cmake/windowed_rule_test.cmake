# The dependency rule of the windowed helpers, checked by configuring small projects that
# include cmake/TamvokHelpers.cmake (without Qt): a windowed target that links console code,
# directly or through a worker library, fails to configure with the rule's message; one that
# links only what windowed programs may link configures.
#
#   cmake -DTAMVOK_SOURCE=<source tree> -DWORK=<scratch folder> -P windowed_rule_test.cmake

file(REMOVE_RECURSE "${WORK}")

# Configures a project whose targets are declared by `declarations`; sets ${out_status} and
# ${out_output}.
function(configure_case name declarations out_status out_output)
    set(dir "${WORK}/${name}")
    file(MAKE_DIRECTORY "${dir}")
    file(WRITE "${dir}/empty.cpp" "")
    file(WRITE "${dir}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(WindowedRule LANGUAGES CXX)
set(TAMVOK_WINDOWED_WITHOUT_QT ON)
set(TAMVOK_BUILD_TESTS OFF)
include(\"${TAMVOK_SOURCE}/cmake/TamvokHelpers.cmake\")
add_library(tamvok_warnings INTERFACE)
tamvok_library(tamvok_platform SOURCES empty.cpp)
tamvok_library(tamvok_console SOURCES empty.cpp DEPS tamvok_platform)
tamvok_library(tamvok_formats SOURCES empty.cpp DEPS tamvok_platform)
tamvok_library(tamvok_numerics SOURCES empty.cpp DEPS tamvok_formats)
tamvok_library(tamvok_worker_common SOURCES empty.cpp DEPS tamvok_console)
tamvok_library(tamvok_worker_interface SOURCES empty.cpp DEPS tamvok_worker_common)
tamvok_library(tamvok_some_worker SOURCES empty.cpp DEPS tamvok_worker_interface)
tamvok_windowed_library(windowed_common SOURCES empty.cpp)
${declarations}
")
    execute_process(COMMAND "${CMAKE_COMMAND}" -S "${dir}" -B "${dir}/build"
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set(${out_status} "${status}" PARENT_SCOPE)
    set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

set(rule "Windowed target links console code:")
set(failed "")

configure_case(console_direct
    "tamvok_windowed_program(gui SOURCES empty.cpp DEPS tamvok_console)" status output)
if(status EQUAL 0 OR NOT output MATCHES "${rule}" OR NOT output MATCHES "gui -> tamvok_console")
    string(APPEND failed "\n- a windowed program linking tamvok_console configured or gave "
        "another message (status ${status}):\n${output}")
endif()

configure_case(worker_library_through_a_library
    "tamvok_library(helper SOURCES empty.cpp DEPS tamvok_some_worker)
tamvok_windowed_library(gui_lib SOURCES empty.cpp DEPS helper)" status output)
if(status EQUAL 0 OR NOT output MATCHES "gui_lib -> helper -> tamvok_some_worker -> tamvok_worker_interface")
    string(APPEND failed "\n- a windowed library reaching a worker library through another "
        "library configured or gave another message (status ${status}):\n${output}")
endif()

configure_case(worker_common_in_a_test_program
    "tamvok_windowed_program(gui SOURCES empty.cpp DEPS \$<LINK_ONLY:tamvok_worker_common>)"
    status output)
if(status EQUAL 0 OR NOT output MATCHES "gui -> tamvok_worker_common")
    string(APPEND failed "\n- a windowed program linking tamvok_worker_common configured or "
        "gave another message (status ${status}):\n${output}")
endif()

configure_case(allowed
    "tamvok_windowed_program(gui SOURCES empty.cpp DEPS tamvok_numerics tamvok_formats)"
    status output)
if(NOT status EQUAL 0)
    string(APPEND failed "\n- a windowed program linking only allowed targets failed to "
        "configure:\n${output}")
endif()

if(failed)
    message(FATAL_ERROR "windowed dependency rule:${failed}")
endif()
message(STATUS "windowed dependency rule: 4 passed, 0 failed")
file(REMOVE_RECURSE "${WORK}")
