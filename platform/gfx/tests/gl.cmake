# Pixel tests of the OpenGL backend (need a display: scripts/with-display.sh).
plink_test(gfx_gl_tests LABEL gfx DISPLAY
  SOURCES gl_fixture.cpp gl_texture_test.cpp gl_raster_test.cpp gl_program_test.cpp
          gl_fixed_function_test.cpp
  LIBS gfx_gl gfx PkgConfig::EPOXY)
