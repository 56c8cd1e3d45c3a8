// What the back-test tests share: the client's quote module with the loopback server's markets
// (more stocks than the client tests use), day bars given to a symbol as its stored history,
// formulas in a store of the test's own, and a window that records the task's notices.
#pragma once

#include "app/backtest/review_task.h"
#include "base/common/xstr.h"
#include "data/xstudy_review_tadata.h"
#include "dmc/QuoApi.h"
#include "platform/winui/testing.h"
#include "platform/winui/wnd.h"
#include "tests/app/formulas/formula_fixture.h"
#include "tests/data/kline_fixture.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace backtest_test {

using formula_test::gbk;

struct Bar {
    uint32_t date;
    double open, high, low, close;
};

// A flat bar at one price.
inline Bar flat(uint32_t date, double price) { return {date, price, price, price, price}; }

// A seeded random walk of `count` day bars on the weekdays before 2024-03-15.
inline std::vector<Bar> random_walk(uint32_t seed, int count)
{
    std::mt19937 g(seed);
    std::normal_distribution<double> step(0, 0.02);
    std::uniform_real_distribution<double> wick(0, 0.02);
    std::vector<Bar> bars;
    double close = 10 + seed % 7;
    for (const uint32_t day : kline_test::weekdays_before(20240315, count)) {
        const double open = close * (1 + step(g) / 2);
        close = std::max(1.0, open * (1 + step(g)));
        const double high = std::max(open, close) * (1 + wick(g));
        const double low = std::min(open, close) * (1 - wick(g));
        // Whole cents, as the history stores them (32-bit floats).
        auto cents = [](double v) { return static_cast<double>(static_cast<float>(std::round(v * 100) / 100)); };
        bars.push_back({day, cents(open), cents(high), cents(low), cents(close)});
    }
    return bars;
}

// Records the task's notices as the dialog would get them.
class NoticeWindow : public CWnd {
public:
    struct Notice {
        int kind;
        int value;
        std::string text;
    };
    std::vector<Notice> notices;

    bool Make() { return CreateEx(0, nullptr, L"notices", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr) != FALSE; }
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        if (message == XMultiStudyReviewTask::NotifyMessage()) {
            const auto* n = reinterpret_cast<const ReviewNotice*>(lp);
            notices.push_back({static_cast<int>(wp), n->value, n->text});
            return 0;
        }
        return CWnd::WindowProc(message, wp, lp);
    }
    // The log lines, in UTF-8.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        for (const Notice& n : notices)
            if (n.kind == XMultiStudyReviewTask::kLog) out.push_back(XStr::GBK2UTF8(n.text));
        return out;
    }
    std::vector<int> Kinds() const
    {
        std::vector<int> out;
        for (const Notice& n : notices) out.push_back(n.kind);
        return out;
    }
};

class BacktestWorld : public kline_test::local_world {
protected:
    static constexpr int kStocks = 20;

    quote_fixture::installation installation() const override
    {
        quote_server::data_options d = dmc_test::small_data();
        d.stock_symbols = kStocks;
        return quote_server::server_installation(d);
    }

    void SetUp() override
    {
        local_world::SetUp();
        qen::winui::testing::EnsureApplication();
        formula_test::fresh_store(store_folder.path());
        ASSERT_TRUE(window.Make());
    }

    void TearDown() override
    {
        window.DestroyWindow();
        formula_test::fresh_store(store_folder.path());
        local_world::TearDown();
    }

    // The plain stocks of the stock market, in table order.
    static std::vector<symbol_info> Stocks()
    {
        std::vector<symbol_info> all, out;
        QuoApi::GetMarketSymbolInfoVector(all, stock, 15);
        for (const symbol_info& s : all)
            if (!QuoApi::SymbolIsIndex(s)) out.push_back(s);
        return out;
    }
    static std::vector<symbol_info> Futures()
    {
        std::vector<symbol_info> all;
        QuoApi::GetMarketSymbolInfoVector(all, futures, 15);
        return all;
    }

    static void GiveBars(const symbol_info& symbol, const std::vector<Bar>& bars)
    {
        std::vector<std::vector<double>> rows;
        for (const Bar& b : bars) rows.push_back({static_cast<double>(b.date), b.open, b.high, b.low, b.close, 1000, 1000 * b.close});
        ASSERT_LT(QuoApi::ImportHistory(symbol, kline_test::records({102, 104, 107, 108, 105, 211, 214}, rows), 101), 100)
            << symbol.code;
    }

    static void AddFormula(const char* name, const std::string& source)
    {
        ASSERT_TRUE(formula_test::store().AddStudy(formula_test::study(gbk(name), source, kStudyUser | kStudyTrade)));
    }

    // Settings of a day back-test without price adjustment over the symbols and formulas.
    static ReviewParams Params(std::vector<symbol_info> symbols, std::vector<std::string> names, int bars = 500)
    {
        ReviewParams p;
        p.adjustMode = 0;
        p.barCount = bars;
        p.symbols = std::move(symbols);
        for (std::string& n : names) p.indicators.push_back(gbk(n.c_str()));
        return p;
    }

    // Starts the task and waits (bounded) until its run is over.
    void RunToEnd(XMultiStudyReviewTask& task)
    {
        task.SetNotifyWindow(window.GetSafeHwnd());
        ASSERT_TRUE(task.Start());
        ASSERT_TRUE(qen::winui::testing::PumpUntil([&] { return !task.IsRunning(); }, 120000));
        qen::winui::testing::Pump();
    }

    temp_folder store_folder;
    NoticeWindow window;
};

}  // namespace backtest_test
