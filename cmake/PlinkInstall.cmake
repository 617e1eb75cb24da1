# Where `cmake --install BUILD --prefix P` puts things, in the GNU layout under P:
#   bin/          plink, plink-texture, tavo
#   lib/          libplink-log.so, libtavo-host.so and the plug-ins libtavo-text.so, libtavo-menu.so
#   share/tavo/   the player's data root
#   share/plink/  plink's pictures and programs (its working directory)
# Nothing built refers to the build tree or the prefix by an absolute path: run paths are
# relative to $ORIGIN, and the player finds its plug-ins and data relative to itself, so a
# build tree or an install still works after it is moved.
include(GNUInstallDirs)

set(TAVO_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/tavo)
set(PLINK_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/plink)
# Where the build lays out plink's data (assets/), known before any folder is configured.
set(PLINK_DATA_DIR ${CMAKE_BINARY_DIR}/demo-data)

# Run paths into the build tree are relative to $ORIGIN too (the tests).
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

# Debug information names the compiler's working directory (the build tree) and the
# generated sources in it; naming them relative to the tree keeps its path out of the binaries.
add_compile_options(-ffile-prefix-map=${CMAKE_BINARY_DIR}=.)

# plink_install_relative(OUT FROM TO): the install directory TO as seen from FROM (both
# relative to the prefix, as GNUInstallDirs gives them, or absolute).
function(plink_install_relative out from to)
  foreach(dir IN ITEMS from to)
    set(full "${${dir}}")
    if(NOT IS_ABSOLUTE "${full}")
      set(full "${CMAKE_INSTALL_PREFIX}/${full}")
    endif()
    cmake_path(NORMAL_PATH full)
    set(${dir}_full "${full}")
  endforeach()
  cmake_path(RELATIVE_PATH to_full BASE_DIRECTORY "${from_full}" OUTPUT_VARIABLE relative)
  set(${out} "${relative}" PARENT_SCOPE)
endfunction()

# What is installed is linked once with a run path that holds in both places, never edited
# by the install: CMake's editing pads the build tree's run path with empty entries, which
# the dynamic linker reads as the working directory.
# plink_run_path(TARGET INSTALLED FINDING LIBRARIES...): TARGET's run path, $ORIGIN/INSTALLED
# (where the LIBRARIES are once installed) followed by where each is in the build tree.
function(plink_run_path target installed)
  cmake_parse_arguments(R "" "" "FINDING" ${ARGN})
  set(run_path)
  if(R_FINDING)
    set(run_path "$ORIGIN/${installed}")
    get_target_property(from ${target} BINARY_DIR)
    foreach(library IN LISTS R_FINDING)
      get_target_property(dir ${library} BINARY_DIR)
      cmake_path(RELATIVE_PATH dir BASE_DIRECTORY ${from} OUTPUT_VARIABLE relative)
      list(APPEND run_path "$ORIGIN/${relative}")
    endforeach()
    list(TRANSFORM run_path REPLACE "/\\.?/?$" "")
    list(REMOVE_DUPLICATES run_path)
  endif()
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "${run_path}")
endfunction()

# plink_install_programs(TARGETS... [FINDING LIBRARIES...]): into bin/. FINDING names the
# shared libraries of ours they link, found in lib/ (installed) or where they are built.
function(plink_install_programs)
  cmake_parse_arguments(P "" "" "FINDING" ${ARGN})
  plink_install_relative(lib_from_bin ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBDIR})
  foreach(target IN LISTS P_UNPARSED_ARGUMENTS)
    plink_run_path(${target} ${lib_from_bin} FINDING ${P_FINDING})
  endforeach()
  install(TARGETS ${P_UNPARSED_ARGUMENTS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# plink_install_libraries(TARGETS... [FINDING LIBRARIES...]): shared libraries and plug-ins
# into lib/, where they find the LIBRARIES beside them.
function(plink_install_libraries)
  cmake_parse_arguments(P "" "" "FINDING" ${ARGN})
  foreach(target IN LISTS P_UNPARSED_ARGUMENTS)
    plink_run_path(${target} "" FINDING ${P_FINDING})
  endforeach()
  install(TARGETS ${P_UNPARSED_ARGUMENTS} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()
