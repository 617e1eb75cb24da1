# plink_link_check(<static library>)
# Builds <library>-link-check, a shared library of every object in the static library, linked
# with the libraries that library names and nothing else, with --no-undefined. A symbol the
# library uses that none of them defines fails the build and is named: a dependency the
# library does not declare, such as one on code that is only there in the plug-in that links
# it. (A test program that compiles such code in beside the library would hide it.)
function(plink_link_check library)
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${library}-link-check.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// The objects of ${library}, and what it links.\n")
  add_library(${library}-link-check SHARED "${source}")
  target_link_libraries(${library}-link-check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
  target_link_options(${library}-link-check PRIVATE -Wl,--no-undefined)
endfunction()
