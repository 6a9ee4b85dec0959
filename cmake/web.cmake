# The web build's outside parts. Debian's emscripten cannot fetch its ports (SDL, libpng,
# zlib), and its sysroot holds only its own libraries, so the header-only libraries we use
# (nlohmann-json, stb) are taken from the system's include folder, one folder at a time.
set(QT_WEB_SYSTEM_INCLUDE ${CMAKE_BINARY_DIR}/system-include)
file(MAKE_DIRECTORY ${QT_WEB_SYSTEM_INCLUDE})
foreach(library nlohmann stb)
  if(NOT EXISTS /usr/include/${library})
    message(FATAL_ERROR "/usr/include/${library} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK /usr/include/${library} ${QT_WEB_SYSTEM_INCLUDE}/${library} SYMBOLIC)
endforeach()
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${QT_WEB_SYSTEM_INCLUDE})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
add_library(qt_stb INTERFACE)
target_include_directories(qt_stb SYSTEM INTERFACE ${QT_WEB_SYSTEM_INCLUDE})

# The pictures and sounds are drawn by native programs (cairo), so the desktop build
# (build/default, configured with its preset when missing) makes them.
set(QT_NATIVE_BUILD_DIR ${PROJECT_SOURCE_DIR}/build/default CACHE PATH "Native build whose assets the web page uses")
set(QT_ASSET_DIR ${QT_NATIVE_BUILD_DIR}/assets)
set(QT_ASSET_MANIFEST ${PROJECT_SOURCE_DIR}/assets/manifest.txt)
add_custom_target(qt_assets
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DBUILD=${QT_NATIVE_BUILD_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/native_assets.cmake
  COMMENT "Drawing the game's pictures and sounds with the native build"
  VERBATIM)
