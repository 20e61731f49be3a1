# Run by cpack on the staged files before it packs them: strips each program as dh_strip does.
file(GLOB programs ${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*)
foreach(program IN LISTS programs)
    execute_process(COMMAND ${CPACK_PELMORA_STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded
                            ${program}
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${CPACK_PELMORA_STRIP} could not strip ${program}")
    endif()
endforeach()
