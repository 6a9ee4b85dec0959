# cmake -DSOURCE=<checkout> -DBUILD=<native build folder> -P native_assets.cmake
# Builds the game's assets in the native build, configuring it with the default preset first
# when it has never been configured. Run outside the web toolchain's environment.
set(ENV{CMAKE_TOOLCHAIN_FILE} "")
set(ENV{CC} "")
set(ENV{CXX} "")
if(NOT EXISTS ${BUILD}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} --preset default WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status)
  if(status)
    message(FATAL_ERROR "cannot configure the native build in ${BUILD}")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target qt_assets qt_icons RESULT_VARIABLE status)
if(status)
  message(FATAL_ERROR "the native build could not make the assets")
endif()
