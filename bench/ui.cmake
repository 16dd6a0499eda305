add_executable(bench_ui ${CMAKE_CURRENT_LIST_DIR}/bench_ui.cpp)
target_link_libraries(bench_ui PRIVATE kerbside_content kerbside_game kerbside_engine benchmark::benchmark)
kerbside_target_defaults(bench_ui)
