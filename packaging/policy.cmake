# Run by CPack on its staging folder before it packs: what Debian's policy asks of the
# installed files, done the way debhelper does it. Whatever the install rules put there
# is treated; nothing is added.
# - Programs are stripped of their symbols and of the .comment and .note sections.
# - Manual pages and the changelog are compressed with gzip -9n (no name, no time
#   stamp, so the bytes depend only on the contents).
# - The strip is the one of the build's own toolchain: the host's strip cannot read a
#   cross build's programs.
if(CPACK_TICTACTOE_STRIP)
    set(STRIP "${CPACK_TICTACTOE_STRIP}")
else()
    find_program(STRIP strip REQUIRED)
endif()
find_program(GZIP gzip REQUIRED)
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARGN}: ${result}")
    endif()
endfunction()

file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/*")
foreach(file IN LISTS files)
    if(IS_SYMLINK "${file}")
        continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        run("${STRIP}" --remove-section=.comment --remove-section=.note --strip-unneeded "${file}")
    endif()
endforeach()

file(GLOB_RECURSE pages LIST_DIRECTORIES false "${root}/share/man/*")
file(GLOB changelogs LIST_DIRECTORIES false "${root}/share/doc/*/changelog")
foreach(file IN LISTS pages changelogs)
    if(NOT file MATCHES "\\.gz$" AND NOT IS_SYMLINK "${file}")
        run("${GZIP}" -9nf "${file}")
    endif()
endforeach()
