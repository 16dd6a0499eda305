add_executable(bench_physics ${CMAKE_CURRENT_LIST_DIR}/bench_physics.cpp)
target_link_libraries(bench_physics PRIVATE kerbside_physics PkgConfig::BULLET benchmark::benchmark)
kerbside_target_defaults(bench_physics)
