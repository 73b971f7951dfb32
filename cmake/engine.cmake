# The engine of the modern invocation: text/ (encodings, display columns,
# lines) and layout/ (tables, the floor, the property checker, the plan and
# the result). It reads and writes through streams/byte_stream.h only.

find_path(NARROWTAB_UTF8PROC_INCLUDE_DIR utf8proc.h)
find_library(NARROWTAB_UTF8PROC_LIBRARY NAMES utf8proc)
if(NOT NARROWTAB_UTF8PROC_INCLUDE_DIR OR NOT NARROWTAB_UTF8PROC_LIBRARY)
  message(FATAL_ERROR "utf8proc not found: install libutf8proc-dev")
endif()

set(NARROWTAB_ENGINE_SOURCES
  layout/analyze_report.cc
  layout/bands.cc
  layout/centre_in_cells.cc
  layout/check_plan.cc
  layout/cut_line.cc
  layout/filler_runs.cc
  layout/filler_through.cc
  layout/fit_width.cc
  layout/floor.cc
  layout/follow_right_edges.cc
  layout/goal_shifts.cc
  layout/layout_drops.cc
  layout/layout_memo.cc
  layout/line_pair_checker.cc
  layout/narrow_report.cc
  layout/outside_lines.cc
  layout/page_findings.cc
  layout/pages.cc
  layout/paragraphs.cc
  layout/plan_rounds.cc
  layout/place_outside.cc
  layout/planned_source.cc
  layout/property_checker.cc
  layout/recognise_tables.cc
  layout/repeat_analysis.cc
  layout/report_diff.cc
  layout/report_walk.cc
  layout/tab_expansion.cc
  layout/table_analysis.cc
  layout/page_plans.cc
  layout/table_plan.cc
  layout/width_steps.cc
  layout/write_result.cc
  text/char_class.cc
  text/decoded_line.cc
  text/detect_encoding.cc
  text/encoding.cc
  text/line_reader.cc
  text/transcode.cc
)
add_library(narrowtab_engine STATIC ${NARROWTAB_ENGINE_SOURCES})
target_include_directories(narrowtab_engine PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_include_directories(narrowtab_engine PRIVATE ${NARROWTAB_UTF8PROC_INCLUDE_DIR})
target_link_libraries(narrowtab_engine PUBLIC ${NARROWTAB_UTF8PROC_LIBRARY} narrowtab_cp866)

if(BUILD_TESTING)
  add_executable(narrowtab_engine_tests
    layout/bands_test.cc
    layout/centre_in_cells_test.cc
    layout/cut_line_test.cc
    layout/filler_runs_test.cc
    layout/filler_through_test.cc
    layout/floor_test.cc
    layout/follow_right_edges_test.cc
    layout/goal_shifts_test.cc
    layout/golden_test.cc
    layout/layout_drops_test.cc
    layout/layout_memo_test.cc
    layout/slot_values_test.cc
    layout/line_pair_checker_test.cc
    layout/memory_test.cc
    layout/narrow_report_test.cc
    layout/outside_lines_test.cc
    layout/page_findings_test.cc
    layout/page_plans_test.cc
    layout/page_store_test.cc
    layout/pages_test.cc
    layout/paragraphs_test.cc
    layout/plan_rounds_test.cc
    layout/property_checker_test.cc
    layout/recognise_tables_test.cc
    layout/repeat_analysis_test.cc
    layout/report_diff_test.cc
    layout/report_walk_test.cc
    layout/tab_expansion_test.cc
    layout/table_analysis_test.cc
    layout/width_steps_test.cc
    text/char_class_test.cc
    text/decoded_line_test.cc
    text/detect_encoding_test.cc
    text/encoding_test.cc
    text/line_reader_test.cc
    text/transcode_test.cc
    testing/check_report.cc
    testing/narrow_in_memory.cc
    testing/recode.cc
    testing/string_streams.cc
  )
  target_link_libraries(narrowtab_engine_tests PRIVATE narrowtab_engine GTest::gtest_main)
  target_compile_options(narrowtab_engine_tests PRIVATE ${NARROWTAB_TEST_OPTIMIZE})
  target_compile_definitions(narrowtab_engine_tests PRIVATE
    NARROWTAB_ENGINE_TESTDATA="${test_path_prefix}${CMAKE_CURRENT_SOURCE_DIR}/layout/testdata"
    NARROWTAB_UNICODE_DATA="${test_path_prefix}/usr/share/unicode/UnicodeData.txt")
  gtest_discover_tests(narrowtab_engine_tests DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT ${NARROWTAB_TEST_TIMEOUT})
endif()

# The libFuzzer target over the engine in memory; needs clang.
if(NARROWTAB_FUZZ)
  add_library(narrowtab_fuzz_engine STATIC ${NARROWTAB_ENGINE_SOURCES} platform/cp866.cc)
  target_include_directories(narrowtab_fuzz_engine PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_include_directories(narrowtab_fuzz_engine PRIVATE ${NARROWTAB_UTF8PROC_INCLUDE_DIR})
  target_link_libraries(narrowtab_fuzz_engine PUBLIC ${NARROWTAB_UTF8PROC_LIBRARY})
  target_compile_options(narrowtab_fuzz_engine PRIVATE ${NARROWTAB_FUZZ_FLAGS})
  add_executable(modern_fuzzer fuzz/modern_fuzzer.cc testing/check_report.cc testing/string_streams.cc)
  target_compile_options(modern_fuzzer PRIVATE ${NARROWTAB_FUZZ_FLAGS})
  target_link_options(modern_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(modern_fuzzer PRIVATE narrowtab_fuzz_engine)
endif()
