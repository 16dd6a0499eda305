add_executable(bench_render ${CMAKE_CURRENT_LIST_DIR}/bench_render.cpp)
target_link_libraries(bench_render PRIVATE kerbside_window kerbside_content kerbside_game
                      benchmark::benchmark)
kerbside_target_defaults(bench_render)
