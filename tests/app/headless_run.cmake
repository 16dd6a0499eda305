# Runs the binary headless for 600 frames and checks its exit code and summary line.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${BIN} --headless --frames 600 --seed 7 --data-dir ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "kerbside exited with ${rc}: ${err}")
endif()
if(NOT out MATCHES "headless run: 600 frames, 10\\.00 game seconds, [0-9.]+ wall seconds, [0-9.]+x real time")
  message(FATAL_ERROR "unexpected summary: '${out}'")
endif()
