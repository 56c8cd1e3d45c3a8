// The matrix views' world: the page tests' frames over a client quote module of the fixture's
// stock, futures and overseas markets plus a market 2 holding the reference index, day bars
// imported into the client's history, and a formula store of its own with a small matrix formula.
#pragma once

#include "app/formulas/calc/asyn_calc.h"
#include "app/formulas/matrix/matrix_list_view.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_basemodule.h"
#include "tests/app/formulas/formula_fixture.h"
#include "tests/app/pages/page_world.h"
#include "tests/data/data_world.h"
#include "tools/quote-fixture/quote_fixture.h"

namespace matrix_test {

using page_test::single;
inline const symbol_info kShIndex{2, "000001"}, kStockA{1, "000001"}, kStockB{1, "000002"}, kBond{1, "112001"},
    kGrowthIndex{1, "399006"};

// The world is built from the outside in: the page fixture, then the formula store, then the quote
// module on a freshly written installation, and last the frame the views live in. TearDown empties
// the calculator first and shuts the quote module down after the page fixture has gone. A derived
// fixture calls this SetUp before it adds formulas or bars.
class MatrixListWorld : public page_test::PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        formula_test::store().SetFolder(storeFolder.path());
        formula_test::store().LoadStudies();
        // The third number after a parameter's name is its default, so CM starts with N = 3.
        formula_test::store().AddStudy(formula_test::study(
            "CM", "M:=MA(C,N);DRAWMATRIX(C>M),COLORRED;DRAWTEXT(CROSS(M,C),C,'X'),COLORGREEN;", kStudyUser | kStudyDrawMatrix, {{"N", 2, 100, 3}}));
        auto inst = quote_fixture::three_markets();
        inst.markets.push_back(ShMarket());
        // The installation goes to disk before Initialize is given its folder, and market 2 is
        // already in the list by then.
        quote_fixture::write_installation(quotes.path(), inst);
        ASSERT_TRUE(QuoApi::Initialize(quotes.path()));
        for (const auto& m : inst.markets) ASSERT_TRUE(QuoApi::AddMarket(m.id));
        frame = MakeFrame(CSize(900, 500));
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        // The calculator is reached through a static call and outlives one test, so leftover tasks
        // would upset the queue counts of the next.
        CMatrixListView::Calculator().Clear();
        PageWorld::TearDown();
        QuoApi::Uninitialize();
        dmc_BM::get_mutable_instance().clear();
    }

    static quote_fixture::market_spec ShMarket()
    {
        quote_fixture::market_spec m = quote_fixture::stock_market(0);
        m.id = 2;
        m.short_name = "SH";
        // These are the section ids in decimal: 513 is 0x0201 and 514 is 0x0202, the two sections
        // below.
        m.secid_limit = "513,514";
        m.index_count_codes = {"000001"};
        m.sections = {{0x0201, "Index", "", "000001", 2, 100, 0}, {0x0202, "Shares", "", "600000", 2, 0, 1}};
        m.symbols = {quote_fixture::plain_symbol("000001", "Composite", 0x0201),
                     quote_fixture::plain_symbol("600000", "Bank A", 0x0202)};
        m.other_times.clear();
        return m;
    }

    // `count` weekday bars ending on 2024-06-28, closes rising and falling in a saw.
    static std::vector<uint32_t> Weekdays(int count)
    {
        // Walks back one day at a time and inserts at the front, so the result is ascending.
        // Weekdays(6) starts at Friday 20240628, takes back to Monday 20240624, skips the weekend
        // and ends with 20240621 in front. A count of zero gives an empty list.
        std::vector<uint32_t> days;
        qen::xdate end(2024, 6, 28);
        int32_t day = 0;
        qen::xdate::Jul_fromDate(day, end);
        for (; static_cast<int>(days.size()) < count; --day) {
            const uint8_t weekday = qen::xdate::Jul_getWeekDay(day);
            if (weekday == 0 || weekday == 6) continue;
            qen::xdate d;
            qen::xdate::Jul_toDate(day, d);
            days.insert(days.begin(), d.get_date());
        }
        return days;
    }
    static void GiveDays(const symbol_info& symbol, const std::vector<uint32_t>& days)
    {
        std::vector<data_test::day_bar> bars;
        // The close climbs from 10 to 16 and falls back to 10. With N = 3 the fall puts it under
        // its average, (15 + 16 + 10) / 3 = 13.67, and two bars later 12 is above (10 + 11 + 12) /
        // 3 = 11, so CM has both outcomes.
        for (size_t i = 0; i < days.size(); ++i) bars.push_back({days[i], 10.0 + static_cast<double>(i % 7)});
        data_test::give_day_history(symbol, bars);
    }

    CMatrixListView* MakeList(const CRect& rect = CRect(0, 0, 900, 500))
    {
        auto* view = CreateViewOf<CMatrixListView>(frame, rect);
        if (view) view->SetStudy("CM");
        qen::winui::testing::Pump();
        return view;
    }

    temp_folder quotes, storeFolder;
    page_test::TestFrame* frame = nullptr;
};

}  // namespace matrix_test
