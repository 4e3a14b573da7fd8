# The game's icon: drawn as SVG (tictactoe.svg), and once more on the 16x16 pixel grid
# for the smallest size (tictactoe-16.svg). The bitmap sizes are rendered from them at
# build time; the desktop install and the web page both use them.
set(TICTACTOE_ICON_SIZES 16 32 48 64 128 256)
set(TICTACTOE_ICON_SVG "${CMAKE_CURRENT_LIST_DIR}/tictactoe.svg")
find_program(RSVG_CONVERT rsvg-convert)

# Adds the rule that renders the `size` x `size` icon into `png`.
function(ttt_render_icon size png)
    set(svg "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tictactoe.svg")
    if(EXISTS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tictactoe-${size}.svg")
        set(svg "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tictactoe-${size}.svg")
    endif()
    get_filename_component(folder "${png}" DIRECTORY)
    add_custom_command(
        OUTPUT "${png}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
        COMMAND "${RSVG_CONVERT}" --width=${size} --height=${size} --format=png
                --output "${png}" "${svg}"
        DEPENDS "${svg}"
        COMMENT "Rendering the ${size}x${size} icon"
        VERBATIM)
endfunction()
