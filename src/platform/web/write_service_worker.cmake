# Writes the site's service worker (cmake -P): the template with the build's name, a
# digest of every file the site serves, and the list of those files. Any change to a
# file gives a new name, and so a new cache for offline play. The worker computes the
# name the same way from the files it fetches, to know whether they are this build.
# Every visitor downloads the worker, so its comment lines stay in the template
# (strip_comments.cmake).
#   -DSITE=<site folder> -DFILES=<files, relative to SITE> -DTEMPLATE=<sw.js> -DOUTPUT=<file>
set(digests "")
set(quoted "")
foreach(file IN LISTS FILES)
    file(SHA256 "${SITE}/${file}" digest)
    string(APPEND digests "${file} ${digest}\n")
    list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING "${build}" 0 16 BUILD)
list(JOIN quoted ", " FILES)
include(${CMAKE_CURRENT_LIST_DIR}/strip_comments.cmake)
file(READ "${TEMPLATE}" template)
strip_comment_lines("${template}" template)
string(CONFIGURE "${template}" worker @ONLY)
file(WRITE "${OUTPUT}" "${worker}")
