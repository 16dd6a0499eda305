# Restarts the run every 60 frames for 6000 frames; the object and handle counts after the last
# reload must equal those after the first.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${BIN} --headless --frames 6000 --restart-every 60 --seed 7 --data-dir ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "kerbside exited with ${rc}: ${err}")
endif()
if(NOT out MATCHES "restarts: 99, longest reload [0-9.]+ ms; objects ([0-9]+) -> ([0-9]+), handles ([0-9]+) -> ([0-9]+)")
  message(FATAL_ERROR "unexpected summary: '${out}'")
endif()
if(NOT CMAKE_MATCH_1 EQUAL CMAKE_MATCH_2 OR NOT CMAKE_MATCH_3 EQUAL CMAKE_MATCH_4)
  message(FATAL_ERROR "the reloads leak objects: '${out}'")
endif()
