# Shared build settings and helpers for every folder of the project.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# The build tree's resource folder: data files the app loads by name ("Lang/en", "Flags/DK"),
# copied or generated here by the folders that own them. ui::Resources::UseRootNearExecutable
# finds it from any program of the build tree.
set(QUIBBIX_RESOURCE_DIR ${PROJECT_BINARY_DIR}/resources)

add_library(qb_options INTERFACE)
target_include_directories(qb_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(qb_options INTERFACE -Wall -Wextra)
target_link_libraries(qb_options INTERFACE Threads::Threads)
# Boost.Beast and Asio change their types with these; every target must agree or two layouts
# of the same class meet in one binary.
target_compile_definitions(qb_options INTERFACE BOOST_BEAST_USE_STD_STRING_VIEW BOOST_ASIO_NO_DEPRECATED)
# Debug information: "lines" (the default) keeps file and line for debuggers and sanitizer
# reports at a fraction of the disk of "full"; both are compressed. The test builds of
# `make test` fit on a small disk this way.
set(QUIBBIX_DEBUG_INFO "lines" CACHE STRING "Debug information: lines or full")
set_property(CACHE QUIBBIX_DEBUG_INFO PROPERTY STRINGS lines full)
if(QUIBBIX_DEBUG_INFO STREQUAL "lines")
    target_compile_options(qb_options INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
endif()
target_compile_options(qb_options INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-gz>)
target_link_options(qb_options INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-gz>)

# Thin static archives: a library lists its object files instead of copying them.
foreach(_qb_lang C CXX)
    set(CMAKE_${_qb_lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${_qb_lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

if(QUIBBIX_WERROR)
    target_compile_options(qb_options INTERFACE -Werror)
endif()
if(QUIBBIX_SANITIZE)
    target_compile_options(qb_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
    target_link_options(qb_options INTERFACE -fsanitize=address,undefined)
endif()
# The fuzzing build (clang only, see fuzz/README.md): every library gets libFuzzer's coverage
# hooks and both sanitizers; the fuzz targets add libFuzzer's own main.
# clang 14 cannot emit the "function" check of UndefinedBehaviorSanitizer for coroutines ("Cannot
# represent a difference across sections"), so that one check is left out. A few checks stay on
# but recoverable, so fuzz/ubsan.supp can excuse their harmless cases inside a library.
if(QUIBBIX_FUZZ)
    target_compile_options(qb_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                -fno-sanitize=function
                                                -fno-omit-frame-pointer -fno-sanitize-recover=undefined
                                                -fsanitize-recover=nonnull-attribute,signed-integer-overflow,shift,pointer-overflow)
    target_link_options(qb_options INTERFACE -fsanitize=address,undefined)
endif()

# quibbix_add_existing(dir...): add each folder that has a CMakeLists.txt.
macro(quibbix_add_existing)
    foreach(_qb_dir ${ARGN})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_qb_dir}/CMakeLists.txt)
            add_subdirectory(${_qb_dir})
        endif()
    endforeach()
endmacro()

# quibbix_add_subfolders([parent]): add every folder right below the calling one (or below its
# folder `parent`) that has a CMakeLists.txt, by name. The folders link each other by target
# name, so their order does not matter; a folder someone adds is built without touching the
# caller, and no name is written down for a folder that does not exist. The glob is checked
# again at each build, so a new folder is found then.
function(quibbix_add_subfolders)
    set(_qb_parent ${CMAKE_CURRENT_SOURCE_DIR})
    set(_qb_prefix "")
    if(ARGC GREATER 0)
        set(_qb_parent ${CMAKE_CURRENT_SOURCE_DIR}/${ARGV0})
        set(_qb_prefix "${ARGV0}/")
    endif()
    file(GLOB _qb_lists CONFIGURE_DEPENDS RELATIVE ${_qb_parent} ${_qb_parent}/*/CMakeLists.txt)
    list(SORT _qb_lists)
    foreach(_qb_list ${_qb_lists})
        get_filename_component(_qb_dir ${_qb_list} DIRECTORY)
        add_subdirectory(${_qb_prefix}${_qb_dir})
    endforeach()
endfunction()

# quibbix_library(NAME SOURCES a.cpp b.cpp LIBS x y)
function(quibbix_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC qb_options ${ARG_LIBS})
endfunction()

# quibbix_test(NAME SOURCES a.cpp LIBS x y): one GoogleTest binary, its cases discovered
# by ctest when the tests run (not at build time, so sanitizer builds stay quick). Every test
# runs with a missing single instance fatal (QUIBBIX_WIRING_FATAL, client/time/WiringCheck.h).
include(GoogleTest)
find_package(GTest REQUIRED)
function(quibbix_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE qb_options ${ARG_LIBS} GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}."
                         PROPERTIES ENVIRONMENT "QUIBBIX_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                                    ENVIRONMENT_MODIFICATION "QUIBBIX_WIRING_FATAL=set:1")
endfunction()

# quibbix_bench(NAME SOURCES a.cpp LIBS x y): a Google Benchmark binary.
find_package(benchmark QUIET)
function(quibbix_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE qb_options ${ARG_LIBS})
    if(benchmark_FOUND)
        target_link_libraries(${name} PRIVATE benchmark::benchmark)
    endif()
endfunction()

# quibbix_folder_library(NAME LIBS x y): a library of every .cpp in the calling folder
# (several people add files to the same folder; nobody edits a source list).
function(quibbix_folder_library name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(${name} STATIC ${_srcs})
    target_link_libraries(${name} PUBLIC qb_options ${ARG_LIBS})
endfunction()

# quibbix_folder_test(NAME LIBS x y): one test binary of every *Test.cpp in the calling folder.
function(quibbix_folder_test name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
    quibbix_test(${name} SOURCES ${_srcs} LIBS ${ARG_LIBS})
endfunction()
