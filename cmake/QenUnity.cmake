# Unity batches for the test executables (qen_tests, with QEN_UNITY_TESTS on, the default) and the
# product libraries (qen_library_compile_settings, with QEN_UNITY_LIBRARIES on, the default).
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
# or -DQEN_UNITY_LIBRARIES=OFF to compile every file alone, e.g. to tell whether an error comes
# from the batching.

# Files compiled on their own, from the top of the tree: each defines a helper at file scope under
# the same name as another file of its batch.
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
  app/account/download_services.cpp
  app/account/login_handlers.cpp
  app/alerts/views/ta_yun_info_view.cpp
  app/alerts/views/tactics_select_view.cpp
  app/alerts/yun_sel_symbol_dlg.cpp
  app/backtest/dialogs/review_dialog_templates.cpp
  app/backtest/dialogs/study_review_dlg.cpp
  app/backtest/phase_stat/phase_stat_task.cpp
  app/backtest/review_report_parts.cpp
  app/blocks/combo_dialogs/combo_setup_dlg.cpp
  app/blocks/dialogs/batch_operate_dlg.cpp
  app/blocks/dialogs/block_operation_dlg.cpp
  app/blocks/dialogs/delete_self_block_member_dlg.cpp
  app/blocks/dialogs/select_symbol_dlg.cpp
  app/blocks/dialogs/self_block_manager_dlg.cpp
  app/blocks/dialogs/self_select_symbol_dlg.cpp
  app/blocks/dialogs/under_block_dlg.cpp
  app/charts/chart_auction.cpp
  app/charts/chart_price.cpp
  app/charts/chart_qenbox.cpp
  app/charts/chart_star_axis.cpp
  app/charts/chart_stick_line.cpp
  app/charts/chart_vol_stick.cpp
  app/charts/draw_vol_stick.cpp
  app/charts/ta_study_drawing.cpp
  app/charts/xw_cost.cpp
  app/charts/xw_matrix_study.cpp
  app/charts/xw_paged_list.cpp
  app/chartviews/multi_symbol_min_view.cpp
  app/chartviews/multi_symbol_ta_view.cpp
  app/chartviews/star_view.cpp
  app/chartviews/ta_view.cpp
  app/chartviews/ta_view_menus.cpp
  app/chartviews/ta_view_period.cpp
  app/chartviews/tick_view_base.cpp
  app/config/min_config.cpp
  app/config/pages/page_backup.cpp
  app/config/pages/page_color_set.cpp
  app/config/pages/page_mult_monitor.cpp
  app/config/study_thumb_config.cpp
  app/config/sys_config.cpp
  app/config/ta_config.cpp
  app/config/tactics_select_config.cpp
  app/config/trade_config.cpp
  app/config/user_draw_config.cpp
  app/config/user_info.cpp
  app/formulas/calc/formula_sort.cpp
  app/formulas/dialogs/formula_dialogs.cpp
  app/formulas/dialogs/formula_manager_dlg.cpp
  app/formulas/dialogs/formula_param_dlg.cpp
  app/formulas/dialogs/select_study_dlg.cpp
  app/formulas/dialogs/study_bar_dialogs.cpp
  app/formulas/dialogs/study_tree.cpp
  app/formulas/dialogs/ta_showhide_dlg.cpp
  app/formulas/dialogs/ta_template_dlg.cpp
  app/formulas/matrix/matrix_ta_view.cpp
  app/lists/info/quote_info_view.cpp
  app/lists/info/symbol_quote_view.cpp
  app/lists/quote/nquote_list_view.cpp
  app/lists/rankings/integrate_sort_events.cpp
  app/lists/web/plain_web_views.cpp
  app/lists/web/web_view.cpp
  app/pages/info_control_bar.cpp
  app/pages/page_commands.cpp
  app/pages/row_layout_reader.cpp
  app/shell/frame/main_frame_data_commands.cpp
  data/xstudy_review_tadata.cpp
  dmc/SymbolRegister.cpp
  dmc/dmc_net_requests_symbol.cpp
  platform/winui/dc_blit.cpp
  quote/series/q_tamemory.cpp
  quote/series/q_tmkfile.cpp
  tools/quote-server/futures/futures_contracts.cpp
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

# qen_unity_batches_of_target(<target>)
# Batches the target's sources as they stand now (a library's, called at the end of its folder):
# those written in the tree; generated sources and object lists compile as they are.
function(qen_unity_batches_of_target target)
  get_target_property(listed ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(sources)
  foreach(s IN LISTS listed)
    if(s MATCHES "\\$<" OR NOT s MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} NORMALIZE generated)
    if(NOT generated)
      list(APPEND sources ${path})
    endif()
  endforeach()
  qen_unity_batches(${target} ${sources})
endfunction()
