// The matrix list's ranking keeps each stock's value between sorts: every sort must still give
// the order a plain sort (every stock calculated afresh) gives, whatever changed in between.
#include "app/formulas/calc/bar_reader.h"
#include "app/formulas/calc/formula_sort.h"
#include "app/formulas/calc/sort_values.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "app/formulas/store/formula_store.h"
#include "quote/module/q_events.h"
#include "platform/codec/pkt/packets.h"
#include "tests/support/live_record.h"
#include "tests/app/formulas/matrix/matrix_list_world.h"

#include <cstring>
#include <functional>
#include <string>
#include <memory>

namespace matrix_test {
namespace {

const symbol_info kComponent{1, "399001"};

class MatrixListRanking : public MatrixListWorld {
protected:
    void SetUp() override
    {
        MatrixListWorld::SetUp();
        formula_test::store().AddStudy(
            formula_test::study("RANK", "SORT((C-MA(C,N))*S);", kStudyUser | kStudySort, {{"N", 2, 100, 3}, {"S", -1, 1, 1}}));
        days = Weekdays(kDays + 1);
        GiveDays(kShIndex, days);
        for (size_t k = 0; k < stocks.size(); ++k) GiveRamp(k, kDays);
        // The market trades on the day after the stocks' last bar: a snapshot makes that day's bar.
        market_status_response_pkt2 status;
        status.market = 1;
        status.date = qen::xdate(days[kDays]);
        status.time = qen::xtime(100000);
        status.status = 2;
        ASSERT_LT(dmc_QM::get_mutable_instance().recv_market_status_recovery(status), 100);
    }

    // Stock k climbs by (k + 1) tenths a day, so C - MA(C,3) ranks the stocks by k; the last of
    // `count` bars moves by `last_step` besides.
    void GiveRamp(size_t k, size_t count, double last_step = 0)
    {
        std::vector<data_test::day_bar> bars;
        const double slope = 0.1 * static_cast<double>(k + 1);
        for (size_t i = 0; i < count; ++i) bars.push_back({days[i], 10 + slope * static_cast<double>(i)});
        bars.back().close += last_step;
        data_test::give_day_history(stocks[k], bars);
    }

    // The market's dividend file as the server sends it, with one cash payout of `symbol`.
    static void GiveCashDividend(const symbol_info& symbol, uint32_t date)
    {
        const uint32_t words[7] = {static_cast<uint32_t>(std::stoul(symbol.code)), date, 5000, 0, 0, 0, 0};
        download_file_response_pkt1 file;
        file.kind = 257;  // the ex-rights file
        file.market = symbol.market;
        file.result = 0;
        ASSERT_TRUE(file.content.resize(sizeof words));
        std::memcpy(file.content.data(), words, sizeof words);
        ASSERT_EQ(dmc_QM::get_mutable_instance().recv_download_file_recovery(file), 0);
        std::vector<XdrData> events;
        QuoApi::GetSymbolDividenInfo(symbol, events);
        ASSERT_EQ(events.size(), 1u);
    }

    std::vector<symbol_info> Plain(const CMatrixListView& view) const
    {
        TAF_Sort sort("RANK", view.GetHisType(), view.GetDivMode());
        std::vector<symbol_info> out;
        EXPECT_TRUE(sort.Sort(Given(), out));
        return out;
    }

    // The list as a page gives it: the ranking must turn it round.
    std::vector<symbol_info> Given() const { return {stocks.rbegin(), stocks.rend()}; }

