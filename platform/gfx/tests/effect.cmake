# Effects (gfx/effect.h): the reader and the passes on the memory device, and the same
# files drawing on the OpenGL device (needs a display).
plink_test(gfx_effect_tests LABEL gfx
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/effect_reader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/effect_device_test.cpp
  LIBS gfx)
plink_test(gfx_effect_gl_tests LABEL gfx DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gl_fixture.cpp ${CMAKE_CURRENT_LIST_DIR}/gl_effect_test.cpp
  LIBS gfx_gl gfx PkgConfig::EPOXY SDL2::SDL2)
