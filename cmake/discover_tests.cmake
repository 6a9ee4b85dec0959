# qt_discover_tests(<target> [GL] [WORKING_DIRECTORY <dir>] [ENVIRONMENT <VAR=value>...] [LABELS <label>...])
#
# Registers the GoogleTest cases of <target> with CTest. GL tests run on SDL's offscreen
# driver (Mesa's software GL ES) and get the label "gl"; the sanitizers leave the GL driver's
# own allocations alone (its leaks, and LLVM's mixed new/free inside the shader compiler). gtest_discover_tests (CMake 3.25)
# flattens list values given in its PROPERTIES ("A=1;B=2" would set only A, and what follows
# is lost), so the environment and labels are set from a file that CTest reads after the
# discovered tests, where lists keep their meaning.
include(GoogleTest)

function(qt_discover_tests target)
  cmake_parse_arguments(arg "GL" "WORKING_DIRECTORY" "ENVIRONMENT;LABELS" ${ARGN})
  if(arg_GL)
    list(APPEND arg_ENVIRONMENT SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0:alloc_dealloc_mismatch=0)
    list(APPEND arg_LABELS gl)
  endif()
  set(extra)
  if(arg_WORKING_DIRECTORY)
    list(APPEND extra WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
  endif()
  gtest_discover_tests(${target} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 ${extra})
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
  file(WRITE ${file}
    "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES\n"
    "    ENVIRONMENT \"${arg_ENVIRONMENT}\" LABELS \"${arg_LABELS}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
