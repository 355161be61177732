# The libraries compile in batches too: each batch parses the Qt headers once for up to eight
# sources. Names at file scope (anonymous namespaces included) must be unique within a folder.
option(DSP_UNITY_LIBRARIES "Compile each library's sources in batches" ON)

# dsp_library(<name> DEPS <libs...>): a static library of every source in the calling folder.
function(dsp_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${sources})
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${DSP_UNITY_LIBRARIES} UNITY_BUILD_BATCH_SIZE 8)
    if(DSP_UNITY_LIBRARIES AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# Every *_threads executable is also a dependency of this target, so that the ThreadSanitizer
# build compiles only what it runs.
add_custom_target(threads_tests)

# Each test program is registered with CTest as DSP_TEST_SHARDS shards (GoogleTest's sharding):
# a shard is one process running its share of the program's tests. One process per test would
# start Qt (and, in the sanitizer builds, the sanitizer's run-time) a thousand times; the shards
# still spread a long program over the cores.
option(DSP_UNITY_TESTS "Compile each test program's sources in batches" ON)
set(DSP_TEST_SHARDS 4 CACHE STRING "CTest entries (processes) per test program")

# The test programs' own code is compiled without optimisation in every build: the libraries they
# test keep the build's optimisation, and the tests (mostly assertion macros) build twice as fast.
function(dsp_gtest_executable name labels deps)
    add_executable(${name} ${ARGN})
    target_compile_options(${name} PRIVATE -O0)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${DSP_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 8)
    if(DSP_UNITY_TESTS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # A batch includes test sources like headers; their fixtures in anonymous namespaces are fine.
        target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
    target_link_libraries(${name} PRIVATE ${deps} GTest::gtest GTest::gmock GTest::gtest_main)
    math(EXPR last "${DSP_TEST_SHARDS} - 1")
    foreach(shard RANGE ${last})
        set(test ${name}/${shard})
        add_test(NAME ${test} COMMAND ${name})
        set_tests_properties(${test} PROPERTIES ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${DSP_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
        if(labels)
            set_tests_properties(${test} PROPERTIES LABELS "${labels}")
        endif()
    endforeach()
endfunction()

# dsp_test(<name> DEPS <libs...>): the GoogleTest executable <name> of every test source in the
# calling folder, registered with CTest. Sources named *_threads.cpp (tests that run real
# threads) form a second executable, <name>_threads, labelled "threads".
function(dsp_test name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB thread_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_threads.cpp)
    file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(thread_sources)
        list(REMOVE_ITEM sources ${thread_sources})
        dsp_gtest_executable(${name}_threads threads "${ARG_DEPS}" ${thread_sources} ${helpers})
        add_dependencies(threads_tests ${name}_threads)
    endif()
    if(sources)
        dsp_gtest_executable(${name} "" "${ARG_DEPS}" ${sources} ${helpers})
    endif()
endfunction()

# dsp_qt_widgets_pch(<target>): precompiles the Qt headers that the window code includes most, so
# that each widget library and widget test compiles them once instead of in every source.
function(dsp_qt_widgets_pch target)
    target_precompile_headers(${target} PRIVATE <QtCore/QObject> <QtCore/QString> <QtCore/QTimer>
                              <QtGui/QPainter> <QtGui/QColor> <QtGui/QFont> <QtGui/QPixmap>
                              <QtWidgets/QWidget> <QtWidgets/QDialog>)
endfunction()
