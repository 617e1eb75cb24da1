# The ripple's vertex program, copied into the data root where its host path
# (D:\Tavo\effects\HLSLwithoutEffects.vsh) lands; installed with the rest of the data root
# (platform/host/data).
set(ripple_program effects/HLSLwithoutEffects.vsh)
add_custom_command(
  OUTPUT ${TAVO_DATA_DIR}/${ripple_program}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/${ripple_program} ${TAVO_DATA_DIR}/${ripple_program}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${ripple_program}
  COMMENT "Copying ${ripple_program} into ${TAVO_DATA_DIR}"
  VERBATIM)
add_custom_target(tavo_data_ripple ALL DEPENDS ${TAVO_DATA_DIR}/${ripple_program})
