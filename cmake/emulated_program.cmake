# ttt_program_to_start(VAR TARGET): sets VAR to what a test starts to run the program
# TARGET. Natively that is the program itself. In a cross build whose programs run
# through an emulator (CMAKE_CROSSCOMPILING_EMULATOR, qemu-user), it is a small script
# beside it that runs it through the emulator: the tests start the game themselves,
# and a machine without a binfmt handler for the target cannot start it directly.
function(ttt_program_to_start var target)
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
        set(${var} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
        return()
    endif()
    set(wrapper "${CMAKE_BINARY_DIR}/emulated/${target}")
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "' '" emulator)
    file(GENERATE OUTPUT "${wrapper}"
         CONTENT "#!/bin/sh\nexec '${emulator}' '$<TARGET_FILE:${target}>' \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(${var} "${wrapper}" PARENT_SCOPE)
endfunction()
