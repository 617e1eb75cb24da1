# Dear ImGui's SDL2 and OpenGL 3 backends, which distributions ship as sources only, each in
# a place of its own: found beside the imgui package's headers or in its share, source and
# documentation folders. Debian 12 puts the sources in
# /usr/share/doc/libimgui-dev/examples/backends and the headers in /usr/include/imgui/backends.
#
# Needs pkg_check_modules(IMGUI ...) first. Sets the cache variables IMGUI_BACKENDS_DIR (the
# folder of the SDL2 backend's source and imgui_impl_opengl3.cpp) and
# IMGUI_BACKENDS_INCLUDE_DIR (the folder of their headers); either can be given by hand with
# -D when the search cannot find them, and configuring stops with the file missing and how to
# point at it. The SDL2 backend is imgui_impl_sdl2.* from Dear ImGui 1.89 on and
# imgui_impl_sdl.* before (Debian 12 ships 1.86); IMGUI_SDL_BACKEND names the one found.

set(_imgui_backend_hints ${IMGUI_INCLUDE_DIRS})
foreach(_prefix IN LISTS IMGUI_PREFIX CMAKE_SYSTEM_PREFIX_PATH)
  list(APPEND _imgui_backend_hints ${_prefix}/include/imgui ${_prefix}/share/imgui ${_prefix}/src/imgui
       ${_prefix}/share/doc/libimgui-dev/examples ${_prefix}/share/doc/imgui/examples)
endforeach()

find_path(IMGUI_BACKENDS_DIR NAMES imgui_impl_sdl2.cpp imgui_impl_sdl.cpp
  HINTS ${_imgui_backend_hints} PATH_SUFFIXES backends
  DOC "Folder of Dear ImGui's backend sources imgui_impl_sdl2.cpp (or imgui_impl_sdl.cpp) and imgui_impl_opengl3.cpp")
if(EXISTS "${IMGUI_BACKENDS_DIR}/imgui_impl_sdl2.cpp")
  set(IMGUI_SDL_BACKEND imgui_impl_sdl2)
else()
  set(IMGUI_SDL_BACKEND imgui_impl_sdl)
endif()
# The headers beside the sources first, so that both come from one version.
find_path(IMGUI_BACKENDS_INCLUDE_DIR NAMES ${IMGUI_SDL_BACKEND}.h
  HINTS ${IMGUI_BACKENDS_DIR} ${_imgui_backend_hints} PATH_SUFFIXES backends
  DOC "Folder of Dear ImGui's backend headers ${IMGUI_SDL_BACKEND}.h and imgui_impl_opengl3.h")

function(_plink_require_imgui_backend folder_variable)
  foreach(file IN LISTS ARGN)
    if(NOT EXISTS "${${folder_variable}}/${file}")
      message(FATAL_ERROR
        "Dear ImGui's backend file ${file} is missing (${folder_variable} is "
        "\"${${folder_variable}}\"). Install the imgui development files with the backends "
        "(on Debian: libimgui-dev), or point at the folder that holds ${file}: "
        "cmake -D${folder_variable}=/path/to/imgui/backends")
    endif()
  endforeach()
endfunction()
_plink_require_imgui_backend(IMGUI_BACKENDS_DIR ${IMGUI_SDL_BACKEND}.cpp imgui_impl_opengl3.cpp)
_plink_require_imgui_backend(IMGUI_BACKENDS_INCLUDE_DIR ${IMGUI_SDL_BACKEND}.h imgui_impl_opengl3.h)
