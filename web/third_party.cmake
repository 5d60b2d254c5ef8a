# Writes OUTPUT, the notice of the libraries from npm that the page's
# files copy: each PACKAGE of the folder MODULES with its version and its
# licence, as the package ships them.
#     cmake -DMODULES=... -DPACKAGES=a;b -DOUTPUT=... -P third_party.cmake
set(notice "The web page of Quorrinth copies parts of these libraries, under their own licences.\n")
foreach(package IN LISTS PACKAGES)
  file(READ ${MODULES}/${package}/package.json manifest)
  string(JSON version GET "${manifest}" version)
  string(JSON licence GET "${manifest}" license)
  file(READ ${MODULES}/${package}/LICENSE text)
  string(APPEND notice "\n${package} ${version} (${licence})\n\n${text}")
endforeach()
file(WRITE ${OUTPUT} "${notice}")
