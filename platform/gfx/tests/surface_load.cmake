# Loading one surface into another (gfx/surface_load.h), on the memory device.
plink_test(gfx_surface_load_tests LABEL gfx
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/surface_load_test.cpp
  LIBS gfx)
