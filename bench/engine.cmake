add_executable(bench_engine ${CMAKE_CURRENT_LIST_DIR}/bench_engine.cpp)
target_link_libraries(bench_engine PRIVATE kerbside_engine benchmark::benchmark)
kerbside_target_defaults(bench_engine)
