# Installs the build into a scratch prefix, checks the desktop files are where a desktop looks for
# them, then runs the installed binary headless from an unrelated folder, with no asset override,
# and proves it reads the prefix's assets: a broken level file in the prefix must show in its log.
file(REMOVE_RECURSE ${WORK})
set(PREFIX ${WORK}/prefix)
set(ELSEWHERE ${WORK}/elsewhere)
file(MAKE_DIRECTORY ${ELSEWHERE})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}): ${err}")
endif()

foreach(file bin/kerbside
             share/kerbside/assets/Resources/Loc_Strings.csv
             share/kerbside/assets/Resources/Levels/route_0.json
             share/applications/kerbside.desktop
             share/icons/hicolor/scalable/apps/kerbside.svg
             share/icons/hicolor/48x48/apps/kerbside.png
             share/icons/hicolor/256x256/apps/kerbside.png
             share/man/man6/kerbside.6)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "the install lacks ${file}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/kerbside.desktop entry)
foreach(line "Exec=kerbside" "Icon=kerbside" "Type=Application")
  if(NOT entry MATCHES "${line}")
    message(FATAL_ERROR "kerbside.desktop lacks '${line}'")
  endif()
endforeach()

set(BIN ${PREFIX}/bin/kerbside)
unset(ENV{KERBSIDE_ASSETS})
execute_process(COMMAND ${BIN} --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^kerbside [0-9]+\\.[0-9]+\\.[0-9]+\n$")
  message(FATAL_ERROR "--version answered ${rc}: '${out}'")
endif()
execute_process(COMMAND ${BIN} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "usage: kerbside" OR NOT out MATCHES "--version")
  message(FATAL_ERROR "--help answered ${rc}: '${out}'")
endif()

function(run_installed label)
  execute_process(COMMAND ${BIN} --headless --frames 120 --seed 3 --data-dir ${WORK}/data-${label}
                  WORKING_DIRECTORY ${ELSEWHERE}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc ${rc} PARENT_SCOPE)
  set(log "${out}${err}" PARENT_SCOPE)
endfunction()

run_installed(clean)
if(NOT rc EQUAL 0 OR NOT log MATCHES "headless run: 120 frames")
  message(FATAL_ERROR "the installed game exited with ${rc}: ${log}")
endif()
if(log MATCHES "[Ee]rror")
  message(FATAL_ERROR "the installed game logged an error: ${log}")
endif()

# The same binary also knows the source tree's assets; only the prefix's copy is broken here.
file(WRITE ${PREFIX}/share/kerbside/assets/Resources/Levels/route_0.json "{ not json")
run_installed(broken)
if(NOT log MATCHES "route_0")
  message(FATAL_ERROR "a broken route_0.json in the prefix went unnoticed, so the installed game "
                      "read other assets than its own: ${log}")
endif()
