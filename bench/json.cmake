add_executable(bench_json ${CMAKE_CURRENT_LIST_DIR}/bench_json.cpp)
target_link_libraries(bench_json PRIVATE kerbside_engine benchmark::benchmark)
kerbside_target_defaults(bench_json)
