// The client's quote module: the process-wide q_module in client mode. Its data events go to the
// client's event queue; it keeps the registration tables of symbols and cloud items, and a queue
// of symbols whose share structure its service steps ask for, one per step.
#pragma once

#include <memory>
#include <vector>

#include "base/lockque.h"
#include "dmc/dmc_registrations.h"
#include "quote/module/q_module.h"

class dmc_QM : public q_module {
public:
    // Sections whose symbols have a share structure to download.
    static constexpr uint16_t shr_stru_sections[] = {258, 261, 272, 514, 527};
    static constexpr uint32_t shr_stru_queue_max = 1000000;

    static dmc_QM& get_mutable_instance();
    static const dmc_QM& get_instance() { return get_mutable_instance(); }

    dmc_QM();
    ~dmc_QM() override;

    bool SVR_MODE() const override { return false; }
    bool push_event(const std::shared_ptr<qen::evt::evtbase>& event) override;
    bool pop_event(std::vector<std::shared_ptr<qen::evt::evtbase>>& events, int max_count) override;
    bool pop_event(std::shared_ptr<qen::evt::evtbase>& event) override;
    // Stores the table, then queues for a share-structure download the symbols of its market
    // (status mask 15) that sit in one of the share-structure sections.
    dmresult_t recv_symbol_table_recovery(const symbol_table_response_pkt2& resp) override;

    using q_module::support_index_count;

    dmc_symbol_registrations& symbol_registrations() { return m_symbols; }
    dmc_cloud_registrations& cloud_registrations() { return m_cloud_items; }
    std::size_t shr_stru_waiting() { return m_shr_stru_queue.size(); }

    void process_serv_thread() override;

private:
    dmc_symbol_registrations m_symbols;
    dmc_cloud_registrations m_cloud_items;
    qen::lock_que<symbol_info> m_shr_stru_queue{shr_stru_queue_max};
};
