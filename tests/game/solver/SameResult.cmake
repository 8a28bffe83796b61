# Plays LEVEL with the solver SOLVER twice, each run a fresh process with its own record folder under
# FOLDER, and fails unless both runs won it and wrote the same record.
foreach(run 1 2)
  file(REMOVE_RECURSE ${FOLDER}/run${run})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ZEK_SOLVER_EVENTS=${FOLDER}/run${run} ZEK_SOLVER_LEVELS=${LEVEL}
                          ${SOLVER} --gtest_filter=LevelSolverRun.PlaysEveryNamedLevel
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "run ${run} of ${LEVEL} failed (${result})")
  endif()
  file(READ ${FOLDER}/run${run}/${LEVEL}.txt record${run})
endforeach()
if(NOT record1 MATCHES "^won\n")
  message(FATAL_ERROR "${LEVEL} was not won:\n${record1}")
endif()
if(NOT record1 STREQUAL record2)
  message(FATAL_ERROR "two runs of ${LEVEL} differ:\n--- first\n${record1}--- second\n${record2}")
endif()
