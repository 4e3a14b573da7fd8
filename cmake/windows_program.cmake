# Makes `target` the game as a Windows program: one .exe that needs no DLL beyond
# Windows' own, a windowed program (no console window of its own; the text screen takes
# the console it was started from) whose entry point stays main(), with its icon (made
# from the SVG one) and version as resources, installed at the top of the package with
# its fonts beside it (see data/).
function(ttt_windows_program target)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    find_program(RSVG_CONVERT rsvg-convert REQUIRED)
    set(data ${PROJECT_SOURCE_DIR}/data)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/resources)
    add_custom_command(
        OUTPUT ${out}/tictactoe.ico
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
        COMMAND ${Python3_EXECUTABLE} ${data}/make_ico.py ${RSVG_CONVERT} ${out}/tictactoe.ico
                16=${data}/tictactoe-16.svg 24=${data}/tictactoe.svg 32=${data}/tictactoe.svg
                48=${data}/tictactoe.svg 64=${data}/tictactoe.svg 256=${data}/tictactoe.svg
        DEPENDS ${data}/make_ico.py ${data}/tictactoe.svg ${data}/tictactoe-16.svg
        COMMENT "Making the Windows icon"
        VERBATIM)
    configure_file(${data}/tictactoe.rc.in ${out}/tictactoe.rc @ONLY)
    target_sources(${target} PRIVATE ${out}/tictactoe.rc)
    set_source_files_properties(${out}/tictactoe.rc PROPERTIES OBJECT_DEPENDS ${out}/tictactoe.ico)

    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--subsystem,windows
                        $<$<NOT:$<CONFIG:Debug>>:-s>)
    install(TARGETS ${target} RUNTIME DESTINATION .)
endfunction()
