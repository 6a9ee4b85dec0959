# cmake -DSITE=<site folder> -DPAGE=<page sources> -DASSETS=<asset folder> -DMANIFEST=<list>
#       -DICONS=<icon folder> -P make_site.cmake
# Puts the page's own files, every asset the manifest names and the icons into the site
# folder, and writes assets/index.txt (one asset name a line) for the page's background
# loading. Only files that changed are copied. The service worker is named after the
# assets' contents, so that browsers which kept the old ones take the new ones.
file(MAKE_DIRECTORY ${SITE}/assets ${SITE}/icons)
file(GLOB page_files ${PAGE}/*)
list(REMOVE_ITEM page_files ${PAGE}/sw.js)
file(COPY ${page_files} DESTINATION ${SITE})

file(STRINGS ${MANIFEST} lines)
set(files)
set(names "")
set(sums "")
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  string(REGEX MATCH "^[^\t]+" name "${line}")
  if(NOT EXISTS ${ASSETS}/${name})
    message(FATAL_ERROR "${ASSETS}/${name} is missing: the native build did not make it")
  endif()
  list(APPEND files ${ASSETS}/${name})
  string(APPEND names "${name}\n")
  file(MD5 ${ASSETS}/${name} sum)
  string(APPEND sums "${name} ${sum}\n")
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING ${version} 0 16 QT_SITE_VERSION)
configure_file(${PAGE}/sw.js ${SITE}/sw.js @ONLY)
file(COPY ${files} DESTINATION ${SITE}/assets)
file(WRITE ${SITE}/assets/index.txt.new "${names}")
file(COPY_FILE ${SITE}/assets/index.txt.new ${SITE}/assets/index.txt ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/assets/index.txt.new)

foreach(size 256 512)
  set(icon ${ICONS}/hicolor/${size}x${size}/apps/com.zerandim.Quimbletoft.png)
  if(EXISTS ${icon})
    file(COPY_FILE ${icon} ${SITE}/icons/icon-${size}.png ONLY_IF_DIFFERENT)
  endif()
endforeach()
