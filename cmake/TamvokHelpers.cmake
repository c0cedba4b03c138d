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

# ---------------------------------------------------------------------------------------------
# Windowed programs (Qt 6 Widgets). They link Qt (Widgets, Gui, PrintSupport, and Test for
# the tests; AUTOMOC on), tamvok_platform, tamvok_formats, tamvok_numerics and the windowed
# common library (windowed_common, once that target exists), and never the console or a
# worker library: the dependency rule below is checked at the end of configuration.
#
#   tamvok_windowed_library(name SOURCES ... DEPS ...)   a static library
#   tamvok_windowed_program(name SOURCES ... DEPS ...)   a program, built into build/bin
#   tamvok_windowed_test(name SOURCES ... DEPS ... [OWN_MAIN])
#       a GoogleTest program registered with CTest like tamvok_test, run with
#       QT_QPA_PLATFORM=offscreen and TAMVOK_TODAY, leak reports off
#       (cmake/windowed_test_asan.cpp);
#       its main is the windowed test main (tamvok_windowed_testing: an offscreen QApplication
#       and a prompter that fails the test on any box it did not script) unless OWN_MAIN
#
# TAMVOK_WINDOWED_WITHOUT_QT (ON only in the configure test of the rule itself) declares the
# targets without finding or linking Qt.

# The windowed common library and the windowed test main, linked when they exist.
set(TAMVOK_WINDOWED_COMMON windowed_common)
set(TAMVOK_WINDOWED_TEST_MAIN tamvok_windowed_testing)

# Targets no windowed target may link, directly or through other targets. Worker libraries
# link tamvok_worker_interface, so they are caught through it; tamvok_console_only(target...)
# names further console-side targets.
set_property(GLOBAL APPEND PROPERTY TAMVOK_CONSOLE_ONLY_TARGETS
    tamvok_console tamvok_worker_common tamvok_worker_interface tamvok_search
    tamvok_retrieval)

function(tamvok_console_only)
    set_property(GLOBAL APPEND PROPERTY TAMVOK_CONSOLE_ONLY_TARGETS ${ARGN})
endfunction()

macro(_tamvok_find_qt)
    if(NOT TAMVOK_WINDOWED_WITHOUT_QT AND NOT TARGET Qt6::Widgets)
        find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets Gui PrintSupport Test GLOBAL)
    endif()
endmacro()

# What every windowed target links.
function(_tamvok_windowed_links name visibility)
    set(base tamvok_platform tamvok_formats tamvok_numerics)
    if(NOT TAMVOK_WINDOWED_WITHOUT_QT)
        list(APPEND base Qt6::Widgets Qt6::Gui Qt6::PrintSupport)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
    if(NOT name STREQUAL TAMVOK_WINDOWED_COMMON)
        list(APPEND base
            "$<$<TARGET_EXISTS:${TAMVOK_WINDOWED_COMMON}>:${TAMVOK_WINDOWED_COMMON}>")
    endif()
    target_link_libraries(${name} ${visibility} ${base})
    set_property(GLOBAL APPEND PROPERTY TAMVOK_WINDOWED_TARGETS ${name})
    get_property(deferred GLOBAL PROPERTY TAMVOK_WINDOWED_CHECK_DEFERRED)
    if(NOT deferred)
        set_property(GLOBAL PROPERTY TAMVOK_WINDOWED_CHECK_DEFERRED ON)
        cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tamvok_check_windowed_targets)
    endif()
endfunction()

function(tamvok_windowed_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    _tamvok_find_qt()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE tamvok_warnings)
    _tamvok_windowed_links(${name} PUBLIC)
endfunction()

function(tamvok_windowed_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    _tamvok_find_qt()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} tamvok_warnings)
    _tamvok_windowed_links(${name} PRIVATE)
endfunction()

function(tamvok_windowed_test name)
    if(NOT TAMVOK_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "OWN_MAIN" "" "SOURCES;DEPS" ${ARGN})
    _tamvok_find_qt()
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/windowed_test_asan.cpp)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest tamvok_warnings)
    if(NOT TAMVOK_WINDOWED_WITHOUT_QT)
        target_link_libraries(${name} PRIVATE Qt6::Test)
    endif()
    if(NOT ARG_OWN_MAIN)
        target_link_libraries(${name} PRIVATE
            "$<$<TARGET_EXISTS:${TAMVOK_WINDOWED_TEST_MAIN}>:${TAMVOK_WINDOWED_TEST_MAIN}>")
    endif()
    _tamvok_windowed_links(${name} PRIVATE)
    target_compile_definitions(${name} PRIVATE
        TAMVOK_BIN="${CMAKE_BINARY_DIR}/bin"
        TAMVOK_SOURCE="${PROJECT_SOURCE_DIR}"
        TAMVOK_BUILD="${CMAKE_BINARY_DIR}")
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        # One value per property: gtest_discover_tests splits a value at ";".
        ENVIRONMENT_MODIFICATION "TAMVOK_TODAY=set:20261217")
endfunction()

# The link items of a target as target names: $<LINK_ONLY:x> is x, a
# $<$<TARGET_EXISTS:x>:x> item is x when x exists, other generator expressions are skipped.
function(_tamvok_link_targets target out)
    set(found "")
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(items ${target} ${property})
        if(NOT items)
            continue()
        endif()
        foreach(item IN LISTS items)
            if(item MATCHES "^\\$<LINK_ONLY:([^<>]+)>$")
                set(item "${CMAKE_MATCH_1}")
            elseif(item MATCHES "^\\$<\\$<TARGET_EXISTS:([^<>]+)>:([^<>]+)>$")
                set(item "${CMAKE_MATCH_2}")
            endif()
            if(item MATCHES "^\\$<" OR NOT TARGET "${item}")
                continue()
            endif()
            get_target_property(aliased "${item}" ALIASED_TARGET)
            if(aliased)
                set(item "${aliased}")
            endif()
            list(APPEND found "${item}")
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES found)
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Fails the configuration when a windowed target reaches a console-only target; the message
# names the path of links.
function(_tamvok_check_windowed_targets)
    get_property(windowed GLOBAL PROPERTY TAMVOK_WINDOWED_TARGETS)
    get_property(forbidden GLOBAL PROPERTY TAMVOK_CONSOLE_ONLY_TARGETS)
    set(failures "")
    foreach(root IN LISTS windowed)
        # Breadth-first walk; the path to each target reached is kept in path_<target>.
        set(queue ${root})
        set(seen ${root})
        set(path_${root} "${root}")
        while(queue)
            list(POP_FRONT queue current)
            _tamvok_link_targets(${current} next)
            foreach(dep IN LISTS next)
                if(dep IN_LIST seen)
                    continue()
                endif()
                list(APPEND seen ${dep})
                set(path_${dep} "${path_${current}} -> ${dep}")
                if(dep IN_LIST forbidden)
                    string(APPEND failures "\n  ${path_${dep}}")
                else()
                    list(APPEND queue ${dep})
                endif()
            endforeach()
        endwhile()
    endforeach()
    if(failures)
        message(FATAL_ERROR
            "Windowed target links console code:${failures}\n"
            "Windowed programs link only Qt, tamvok_platform, tamvok_formats, tamvok_numerics "
            "and windowed_common; never tamvok_console, tamvok_worker_common, "
            "tamvok_worker_interface or a worker library.")
    endif()
endfunction()
