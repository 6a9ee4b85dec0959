# qt_discover_tests(<target> [GL] [RUN_SERIAL] [WORKING_DIRECTORY <dir>] [ENVIRONMENT <VAR=value>...] [LABELS <label>...])
#
# Registers the GoogleTest cases of <target> with CTest. GL tests run on SDL's offscreen
# driver (Mesa's software GL ES) and get the label "gl". In the sanitizer build GL tests get QT_ASAN_OPTIONS
# (see the top CMakeLists.txt) and the others only its part about thread-local blocks. RUN_SERIAL tests run alone, for those that drive
# real windows against wall-clock waits and must not compete with the rest of the suite. Leaks are checked in every test of the sanitizer
# build; tests/lsan.supp names the system libraries whose records at exit are not ours.
# gtest_discover_tests (CMake 3.25)
# flattens list values given in its PROPERTIES ("A=1;B=2" would set only A, and what follows
# is lost), so the environment and labels are set from a file that CTest reads after the
# discovered tests, where lists keep their meaning.
include(GoogleTest)

function(qt_discover_tests target)
  cmake_parse_arguments(arg "GL;RUN_SERIAL" "WORKING_DIRECTORY" "ENVIRONMENT;LABELS" ${ARGN})
  if(arg_GL)
    list(APPEND arg_ENVIRONMENT SDL_VIDEODRIVER=offscreen)
    list(APPEND arg_LABELS gl)
  endif()
  if(QT_SANITIZE)
    if(arg_GL)
      list(APPEND arg_ENVIRONMENT ASAN_OPTIONS=${QT_ASAN_OPTIONS})
    else()
      list(APPEND arg_ENVIRONMENT ASAN_OPTIONS=intercept_tls_get_addr=0)
    endif()
    list(APPEND arg_ENVIRONMENT LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0)
  endif()
  set(extra)
  if(arg_WORKING_DIRECTORY)
    list(APPEND extra WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
  endif()
  set(serial FALSE)
  if(arg_RUN_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${target} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 ${extra})
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
  file(WRITE ${file}
    "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES\n"
    "    ENVIRONMENT \"${arg_ENVIRONMENT}\" LABELS \"${arg_LABELS}\" RUN_SERIAL ${serial})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
