# Runs a fuzz program over its inputs with the temporary folder set to an empty folder of its own,
# and fails when anything is left in it afterwards.
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
set(ENV{TMPDIR} ${FOLDER})
execute_process(COMMAND ${PROGRAM} ${INPUTS} RESULT_VARIABLE result TIMEOUT 100)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed: ${result}")
endif()
file(GLOB left ${FOLDER}/*)
if(left)
  message(FATAL_ERROR "left in the temporary folder: ${left}")
endif()
