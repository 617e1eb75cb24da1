# plink_test(NAME LABEL <module> SOURCES <files...> LIBS <targets...> [DISPLAY])
# A GoogleTest program whose cases become ctest tests carrying the module's label.
# DISPLAY marks tests that need a (possibly virtual) display and the GL backend; they also
# carry the label "gl" and never run in parallel with each other.
function(plink_test name)
  if(NOT PLINK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "DISPLAY" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES LABELS "${T_LABEL}")
  if(T_DISPLAY)
    # gtest_discover_tests flattens a list of labels, so the display tests get theirs from a
    # script that CTest runs after the discovered tests are defined.
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_display.cmake")
    file(WRITE "${script}"
         "foreach(test IN LISTS ${name}_TESTS)\n"
         "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${T_LABEL}\;gl\" RESOURCE_LOCK display)\n"
         "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endif()
endfunction()

# plink_bench(NAME SOURCES <files...> LIBS <targets...>)
function(plink_bench name)
  if(NOT PLINK_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
