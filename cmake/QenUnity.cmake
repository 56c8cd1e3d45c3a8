# Unity batches for the test executables (qen_tests, with QEN_UNITY_TESTS on, the default).
#
# Each batch is one translation unit that includes its files one after the other, so the test
# framework's and the system's headers are read, and their inline code compiled, once per batch
# instead of once per file. Files of one batch share one scope: two files of a batch must not both
# define the same name at file scope, in an unnamed namespace included (`sym`, `kTimeout`, a
# fixture class...), and a file's `using namespace` or #define reaches the files after it.
#
# A file joins the batch that the hash of its path picks, among a number of batches that grows by
# doubling with the executable's count of files: a new file never moves an old one to another
# batch, and growing only splits batches, so only a new file can meet a clash.
#
# When a file clashes with one of its batch (the error names both files, included from
# .../Unity/unity_<target>_<n>_cxx.cxx), rename the clashing helper, or compile the file on its
# own by adding its path to QEN_UNITY_SEPARATE below. A file with compile definitions of its own
# (set_source_files_properties) is left out by CMake itself. Configure with -DQEN_UNITY_TESTS=OFF
# to compile every file alone, e.g. to tell whether an error comes from the batching.

# Test files compiled on their own, from the top of the tree: each defines a helper at file scope
# under the same name as another file of its batch.
set(QEN_UNITY_SEPARATE
  tests/app/charts/chart_sample_test.cpp
  tests/app/config/itemno_config_test.cpp
  tests/app/config/option_files_test.cpp
  tests/app/pages/container_views_test.cpp
  tests/app/pages/sheets/ranking_sheet_test.cpp
  tests/base/dbf_test.cpp
  tests/base/recordset_test.cpp
  tests/controls/bars/tabbed_panel_paint_test.cpp
  tests/controls/sheet/sheet_paint_test.cpp
  tests/controls/widgets/buttons_test.cpp
  tests/formula/ranking_test.cpp
  tests/modules/block/b_module_test.cpp
  tests/net/frame_test.cpp
  tests/platform/iocp/socket_ops_test.cpp
  tests/platform/winui/paint_test.cpp
  tests/quote/series/cloud_test.cpp
  tests/quote/series/reference_data_test.cpp
  tests/quote/series/ta_tmk_test.cpp
)

# qen_unity_batches(<target> <sources>...)
# Batches the sources of the target, about QEN_UNITY_BATCH_SIZE files each; those of
# QEN_UNITY_SEPARATE, in no batch, compile alone. The number of batches is the smallest power of two that keeps
# the average batch at most that size, and a file's batch is the hash of its path in the tree
# modulo that number.
function(qen_unity_batches target)
  set(batched)
  foreach(s IN LISTS ARGN)
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${s})
    if(NOT name IN_LIST QEN_UNITY_SEPARATE)
      list(APPEND batched ${name})
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  set(batches 1)
  set(room ${QEN_UNITY_BATCH_SIZE})
  while(room LESS count)
    math(EXPR batches "${batches} * 2")
    math(EXPR room "${batches} * ${QEN_UNITY_BATCH_SIZE}")
  endwhile()
  foreach(name IN LISTS batched)
    string(MD5 hash "${name}")
    string(SUBSTRING "${hash}" 0 6 hash)
    math(EXPR batch "0x${hash} % ${batches}")
    set_property(SOURCE ${CMAKE_SOURCE_DIR}/${name} PROPERTY UNITY_GROUP "${target}_${batch}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
