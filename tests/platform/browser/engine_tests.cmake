# Test binaries that host the system's web engine run with its faults under the sanitizer tolerated: it frees some
# objects with another size than it allocated them and keeps others to the end. The options go through the
# launcher that both test discovery and the runs use; include this before the folder's qen_tests.
if(QEN_SANITIZE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env ASAN_OPTIONS=new_delete_type_mismatch=0
      LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/platform/browser/engine_leaks.supp)
endif()
