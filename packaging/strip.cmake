# Run by CPack on the staged files before it packs them: drops the compiler's .comment
# section from the programs, as Debian's own packaging tools do (CPack's strip keeps it).
set(staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
file(GLOB programs ${staged}/${CPACK_RUVO_PROGRAM_DIR}/*)
execute_process(COMMAND strip --remove-section=.comment ${programs} COMMAND_ERROR_IS_FATAL ANY)
