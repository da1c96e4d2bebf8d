# Loads build/libquelt.so into a real JVM and calls the native method quelt(String):
#  - a configuration whose header gives task 4 returns 0 and writes no file;
#  - a configuration that does not exist, and a null path, return 0 without ending the JVM;
#  - a directed simulation (simulation.txt with its attribute file, fixed seed through
#    QUELT_SEED) returns 0 and writes every file of the run, its results file included, the
#    same files, byte for byte, as the command-line program with the same seed;
#  - that simulation's configuration saved as its own SPSS syntax file returns 0, is
#    refused with one error line naming both files and stays as it was.
#  - bad input (one actor, a directory as the configuration, a lambda of 0 in the model)
#    returns 0, writes no file and prints the one line that says where the problem is.
# The command-line program is run on the same configuration for comparison, and when NM is
# given the library is checked to export Java_Quelt_quelt and nothing else.
# Arguments: JAVA, JAVAC, LIB_DIR, CLI, SRC, WORK; optional NM.
cmake_minimum_required(VERSION 3.20)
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

# A real simulation through the JVM and through the command-line program.
set(seed 4711)
file(READ "${SRC}/simulation.txt" template)
foreach(side jvm cli)
  file(MAKE_DIRECTORY "${WORK}/out-${side}")
  string(REPLACE "@SRC@" "${SRC}" text "${template}")
  string(REPLACE "@OUT@" "${WORK}/out-${side}" text "${text}")
  file(WRITE "${WORK}/simulation-${side}.txt" "${text}")
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -E env QUELT_SEED=${seed}
                        "${JAVA}" -Xcheck:jni -cp "${WORK}/classes" Quelt
                        "${LIB_DIR}/libquelt.so" "${WORK}/simulation-jvm.txt"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "java simulation stdout:\n${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the JVM ended with status ${rc} in the simulation: ${err}")
endif()
if(NOT out MATCHES "status=0\n$" OR NOT out MATCHES "Accepted [0-9]+ changes\\.\n")
  message(FATAL_ERROR "the simulation through the JVM did not complete:\n${out}${err}")
endif()
if(err MATCHES "quelt: error" OR err MATCHES "WARNING in native method")
  message(FATAL_ERROR "the simulation through the JVM reported a problem:\n${err}")
endif()

execute_process(COMMAND "${CLI}" --seed ${seed} "${WORK}/simulation-cli.txt"
                RESULT_VARIABLE rc OUTPUT_VARIABLE cliOut ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "quelt simulation-cli.txt exited with ${rc}: ${err}")
endif()

set(expected accept-jvmsim.txt cluster-giantA-jvmsim.txt cluster-giantB-jvmsim.txt
    degree-distributionA-jvmsim.txt degree-distributionB-jvmsim.txt
    geodesic-distributionA-jvmsim.txt geodesic-distributionB-jvmsim.txt parameter-jvmsim.txt
    results-jvmsim.json simulation-jvmsim.sps simulation-jvmsim.txt start-statisticsA-jvmsim.txt
    start-statisticsB-jvmsim.txt)
file(GLOB written RELATIVE "${WORK}/out-jvm" "${WORK}/out-jvm/*")
list(SORT written)
if(NOT written STREQUAL expected)
  message(FATAL_ERROR "the JVM simulation wrote ${written}, expected ${expected}")
endif()

# 20 samples: the header, one line per sample and the closing total.
file(STRINGS "${WORK}/out-jvm/accept-jvmsim.txt" acceptLines)
list(LENGTH acceptLines acceptCount)
list(GET acceptLines 0 acceptHeader)
list(GET acceptLines -1 acceptClosing)
if(NOT acceptCount EQUAL 22 OR NOT acceptHeader STREQUAL "Acceptance Rate(Digraph)"
   OR NOT acceptClosing MATCHES "^\\* Accepted [0-9]+ proposed digraphs\\.$")
  message(FATAL_ERROR "unexpected accept file (${acceptCount} lines):\n${acceptLines}")
endif()
string(REGEX MATCH "Accepted [0-9]+" total "${acceptClosing}")
if(NOT out MATCHES "${total} changes")
  message(FATAL_ERROR "the console total does not match the accept file's ${total}")
