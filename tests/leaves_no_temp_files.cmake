# The temporary folder (TMPDIR) that the tests of one program share under ctest:
#   -DMODE=setup  makes it fresh and empty before the first test of the program;
#   -DMODE=check  after the last one, fails when anything was left in it (every test
#                 removes what it creates), and removes it.
#   -DWORK=<the folder>
if(MODE STREQUAL "setup")
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  return()
endif()
file(GLOB left RELATIVE "${WORK}" "${WORK}/*")
file(REMOVE_RECURSE "${WORK}")
if(left)
  message(FATAL_ERROR "the tests left in their temporary folder ${WORK}: ${left}")
endif()
