# Writes the site's service worker from its template, run as a script
# (cmake -P) once the rest of the folder is made: the cache it keeps is
# named by the release's version and a digest of every file it keeps, so
# that any change to the folder is a new cache.
#   TEMPLATE  web/service_worker.js.in  SITE     the folder
#   VERSION   the project's version     FILES    the kept files' names, joined by "|"
string(REPLACE "|" ";" files "${FILES}")
set(digests)
set(quoted)
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${digest} ${file}\n")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING ${digest} 0 16 digest)
set(LOOMLEDGER_CACHE_VERSION "${VERSION} ${digest}")
list(JOIN quoted ", " LOOMLEDGER_CACHED_FILES)
configure_file(${TEMPLATE} ${SITE}/service_worker.js @ONLY)
