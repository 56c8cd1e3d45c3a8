// The matrix list's ranking keeps each stock's value between sorts: every sort must still give
// the order a plain sort (every stock calculated afresh) gives, whatever changed in between.
#include "app/formulas/calc/formula_sort.h"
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
