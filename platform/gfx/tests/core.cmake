# Display-free tests of platform/gfx: math, the memory device and the recording device.
plink_test(gfx_core_tests LABEL gfx
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/core_math.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core_memory_images.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core_memory_buffers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core_filled_buffer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core_memory_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core_programs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core_program_includes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core_recording.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core_state_block_hooks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/conformance_memory_test.cpp
  LIBS gfx gfx_conformance)
