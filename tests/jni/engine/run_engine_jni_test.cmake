# Runs the engine's JNI test with the JVM's JNI checks on, and fails on the Java side's
# verdict or on any complaint of those checks (pending exceptions, leaked local references).
#   -DJAVA= -DCLASSPATH= -DLIBRARY= [-DSANITIZE=ON -DCXX=]
set(env SDL_AUDIODRIVER=dummy)
if(SANITIZE)
  # A sanitized library in an unsanitized JVM: the runtime must be loaded first, and the
  # JVM's own use of SIGSEGV left alone.
  execute_process(COMMAND ${CXX} -print-file-name=libasan.so OUTPUT_VARIABLE asan OUTPUT_STRIP_TRAILING_WHITESPACE)
  list(APPEND env LD_PRELOAD=${asan} ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1)
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${env}
          ${JAVA} -Xcheck:jni -Djava.awt.headless=true -cp ${CLASSPATH} enginetest.EngineJniTest ${LIBRARY}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 100)
set(all "${out}\n${err}")
message("${all}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "java exited with ${status}")
endif()
if(NOT out MATCHES "ENGINE JNI TEST PASSED")
  message(FATAL_ERROR "the Java side did not pass")
endif()
if(all MATCHES "WARNING in native method" OR all MATCHES "FATAL ERROR in native method" OR all MATCHES "JNI local refs")
  message(FATAL_ERROR "the JVM's JNI checks complained")
endif()
