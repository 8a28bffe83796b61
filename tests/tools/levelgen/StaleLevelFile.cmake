# Runs levelgen --check (SCRIPT) from a scratch tree under FOLDER whose only map file is a career level
# file for a level that plays the built-in table, and fails unless the check names that file.
file(REMOVE_RECURSE ${FOLDER})
file(COPY ${SCRIPT} DESTINATION ${FOLDER}/tools/levelgen)
file(WRITE ${FOLDER}/data/TYCORAMAFRAMEWICK.rez/MAPS/LEVELS/CAREER05.ZIF "[Goals]\nGoal1_Type=1\n")
execute_process(COMMAND ${PYTHON} ${FOLDER}/tools/levelgen/levelgen.py --check
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(result EQUAL 0 OR NOT errors MATCHES "LEVELS/CAREER05.ZIF \\(levelgen writes no such file\\)")
  message(FATAL_ERROR "levelgen --check did not name the level file it does not write (${result}):\n${errors}")
endif()
