# The conformance table and the state-block rows, written once and run on every kind of
# device: gfx_core_tests on the memory device, gfx_gl_tests on the OpenGL device.
add_library(gfx_conformance STATIC
  ${CMAKE_CURRENT_LIST_DIR}/conformance_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conformance_frame_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conformance_geometry_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conformance_buffer_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conformance_filled_buffer_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conformance_resource_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conformance_program_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_block_rows.cpp)
target_include_directories(gfx_conformance PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(gfx_conformance PUBLIC gfx GTest::gtest)