    static constexpr size_t kDays = 40;
    const std::vector<symbol_info> stocks{kStockB, kGrowthIndex, kStockA, kComponent};
    std::vector<uint32_t> days;  // one more than the stocks hold at first
};

TEST_F(MatrixListRanking, EverySortRanksAsAPlainSortWhateverChangedBetween)
{
    CMatrixListView* view = MakeList();
    ASSERT_NE(view, nullptr);
    view->SetStudy("RANK");
    view->SetSorting(true);
    view->SetSymbols({kStockA});
    ASSERT_FALSE(view->GetColumnTimes().empty());

    auto ranked = [&] {
        std::vector<symbol_info> list = Given();
        view->SortSymbols(list);
        return list;
    };
    const std::vector<symbol_info> first = ranked();
    ASSERT_EQ(first, Plain(*view));
    ASSERT_EQ(first, stocks) << "the ramps rank by their slopes";

    const struct {
        const char* what;
        std::function<void()> change;
        bool moves;
    } steps[] = {
        {"nothing", [] {}, false},
        {"a new bar that drops the steepest stock",
         [&] {
             GiveRamp(3, kDays + 1, -20);
         },
         true},
        {"a bar rewritten in place, with its notice",
         [&] {
             GiveRamp(0, kDays, 30);
             auto notice = std::make_shared<dm_evt_history_recovery>();
             notice->symbol = stocks[0];
             notice->type = 101;
             view->OnHistoryRecoveryEvent(notice);
         },
         true},
        {"a bar rewritten in place while the view was away",
         [&] {
             view->Deactivate();
             GiveRamp(1, kDays, 50);
             view->Activate();
         },
         true},
        {"today's snapshot lifting a middle stock",
         [&] {
             ASSERT_NO_FATAL_FAILURE(qen::test::give_live_record(
                 stocks[2], {{101, 100000}, {102, days[kDays]}, {103, 90}, {104, 90}, {106, 10}, {107, 90}, {108, 90}}));
         },
         true},
        {"the formula's parameters", [] { formula_test::store().SetParams("RANK", kUsageKLine, {3, -1}, 101); }, true},
        {"the formula's source",
         [] {
             TAF_StudyPtr rank;
             ASSERT_TRUE(formula_test::store().FindStudy("RANK", rank));
             auto edited = std::make_shared<TAF_StudyInfo>(*rank);
             edited->source = "SORT((MA(C,N)-C)*S);";
             ASSERT_TRUE(formula_test::store().UpdateStudy(edited));
         },
         true},
    };
    std::vector<symbol_info> before = first;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const std::vector<symbol_info> now = ranked();
        EXPECT_EQ(now, Plain(*view));
        EXPECT_EQ(now != before, step.moves);
        before = now;
    }
}

// One sort reads and calculates one symbol after another in the same bars and snapshot objects:
// whatever a symbol left there (its bars, dividends, index flag, volume unit, snapshot, the range
// its history was read at) must not reach the next. Each value of a mixed list, sorted twice,
// is bit for bit the value a sort of that symbol alone gives.
TEST_F(MatrixListRanking, EachValueOfOneSortIsTheValueOfThatSymbolAlone)
{
    formula_test::store().AddStudy(
        formula_test::study("MIXED", "SORT(C-MA(C,N)+VOL/1000000);", kStudyUser | kStudySort, {{"N", 2, 100, 3}}));
    // Stocks A and B hold more bars than a sort reads, over the same days: the second read
    // finds the range the first was made at. Stock A pays a dividend within its history and has
    // today's snapshot; the component index holds a short history; the bond none, so that its
    // read fails.
    days = Weekdays(static_cast<int>(TAF_SortValues::kBars) + 41);
    GiveRamp(0, days.size() - 1);
    GiveRamp(2, days.size() - 1);
    ASSERT_NO_FATAL_FAILURE(GiveCashDividend(kStockA, days[days.size() - 20]));
    ASSERT_NO_FATAL_FAILURE(qen::test::give_live_record(
        kStockA, {{101, 100000}, {102, days.back()}, {103, 300}, {104, 300}, {106, 14}, {107, 300}, {108, 300}}));
    GiveRamp(3, 8);

    const std::vector<symbol_info> mixed{kStockB,  kStockA, kGrowthIndex, kStockB, kComponent,
                                         kStockA, kBond,   kStockB,      kComponent, kGrowthIndex};
    const DividenMode adjusted{1, qen::xdate(days.back())};
    auto values = [&](TAF_Sort& sort, const std::vector<symbol_info>& in) {
        std::vector<TAF_SortValue> out;
        EXPECT_TRUE(sort.Values(in, out));
        return out;
    };
    TAF_Sort one("MIXED", 101, adjusted);
    std::vector<TAF_SortValue> together = values(one, mixed);
    const std::vector<TAF_SortValue> again = values(one, {mixed.rbegin(), mixed.rend()});
    together.insert(together.end(), again.begin(), again.end());
    ASSERT_EQ(together.size(), 2 * mixed.size());
    int valid = 0;
    for (const TAF_SortValue& v : together) {
        SCOPED_TRACE(v.symbol.code);
        TAF_Sort alone("MIXED", 101, adjusted);
        const std::vector<TAF_SortValue> fresh = values(alone, {v.symbol});
        ASSERT_EQ(fresh.size(), 1u);
        EXPECT_EQ(v.valid, fresh[0].valid);
        EXPECT_EQ(std::memcmp(&v.value, &fresh[0].value, sizeof v.value), 0) << v.value << " " << fresh[0].value;
        valid += v.valid;
    }
    EXPECT_EQ(valid, 2 * 9) << "every symbol but the bond has a value";
}

// A stock that traded since the last sort is calculated anew from its new snapshot, through the
// bars' live part and the snapshot object alike: each value of the second sort is the one the
// stock's bars or snapshot, read on their own, give now; the stocks that did not trade keep theirs.
TEST_F(MatrixListRanking, ASortAfterATradeTakesTheNewSnapshotEverywhere)
{
    // 211 and 212 are the volume in two units, 214 and 216 the amount: the bars take the first of
    // each, the snapshot object the second.
    auto trade = [&](const symbol_info& s, double price, double lots) {
        ASSERT_NO_FATAL_FAILURE(qen::test::give_live_record(
            s, {{101, 100000}, {102, days[kDays]}, {103, price}, {104, 20}, {106, 15}, {107, price}, {108, 20},
                {211, lots}, {212, lots * 100}, {214, lots * price}, {216, lots * price * 100}}));
    };
    auto last_bar = [](const symbol_info& s, int column) {
        auto bars = taf_calc::MakeBars(s, 101, DividenMode{}, false);
        EXPECT_TRUE(bars->ReadHistoryData(TAF_SortValues::kBars, 0));
        const double* values = column == 0 ? bars->GetCloseBuffer() : bars->GetVolumeBuffer();
        return bars->GetSize() > 0 ? values[bars->GetSize() - 1] : -1;
    };
    auto snapshot = [](const symbol_info& s, int item) {
        XTAMemory m;
        m.m_symbol = s;
        m.ReadMemoryData(0);
        return item == 103 ? m.m_dPrice : m.m_dVolume;
    };
    const struct {
        const char* source;
        std::function<double(const symbol_info&)> alone;
    } cases[] = {
        {"SORT(C);", [&](const symbol_info& s) { return last_bar(s, 0); }},
        {"SORT(VOL);", [&](const symbol_info& s) { return last_bar(s, 1); }},
        {"SORT(DYNAINFO(7));", [&](const symbol_info& s) { return snapshot(s, 103); }},
        {"SORT(DYNAINFO(8));", [&](const symbol_info& s) { return snapshot(s, 212); }},
    };
    const std::vector<symbol_info> list{kStockA, kStockB, kGrowthIndex, kStockA};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string name = "TRADED" + std::to_string(&c - cases);
        ASSERT_TRUE(formula_test::store().AddStudy(formula_test::study(name, c.source, kStudyUser | kStudySort, {})));
        ASSERT_NO_FATAL_FAILURE(trade(kStockA, 30, 500));
        ASSERT_NO_FATAL_FAILURE(trade(kStockB, 25, 300));
        TAF_SortValues kept;
        TAF_Sort sort(name, 101, DividenMode{});
        sort.SetKeptValues(&kept);
        std::vector<TAF_SortValue> before, after;
        ASSERT_TRUE(sort.Values(list, before));
        ASSERT_NO_FATAL_FAILURE(trade(kStockA, 40, 900));
        ASSERT_NO_FATAL_FAILURE(trade(kStockB, 35, 700));
        ASSERT_TRUE(sort.Values(list, after));
        ASSERT_EQ(after.size(), list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            SCOPED_TRACE(i);
            const double now = c.alone(list[i]);
            EXPECT_TRUE(after[i].valid);
            EXPECT_EQ(std::memcmp(&after[i].value, &now, sizeof now), 0) << after[i].value << " " << now;
            EXPECT_EQ(after[i].value != before[i].value, list[i] != kGrowthIndex) << "only the stocks traded";
        }
    }
}

TEST_F(MatrixListRanking, OnlyFormulasOfTheirArgumentsAndOwnDayBarsKeepTheirValues)
{
    const struct {
        const char* source;
        uint16_t period;
        bool kept;
    } cases[] = {
        {"SORT(C-MA(C,N));", 101, true},
        {"SORT(EMA(C,N)-REF(C,1));", 102, true},
        {"SORT(C-MA(C,N));", 5, false},   // today's minute bars are not in the record
        {"SORT(CAPITAL);", 101, false},   // the share structure is not either
        {"SORT(DYNAINFO(7));", 101, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        auto s = formula_test::study("KEPT", c.source, kStudyUser | kStudySort, {{"N", 2, 100, 3}});
        TAF_CompileResultPtr compiled;
        ASSERT_TRUE(formula_test::store().CompileStudy(s, compiled));
        EXPECT_EQ(TAF_SortValues::Keepable(*compiled, c.period), c.kept) << c.period;
    }
}

}  // namespace
}  // namespace matrix_test
