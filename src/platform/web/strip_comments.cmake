# The page's scripts as the site serves them: without their whole-line // comments. The
# sources keep them for their readers; every visitor downloads what is served.
function(strip_comment_lines text out)
    string(REGEX REPLACE "(^|\n)[ \t]*//[^\n]*" "" text "${text}")
    string(REGEX REPLACE "^\n+" "" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# cmake -DINPUT=<script> -DOUTPUT=<file> -P strip_comments.cmake: one script copied so.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    file(READ "${INPUT}" text)
    strip_comment_lines("${text}" text)
    file(WRITE "${OUTPUT}" "${text}")
endif()
