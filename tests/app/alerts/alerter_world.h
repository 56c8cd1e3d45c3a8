// The alert engine as its tests drive it: an engine of the test's own whose requests are
// recorded (and, where a test wants, sent), subscribed as a started engine is but with its worker
// stopped, so that each tick is the test's.
#pragma once

#include "app/alerts/tas_alerter.h"
#include "base/clock.h"
#include "base/common/text_codec.h"
#include "tests/app/formulas/formula_fixture.h"
#include "tests/data/kline_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace alerter_test {

using formula_test::gbk;

class recording_alerter : public TAS_Alerter {
public:
    struct request {
        symbol_info symbol;
        int64_t mono_ms = 0;
        bool minute_bars = false;
    };

    // Subscribed and registered as a started engine is, with no worker left running.
    void subscribe()
    {
        ASSERT_TRUE(Start());
        Stop();
    }

    std::vector<request> requests;
    bool send = false;  // also ask the server

protected:
    void RequestData(const symbol_info& symbol, bool minute_bars) override
    {
        requests.push_back({symbol, qen::clock::mono_ms(), minute_bars});
        if (send) TAS_Alerter::RequestData(symbol, minute_bars);
    }
};

inline std::vector<TAS_AlertInfoPtr> pop_hits(TAS_Alerter& alerter)
{
    std::vector<TAS_AlertInfoPtr> out;
    TAS_AlertInfoPtr hit;
    while (alerter.PopAlert(hit)) out.push_back(hit);
    return out;
}

// The client without a network: market status and snapshots handed to it as a server answers.
class local_alerter_world : public kline_test::local_world {
protected:
    void SetUp() override
    {
        local_world::SetUp();
        alerter.subscribe();
    }

    void market_status(uint8_t status)
    {
        market_status_response_pkt2 answer;
        answer.market = kStock.market;
        answer.date = qen::xdate(20240315u);
        answer.time = qen::xtime(100000u);
        answer.status = status;
        deliver(answer);
    }

    // What the dispatcher hands the engine when the snapshot answer arrives.
    void offer_snapshot_answer(const symbol_info& symbol)
    {
        auto evt = std::make_shared<dm_evt_memory_recovery>();
        evt->symbol = symbol;
        alerter.Receiver().OnEvent(evt);
    }

    std::vector<TAS_AlertInfoPtr> hits() { return pop_hits(alerter); }

    const symbol_info kStock{0x01, "000002"};
    recording_alerter alerter;
};

}  // namespace alerter_test
