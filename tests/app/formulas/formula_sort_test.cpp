// The formula sort over symbols from the loopback server: valid values ascending, then the
// symbols without a value (a failed calculation, a NaN) in their input order.
#include "app/formulas/calc/formula_sort.h"
#include "dmc/QuoApi.h"
#include "tests/app/formulas/calc_world.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace formula_test;

// Runs one sort formula over three served symbols, each paired with its latest close, so a test
// can choose thresholds that decide each symbol's result. SetUp fills the store first, then
// collects symbols and closes in step: index i in one belongs to index i in the other. The tests
// check the order of the result and that a refused sort empties it.
class FormulaSort : public CalcWorld {
protected:
    void SetUp() override
    {
        CalcWorld::SetUp();
        // Two thresholds split the closes into three outcomes: at or above X1 gives 3, from X2 up
        // to X1 gives a NaN, below X2 gives -1.
        store().AddStudy(study("BANDS", "SORT(IF(C>=X1,3,IF(C>=X2,SQRT(-1),-1)));", kStudyUser | kStudySort,
                               {{"X1", 0, 100000, 0}, {"X2", 0, 100000, 0}}));
        store().AddStudy(study("PLAIN", "X:C;", kStudyUser | kStudySort));
        std::vector<symbol_info> all;
        QuoApi::GetMarketSymbolInfoVector(all, stock, 15);
        for (const symbol_info& s : all) {
            if (symbols.size() == 3) break;
            auto bars = Bars(s, 101, 100);
            if (bars->GetSize() > 0) {
                symbols.push_back(s);
                closes.push_back(bars->GetCloseBuffer()[bars->GetSize() - 1]);
            }
        }
    }

    std::vector<symbol_info> symbols;
    std::vector<double> closes;
};

TEST_F(FormulaSort, ValuesAscendingThenTheSymbolsWithoutAValue)
{
    ASSERT_EQ(symbols.size(), 3u);
    std::vector<size_t> order{0, 1, 2};
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return closes[a] < closes[b]; });
    const symbol_info low = symbols[order[0]], mid = symbols[order[1]], high = symbols[order[2]];
    // The closes must differ strictly. With two equal ones the midpoint would equal both, and both
    // symbols would land on the same side of the threshold.
    ASSERT_LT(closes[order[0]], closes[order[1]]);
    ASSERT_LT(closes[order[1]], closes[order[2]]);
    const symbol_info unknown{stock, "999999"};

    // high gives 3, mid a NaN, low -1; the unknown symbol cannot be calculated.
    TAF_Sort sort("BANDS", 101, {});
    // X1 lies midway between mid and high, X2 midway between low and mid. Closes of 10, 20 and 30
    // give X1 = 25 and X2 = 15, so 30 yields 3, 20 the NaN and 10 yields -1.
    sort.SetParams({(closes[order[1]] + closes[order[2]]) / 2, (closes[order[0]] + closes[order[1]]) / 2});
    std::vector<symbol_info> out;
    ASSERT_TRUE(sort.Sort({high, unknown, mid, low}, out));
    EXPECT_EQ(out, (std::vector<symbol_info>{low, high, unknown, mid}));

    ASSERT_TRUE(sort.Sort({mid}, out)) << "one symbol, whatever its value";
    EXPECT_EQ(out, std::vector<symbol_info>{mid});
    EXPECT_FALSE(sort.Sort({}, out));
    EXPECT_TRUE(out.empty());
}

TEST_F(FormulaSort, OnlyAFormulaThatUsesSortSorts)
{
    // Starts with an entry, so an empty vector afterwards proves that the refused sort cleared it.
    std::vector<symbol_info> out{stock_symbol};
    const struct {
        const char* what;
        const char* formula;
    } refused[] = {{"no SORT in the source", "PLAIN"}, {"an unknown formula", "NONE"}};
    for (const auto& c : refused) {
        TAF_Sort sort(c.formula, 101, {});
        EXPECT_FALSE(sort.Sort(symbols, out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

}  // namespace
