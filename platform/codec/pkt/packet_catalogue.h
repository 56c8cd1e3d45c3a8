// The list of the client's messages, kept apart from their layouts so that a header can
// name the message classes without including them.
#pragma once

// X(class, id, layout) for every message of the client's catalogue.
#define QEN_PACKET_CATALOGUE(X)                                                               \
    /* Session and files (group 1). */                                                        \
    X(login_NM_request_pkt1, 0x00010001, login_nm_request)                                    \
    X(login_NM_response_pkt1, 0x80010001, login_nm_response)                                  \
    X(logout_request_pkt1, 0x00010002, logout_request)                                        \
    X(logout_response_pkt1, 0x80010002, base)                                                 \
    X(login_svr_request_pkt1, 0x00010003, login_svr_request)                                  \
    X(login_svr_response_pkt1, 0x80010003, result_response)                                   \
    X(version_check_request_pkt1, 0x00010004, version_check_request)                          \
    X(version_check_response_pkt1, 0x80010004, result_response)                               \
    X(svr_list_request_pkt1, 0x00010005, svr_list_request)                                    \
    X(svr_list_response_pkt1, 0x80010005, svr_list_response)                                  \
    X(upload_file_request_pkt1, 0x00010007, upload_file_request)                              \
    X(upload_file_response_pkt1, 0x80010007, upload_file_response)                            \
    X(download_file_request_pkt1, 0x00010008, download_file_request)                          \
    X(download_file_response_pkt1, 0x80010008, download_file_response)                        \
    /* Quote pushes (group 2). */                                                             \
    X(memory_broadcast_pkt2, 0x00020001, symbol_records)                                      \
    X(market_status_broadcast_pkt2, 0x00020002, market_status)                                \
    X(history_update_broadcast_pkt2, 0x00020003, symbol_typed_records)                        \
    X(market_action_broadcast_pkt2, 0x00020004, market_action)                                \
    X(section_status_broadcast_pkt2, 0x00020005, section_status)                              \
    X(ta_memory_broadcast_pkt2, 0x00020007, symbol_typed_records)                             \
    X(ta_signal_broadcast_pkt2, 0x00020008, ta_signal_push)                                   \
    X(block_broadcast_pkt2, 0x0002000A, block_push)                                           \
    /* Market requests and responses. */                                                     \
    X(market_status_request_pkt2, 0x00020101, market_only)                                    \
    X(market_status_response_pkt2, 0x80020101, market_status)                                 \
    X(section_table_request_pkt2, 0x00020102, table_request)                                  \
    X(section_table_response_pkt2, 0x80020102, table_response)                                \
    X(symbol_table_request_pkt2, 0x00020103, table_request)                                   \
    X(symbol_table_response_pkt2, 0x80020103, table_response)                                 \
    X(sta_memory_request_pkt2, 0x00020104, table_request)                                     \
    X(sta_memory_response_pkt2, 0x80020104, table_response)                                   \
    X(lately_days_request_pkt2, 0x00020105, lately_days_request)                              \
    X(lately_days_response_pkt2, 0x80020105, lately_days_response)                            \
    X(section_status_request_pkt2, 0x00020106, section_only)                                  \
    X(section_status_response_pkt2, 0x80020106, section_status)                               \
    /* Symbol data requests and responses. */                                                 \
    X(act_memory_request_pkt2, 0x00020201, symbol_only)                                       \
    X(act_memory_response_pkt2, 0x80020201, symbol_records)                                   \
    X(act_item_memory_request_pkt2, 0x00020202, item_memory_request)                          \
    X(act_item_memory_response_pkt2, 0x80020202, symbols_records)                             \
    X(tick_request_pkt2, 0x00020203, tick_request)                                            \
    X(tick_response_pkt2, 0x80020203, tick_response)                                          \
    X(min_request_pkt2, 0x00020204, min_request)                                              \
    X(min_response_pkt2, 0x80020204, dated_records)                                           \
    X(tmk_request_pkt2, 0x00020205, bar_request)                                              \
    X(tmk_response_pkt2, 0x80020205, dated_records)                                           \
    X(history_request_pkt2, 0x00020206, history_request)                                      \
    X(history_response_pkt2, 0x80020206, history_response)                                    \
    X(register_symbol_request_pkt2, 0x00020207, symbol_list)                                  \
    X(register_symbol_response_pkt2, 0x80020207, symbol_list)                                 \
    X(unregister_symbol_request_pkt2, 0x00020208, symbol_list)                                \
    X(unregister_symbol_response_pkt2, 0x80020208, symbol_list)                               \
    X(auc_request_pkt2, 0x00020209, auc_request)                                              \
    X(auc_response_pkt2, 0x80020209, auc_response)                                            \
    X(download_history_request_pkt2, 0x0002020A, download_history_request)                    \
    X(download_history_response_pkt2, 0x8002020A, download_history_response)                  \
    X(tmk5s_request_pkt2, 0x0002020B, bar_request)                                            \
    X(tmk5s_response_pkt2, 0x8002020B, dated_records)                                         \
    X(shr_stru_request_pkt2, 0x0002020C, checksum_request)                                    \
    X(shr_stru_response_pkt2, 0x8002020C, shr_stru_response)                                  \
    X(ta_memory_request_pkt2, 0x0002020E, symbol_only)                                        \
    X(ta_memory_response_pkt2, 0x8002020E, symbol_records)                                    \
    X(ta_tmk_request_pkt2, 0x0002020F, ta_tmk_request)                                        \
    X(ta_tmk_response_pkt2, 0x8002020F, ta_tmk_response)                                      \
    X(ta_history_request_pkt2, 0x00020210, history_request)                                   \
    X(ta_history_response_pkt2, 0x80020210, history_response)                                 \
    X(ta_download_history_request_pkt2, 0x00020211, download_history_request)                 \
    X(ta_download_history_response_pkt2, 0x80020211, download_history_response)               \
    X(ta_signal_request_pkt2, 0x00020212, ta_signal_request)                                  \
    X(ta_signal_response_pkt2, 0x80020212, ta_signal_response)                                \
    X(ta_select_request_pkt2, 0x00020213, ta_select_request)                                  \
    X(ta_select_response_pkt2, 0x80020213, symbol_list)                                       \
    X(ta_item_memory_request_pkt2, 0x00020214, ta_item_memory_request)                        \
    X(ta_item_memory_response_pkt2, 0x80020214, ta_item_memory_response)                      \
    X(ta_plan_select_request_pkt2, 0x00020215, ta_plan_select_request)                        \
    X(ta_plan_select_response_pkt2, 0x80020215, ta_plan_select_response)                      \
    X(F10_request_pkt2, 0x00020216, f10_request)                                              \
    X(F10_response_pkt2, 0x80020216, f10_response)                                            \
    X(F10_qua_fin_request_pkt2, 0x00020217, symbol_only)                                      \
    X(F10_qua_fin_response_pkt2, 0x80020217, symbol_records)                                  \
    X(F10_shareholder_request_pkt2, 0x00020218, shareholder_request)                          \
    X(F10_shareholder_response_pkt2, 0x80020218, shareholder_response)                        \
    X(get_block_ranking_top_request_pkt2, 0x00020219, ranking_top_request)                    \
    X(get_block_ranking_top_response_pkt2, 0x80020219, ranking_top_response)                  \
    X(get_symbol_block_ranking_request_pkt2, 0x0002021A, symbol_ranking_request)              \
    X(get_symbol_block_ranking_response_pkt2, 0x8002021A, symbol_ranking_response)            \
    /* Notifications and cloud values (group 3). */                                           \
    X(notify_broadcast_pkt3, 0x00030001, text_push)                                           \
    X(notify_list_request_pkt3, 0x00030101, notify_list_request)                              \
    X(notify_list_response_pkt3, 0x80030101, text_list)                                       \
    X(get_new_cvalue_request_pkt3, 0x00031001, cvalue_request)                                \
    X(get_new_cvalue_response_pkt3, 0x80031001, cvalue_response)                              \
    X(get_new_cvalue_minbase_request_pkt3, 0x00031002, minbase_request)                       \
    X(get_new_cvalue_minbase_response_pkt3, 0x80031002, minbase_response)                     \
    X(get_cvalue_history_request_pkt3, 0x00031004, cvalue_history_request)                    \
    X(get_cvalue_history_response_pkt3, 0x80031004, cvalue_history_response)                  \
    X(get_new_cindexcount_request_pkt3, 0x00031011, cvalue_request)                           \
    X(get_new_cindexcount_response_pkt3, 0x80031011, cvalue_response)                         \
    X(get_new_cindexcount_minbase_request_pkt3, 0x00031012, minbase_request)                  \
    X(get_new_cindexcount_minbase_response_pkt3, 0x80031012, minbase_response)                \
    X(get_cindexcount_history_request_pkt3, 0x00031014, cvalue_history_request)               \
    X(get_cindexcount_history_response_pkt3, 0x80031014, cvalue_history_response)
