# Runs the bot through the binary for a minute of game time and checks its exit code and the
# summary line it prints.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${BIN} --headless --autoplay --frames 3600 --seed 5 --data-dir ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "kerbside --autoplay exited with ${rc}: ${out} ${err}")
endif()
if(NOT out MATCHES "autoplay: seed 5, 3600 frames, 60\\.0 game s in [0-9.]+ wall s .*; invariants: all kept")
  message(FATAL_ERROR "unexpected summary: '${out}'")
endif()
