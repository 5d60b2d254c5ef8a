# Writes the service worker OUTPUT from TEMPLATE for the page's FILES in
# FOLDER: its cache is named by the SHA-256 of the files' contents, so
# that every build that changes one of them has a cache of its own.
#     cmake -DTEMPLATE=... -DOUTPUT=... -DFOLDER=... -DFILES=a;b;c -P service_worker.cmake
set(contents "")
set(names "")
foreach(file IN LISTS FILES)
  file(SHA256 ${FOLDER}/${file} hash)
  string(APPEND contents "${file} ${hash}\n")
  list(APPEND names "'${file}'")
endforeach()
string(SHA256 build "${contents}")
string(SUBSTRING ${build} 0 16 QUORRINTH_WEB_BUILD)
list(JOIN names ", " QUORRINTH_WEB_FILES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
