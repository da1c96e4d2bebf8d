# Loads build/libquelt.so into a real JVM and calls the native method quelt(String):
#  - a configuration whose header gives task 4 returns 0 and writes no file;
#  - a configuration that does not exist, and a null path, return 0 without ending the JVM.
# The command-line program is run on the same configuration for comparison, and when NM is
# given the library is checked to export Java_Quelt_quelt and nothing else.
# Arguments: JAVA, JAVAC, LIB_DIR, CLI, SRC, WORK; optional NM.
foreach(var JAVA JAVAC LIB_DIR CLI SRC WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_jvm_test.cmake: ${var} is not set")
  endif()
endforeach()

if(NM)
  execute_process(COMMAND "${NM}" -D --defined-only "${LIB_DIR}/libquelt.so"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE symbols ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed (${rc}): ${err}")
  endif()
  if(NOT symbols MATCHES "^[0-9a-f]+ T Java_Quelt_quelt\n$")
    message(FATAL_ERROR "libquelt.so must export Java_Quelt_quelt alone, it exports:\n${symbols}")
  endif()
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/classes" "${WORK}/out")

execute_process(COMMAND "${JAVAC}" -d "${WORK}/classes" "${SRC}/Quelt.java"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "javac failed (${rc}): ${out}${err}")
endif()

set(config "${WORK}/task4.txt")
file(WRITE "${config}" "RunName jvm\nOutputDirectory ${WORK}/out\nSamplerVariant 0\nTaskAndNetworkKind 4 2\nNumberOfActors 10\nDyadMode 0\n")

execute_process(COMMAND "${JAVA}" -Xcheck:jni -cp "${WORK}/classes" Quelt
                        "${LIB_DIR}/libquelt.so" "${config}" "${WORK}/does-not-exist.txt" "<null>"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "java stdout:\n${out}")
message(STATUS "java stderr:\n${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the JVM ended with status ${rc}")
endif()
if(NOT out MATCHES "^status=0\nstatus=0\nstatus=0\n$")
  message(FATAL_ERROR "expected three calls returning 0, got:\n${out}")
endif()
if(NOT err MATCHES "quelt: error: cannot open run configuration \"[^\n]*does-not-exist.txt\"")
  message(FATAL_ERROR "the missing configuration was not reported on standard error")
endif()
if(err MATCHES "WARNING in native method")
  message(FATAL_ERROR "-Xcheck:jni found a misuse of the native interface")
endif()

execute_process(COMMAND "${CLI}" "${config}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "quelt ${config} exited with ${rc}: ${err}")
endif()

file(GLOB written "${WORK}/out/*")
if(written)
  message(FATAL_ERROR "a task-4 run wrote files: ${written}")
endif()
message(STATUS "jvm entry point: all checks passed")
