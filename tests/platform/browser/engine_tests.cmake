# Tests that host the system's web engine run with its faults under the sanitizer tolerated: it frees some objects
# with another size than it allocated them and keeps others to the end. Each such test binary gets the options
# through the launcher that both discovery and the runs use.
function(qen_engine_test_environment target)
  set(supp ${CMAKE_SOURCE_DIR}/tests/platform/browser/engine_leaks.supp)
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
    env ASAN_OPTIONS=new_delete_type_mismatch=0:detect_leaks=1 LSAN_OPTIONS=suppressions=${supp})
endfunction()
