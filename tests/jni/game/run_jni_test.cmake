# Runs the JNI game test in a fresh writable folder and checks, besides the Java side's own
# verdict, the native log lines that only the library's standard error shows.
#   -DJAVA= -DCLASSPATH= -DLIBRARY= -DASSETS= -DWORK= -DMODE=analytics|noAnalytics
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QUIMBLETOFT_NULL_BACKENDS=1 SDL_AUDIODRIVER=dummy
          ${JAVA} -Xcheck:jni -Djava.awt.headless=true -cp ${CLASSPATH}
          com.zerandim.test.GameJniTest ${LIBRARY} ${ASSETS} ${WORK}/ ${MODE}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 120)
set(all "${out}\n${err}")
message("${all}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "java exited with ${status}")
endif()
if(NOT out MATCHES "JNI GAME TEST PASSED")
  message(FATAL_ERROR "the Java side did not pass")
endif()
if(all MATCHES "FATAL ERROR in native method" OR all MATCHES "WARNING in native method")
  message(FATAL_ERROR "the JVM's JNI checks complained")
endif()
set(lines
  "QUIMBLETOFT_NULL_BACKENDS=1"
  "Open Web View\\.\\.\\.\\.\\.\\."
  "Back Key Click"
  "method called"
  "Image Captured Successfully"
  "Sharing Done"
  "90 View Scale"
  "Scale : 0\\.920000"
  "2147483647 View Scale")
if(MODE STREQUAL "noAnalytics")
  list(APPEND lines "Failed to find static method of setTrackerWithTrackingId" "Failed to find static method of sendScreen")
endif()
foreach(line IN LISTS lines)
  if(NOT err MATCHES "${line}")
    message(FATAL_ERROR "missing native log line: ${line}")
  endif()
endforeach()
