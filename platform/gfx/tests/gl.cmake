# Pixel tests of the OpenGL backend (need a display: scripts/with-display.sh).
plink_test(gfx_gl_tests LABEL gfx DISPLAY
  SOURCES gl_fixture.cpp gl_texture_test.cpp gl_raster_test.cpp gl_program_test.cpp
          gl_fixed_function_test.cpp conformance_gl_test.cpp gl_declaration_test.cpp gl_cube_texture_test.cpp
          gl_thread_test.cpp gl_dynamic_buffer_test.cpp gl_filled_buffer_test.cpp
  LIBS gfx_gl gfx gfx_conformance PkgConfig::EPOXY SDL2::SDL2)
# Some tests look at the backend's internals (GL names, caches).
target_include_directories(gfx_gl_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../src/gl)
