add_executable(bench_media ${CMAKE_CURRENT_LIST_DIR}/bench_media.cpp)
target_link_libraries(bench_media PRIVATE kerbside_media benchmark::benchmark)
kerbside_target_defaults(bench_media)
