# Writes the site's service worker (cmake -P): the template with the build's name, a
# digest of every file the site serves, and the list of those files. Any change to a
# file gives a new name, and so a new cache for offline play.
#   -DSITE=<site folder> -DFILES=<files, relative to SITE> -DTEMPLATE=<sw.js> -DOUTPUT=<file>
set(digests "")
set(quoted "'./'")
foreach(file IN LISTS FILES)
    file(SHA256 "${SITE}/${file}" digest)
    string(APPEND digests "${file} ${digest}\n")
    string(APPEND quoted ", '${file}'")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING "${build}" 0 16 BUILD)
set(FILES "${quoted}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
