// Bars of one stock of the loopback server as the charts get them: day and week bars through
// XTAData, and five-minute bars combined from the server's one-minute history by the replay
// object. The server keeps a history of `day_history_days` trading days and three days of
// minutes.
#pragma once

#include "data/xstudy_review_tadata.h"
#include "platform/winui/testing.h"
#include "tests/app/charts/chart_sample.h"
#include "tests/data/kline_server_world.h"

#include <boost/make_shared.hpp>

#include <vector>

namespace chart_test {

struct BarSeries {
    uint16_t type = 0;
    std::vector<qen::xdatetime> times;
    chart_sample::Bars bars;
    int Count() const { return static_cast<int>(times.size()); }
};

class LoopbackBars : public kline_test::kline_server_world {
protected:
    static constexpr int kMinuteDays = 3;
    static constexpr int kFiveMinuteBarsPerDay = 48;

    explicit LoopbackBars(int dayHistoryDays = 60) : m_days(dayHistoryDays) {}

    void SetUp() override {
        kline_server_world::SetUp();
        qen::winui::testing::EnsureApplication();
        restart_server(m_days, kMinuteDays);
    }

    // Day (101), week (102) or month (103) bars, as stored.
    void ReadPeriod(uint16_t type, BarSeries& out) {
        auto data = boost::make_shared<XTAData>();
        made(data.get(), symbol, type);
        ASSERT_NO_FATAL_FAILURE(fetch_history(*data, m_days));
        ASSERT_TRUE(data->ReadHistoryData(m_days, 0));
        ASSERT_GT(data->GetSize(), 0);
        Take(*data, type, out);
    }

    // The three days of minutes in five-minute bars.
    void ReadFiveMinutes(BarSeries& out) {
        forget_events();
        ASSERT_TRUE(NetApi::RequestHistory(symbol, 1, kMinuteDays * 240, true, false));
        ASSERT_TRUE(wait_for<dm_evt_history_recovery>([&](const auto& e) { return e.symbol == symbol && e.type == 1; }));
        XStudyReviewTAData replay;
        made(&replay, symbol, 2);
        ASSERT_TRUE(replay.ReadAllHistoryData(kMinuteDays * kFiveMinuteBarsPerDay, qen::xdate(), qen::xdate(), true, 0));
        replay.InitVisibleData(0);
        do replay.AddVisibleData(1);
        while (!replay.PlayOver());
        ASSERT_EQ(replay.VisualDataCount(), kMinuteDays * kFiveMinuteBarsPerDay);
        Take(replay, 2, out);
    }

    const symbol_info symbol{stock, "000001"};

private:
    static void Take(const XTAData& data, uint16_t type, BarSeries& out) {
        const int n = data.GetSize();
        out.type = type;
        out.times.assign(data.m_vDatetime.begin(), data.m_vDatetime.begin() + n);
        out.bars.open.assign(data.GetOpenBuffer(), data.GetOpenBuffer() + n);
        out.bars.high.assign(data.GetHighBuffer(), data.GetHighBuffer() + n);
        out.bars.low.assign(data.GetLowBuffer(), data.GetLowBuffer() + n);
        out.bars.close.assign(data.GetCloseBuffer(), data.GetCloseBuffer() + n);
    }

    int m_days;
};

}  // namespace chart_test