endif()

foreach(name ${expected})
  file(READ "${WORK}/out-jvm/${name}" jvmText)
  file(READ "${WORK}/out-cli/${name}" cliText)
  string(REPLACE "${WORK}/out-jvm" "${WORK}/out-cli" jvmText "${jvmText}")
  # The results file names the configuration it was run from.
  string(REPLACE "simulation-jvm.txt" "simulation-cli.txt" jvmText "${jvmText}")
  if(NOT jvmText STREQUAL cliText)
    message(FATAL_ERROR "${name} differs between the JVM and the command-line run")
  endif()
endforeach()
# A configuration saved as the SPSS syntax file of its own run: the call returns 0, names
# both files on standard error, and leaves the configuration as it was.
file(MAKE_DIRECTORY "${WORK}/out-guard")
string(REPLACE "@SRC@" "${SRC}" text "${template}")
string(REPLACE "@OUT@" "${WORK}/out-guard" text "${text}")
set(guarded "${WORK}/out-guard/simulation-jvmsim.sps")
file(WRITE "${guarded}" "${text}")
execute_process(COMMAND "${JAVA}" -Xcheck:jni -cp "${WORK}/classes" Quelt "${LIB_DIR}/libquelt.so" "${guarded}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ "${guarded}" after)
file(GLOB written RELATIVE "${WORK}/out-guard" "${WORK}/out-guard/*")
if(NOT rc EQUAL 0 OR NOT out MATCHES "status=0\n$"
   OR NOT err MATCHES "quelt: error: output file \"[^\n]*simulation-jvmsim.sps\" is the run configuration"
   OR NOT after STREQUAL text OR NOT written STREQUAL "simulation-jvmsim.sps")
  message(FATAL_ERROR "a configuration in the place of its own output was not refused:\n${out}${err}\n${written}")
endif()
# Bad input: every call returns 0 and leaves its one line on standard error.
file(MAKE_DIRECTORY "${WORK}/out-bad")
file(WRITE "${WORK}/bad-actors.txt"
     "RunName bad\nOutputDirectory ${WORK}/out-bad\nSamplerVariant 0\nTaskAndNetworkKind 1 2\nNumberOfActors 1\nDyadMode 0\n")
string(REPLACE "@SRC@" "${SRC}" text "${template}")
string(REPLACE "@OUT@" "${WORK}/out-bad" text "${text}")
string(REPLACE "AinS-A 1 -0.2 2.0" "AinS-A 1 -0.2 0" text "${text}")
file(WRITE "${WORK}/bad-lambda.txt" "${text}")
execute_process(COMMAND "${JAVA}" -Xcheck:jni -cp "${WORK}/classes" Quelt "${LIB_DIR}/libquelt.so"
                        "${WORK}/bad-actors.txt" "${WORK}/out-bad" "${WORK}/bad-lambda.txt"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "java bad input stderr:\n${err}")
if(NOT rc EQUAL 0 OR NOT out STREQUAL "status=0\nstatus=0\nstatus=0\n")
  message(FATAL_ERROR "bad input through the JVM: status ${rc}, output:\n${out}${err}")
endif()
# Appended one by one: the semicolons of the messages would split a list.
set(expectedErr "quelt: error: run configuration \"${WORK}/bad-actors.txt\" line 5: actorCount 1 is outside 2 to 1000000\n")
string(APPEND expectedErr "quelt: error: run configuration \"${WORK}/out-bad\" is a directory; a file is needed\n")
string(APPEND expectedErr "quelt: error: run configuration \"${WORK}/bad-lambda.txt\" line 21: the lambda of \"AinS-A\" is 0; it must be above 0\n")
if(NOT err STREQUAL "${expectedErr}")
  message(FATAL_ERROR "bad input through the JVM printed:\n${err}\nexpected:\n${expectedErr}")
endif()
file(GLOB written "${WORK}/out-bad/*")
if(written)
  message(FATAL_ERROR "bad input through the JVM wrote files: ${written}")
endif()
message(STATUS "jvm entry point: all checks passed")
