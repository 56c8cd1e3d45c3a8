// The sorters of the column sort engine, fed record sets directly: the order of every value
// type, NaN values, list ordering with repeated and unknown symbols, the first symbols of the
// order, user-formula values and per-unit volumes.
#include "app/lists/symbol_sort_items.h"
#include "dmc/DmcApi.h"
#include "tests/app/lists/symbol_sort_records.h"
#include "tests/app/shell/quote_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using sort_test::column;
using sort_test::numbered_symbols;
using sort_test::records;

// The cases below need an item whose sorter is picked by the value type alone. With 999 the type
// codes 0, 5, 8, 16 and 200 give no sorter, while a volume item such as 322 gets one even with
// type 5.
constexpr std::uint16_t kItem = 999;

// Null when CreateSorter has no sorter for the type, so callers assert on the result. The order of
// the symbols matters: equal values come out in the order they were added here.
std::shared_ptr<_sortbase_t> SorterOver(std::uint16_t item, std::uint8_t type, const std::vector<symbol_info>& symbols) {
    auto sorter = CreateSorter(item, type);
    if (sorter)
        for (const symbol_info& s : symbols) sorter->AddSymbol(s);
    return sorter;
}

// The whole order, read through GetTop: a count of 1 << 20 is far above the 700 symbols of the
// largest test, so nothing is cut off. Call it after Sort.
std::vector<symbol_info> Ascending(_sortbase_t& sorter) {
    std::vector<symbol_info> out;
    sorter.GetTop(out, 1 << 20, false);
    return out;
}

// The sort events the sorters raised go into the client's queue; tests leave it empty.
void DropEvents() {
    // Popping goes on until PopEvent returns false, because one call need not have emptied the
    // queue.
    std::vector<std::shared_ptr<qen::evt::evtbase>> events;
    while (DmcApi::PopEvent(events, 1000)) events.clear();
}

// The cleanup sits in TearDown so that it also runs after a failed ASSERT has left the test body
// early; otherwise the leftover events would meet the next test.
class SorterTest : public ::testing::Test {
protected:
    void TearDown() override { DropEvents(); }
};

// Each case gets a fresh sorter and a record set of one column. The expected order is given as
// symbol numbers: for 5, -3, 0 it is 1, 2, 0, as S001 holds -3, S002 holds 0 and S000 holds 5.
TEST_F(SorterTest, EachValueTypeSortsAscendingByItsOwnComparison) {
    struct Case {
        const char* what;
        std::uint8_t type;
        std::uint8_t width;
        std::vector<std::string> values;  // of S000, S001, S002
        std::vector<int> ascending;       // symbol numbers
    };
    // Several values are chosen so that a comparison with the wrong sign gives another order. 200
    // read as a signed byte is -56 and would come before 7; 60000 read as signed 16-bit is -5536
    // and would come before 1; the byte 0xB0 read as a signed char would come before the letters.
    const Case cases[] = {
        {"signed 8-bit", 1, 1, {"5", "-3", "0"}, {1, 2, 0}},
        {"unsigned 8-bit", 2, 1, {"200", "7", "100"}, {1, 2, 0}},
        {"signed 16-bit", 3, 2, {"-300", "300", "0"}, {0, 2, 1}},
        {"unsigned 16-bit", 4, 2, {"60000", "1", "300"}, {1, 2, 0}},
        {"unsigned 32-bit above the signed range", 6, 4, {"4000000000", "2", "3000000000"}, {1, 2, 0}},
        {"signed 64-bit", 7, 8, {"-5000000000", "5000000000", "0"}, {0, 2, 1}},
        {"float", 9, 4, {"1.5", "-2.5", "0.25"}, {1, 2, 0}},
        {"float, second code", 10, 4, {"0.5", "0.25", "-1"}, {2, 1, 0}},
        {"double", 11, 8, {"1e300", "-1e-300", "0"}, {1, 2, 0}},
        {"date", 12, 4, {"20240315", "19991231", "20240101"}, {1, 2, 0}},
        {"time", 13, 4, {"093000", "150000", "000001"}, {2, 0, 1}},
        {"date and time", 14, 8, {"20240315093000", "20240315080000", "20231231235959"}, {2, 1, 0}},
        {"text, byte by byte (a GBK lead byte after ASCII)", 15, 16, {"b", "\xB0\xA1", "a"}, {2, 0, 1}},
    };
    const auto symbols = numbered_symbols(1, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto sorter = SorterOver(kItem, c.type, symbols);
        ASSERT_TRUE(sorter);
        std::vector<std::vector<std::string>> rows;
        // One row for each symbol, with a single field: row i belongs to symbols[i].
        for (const std::string& v : c.values) rows.push_back({v});
        ASSERT_TRUE(sorter->UpdateFromRecordset(symbols, records({{kItem, c.type, c.width}}, rows)));
        ASSERT_TRUE(sorter->Sort());
        std::vector<symbol_info> expected;
        for (int i : c.ascending) expected.push_back(symbols[i]);
        EXPECT_EQ(Ascending(*sorter), expected);
    }
}

// CreateSorter answers a type it cannot compare with null, so its callers have to check the
// pointer.
TEST_F(SorterTest, TypesWithoutASorterGetNone) {
    for (std::uint8_t type : {0, 5, 8, 16, 200}) {
        SCOPED_TRACE(static_cast<int>(type));
        EXPECT_FALSE(CreateSorter(kItem, type));
    }
    // A volume item has its per-unit sorter whatever its type.
    EXPECT_TRUE(CreateSorter(212, 11));
    // Type 5 gave no sorter for kItem above, so here the item number decides and not the type.
    EXPECT_TRUE(CreateSorter(322, 5));
}

// A NaN compares false with everything; used as the order it made the sort read past the entries.
TEST_F(SorterTest, NaNValuesSortLastAndTheNumbersStayInOrder) {
    for (std::uint8_t type : {9, 11}) {
        SCOPED_TRACE(static_cast<int>(type));
        const auto symbols = numbered_symbols(1, 60);
        std::map<symbol_info, double> value_of;
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < 60; ++i) {
            // Every third value is NaN, 20 of the 60. The other 40 are whole numbers from -5 to 5
            // with repeats: i = 1 gives 7 - 5 = 2, i = 2 gives 14 % 11 - 5 = -2.
            const double v = i % 3 == 0 ? NAN : static_cast<double>((i * 7) % 11) - 5.0;
            value_of[symbols[i]] = v;
            rows.push_back({i % 3 == 0 ? "nan" : std::to_string(v)});
        }
        auto sorter = SorterOver(kItem, type, symbols);
        const std::uint8_t width = type == 9 ? 4 : 8;
        ASSERT_TRUE(sorter->UpdateFromRecordset(symbols, records({{kItem, type, width}}, rows)));
        ASSERT_TRUE(sorter->Sort());

        const auto order = Ascending(*sorter);
        ASSERT_EQ(order.size(), 60u);
        for (std::size_t i = 0; i < 40; ++i) {
            ASSERT_FALSE(std::isnan(value_of[order[i]])) << "position " << i;
            // Less-or-equal, since the 40 numbers repeat values; a strict comparison would fail on
            // neighbours that are equal.
            if (i > 0) EXPECT_LE(value_of[order[i - 1]], value_of[order[i]]) << "position " << i;
        }
        for (std::size_t i = 40; i < 60; ++i) EXPECT_TRUE(std::isnan(value_of[order[i]])) << "position " << i;
    }
}

TEST_F(SorterTest, EqualValuesStandInTheOrderTheSymbolsWereAddedAtEverySort) {
    // Most of the market sealed at one limit price, the rest moving between sorts: the sealed
    // stocks keep their places among themselves whatever the others do.
    constexpr int kCount = 600;
    const auto symbols = numbered_symbols(1, kCount);
    auto sorter = SorterOver(202, 9, symbols);
    // The same sorter is updated and sorted in all four rounds, so the ties must also hold when an
    // earlier sort has already moved the entries.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> values;
        // The moving quarter stays between -48 and 48 and so never meets the sealed price of 60: i
        // = 4 in round 1 gives (148 + 11) % 97 - 48 = 14.
        for (int i = 0; i < kCount; ++i)
            values.push_back(i % 4 == 0 ? std::to_string((i * 37 + round * 11) % 97 - 48) : "60");
        ASSERT_TRUE(sorter->UpdateFromRecordset(symbols, sort_test::item_records(202, values)));
        ASSERT_TRUE(sorter->Sort());
        std::vector<symbol_info> sealed;
        // The digits after the leading letter of the code are the symbol's index into values, so
        // S004 leads to values[4].
        for (const symbol_info& s : Ascending(*sorter))
            if (values[std::stoi(s.code.substr(1))] == "60") sealed.push_back(s);
        std::vector<symbol_info> added;
        for (int i = 0; i < kCount; ++i)
            if (i % 4 != 0) added.push_back(symbols[i]);
        EXPECT_EQ(sealed, added);
    }
}

TEST_F(SorterTest, ReorderListKeepsRepeatsAndPutsUnknownSymbolsLastByMarketThenCode) {
    const auto symbols = numbered_symbols(1, 4);  // values 3, 1, 4, 2
    auto sorter = SorterOver(202, 9, symbols);
    ASSERT_TRUE(sorter->UpdateFromRecordset(symbols, sort_test::item_records(202, {"3", "1", "4", "2"})));
    ASSERT_TRUE(sorter->Sort());

    // Market 0 with a late code and market 1 with an early one show that the market is compared
    // before the code. Both still go behind the known symbols of market 1, though market 0 is the
    // lower number.
    const symbol_info unknown_low{0, "ZZZ"}, unknown_code{1, "AAA"}, unknown_high{5, "A"};
    struct Case {
        const char* what;
        std::vector<symbol_info> list;
        std::vector<symbol_info> expected;
    };
    const Case cases[] = {
        {"known only", {symbols[0], symbols[1], symbols[2], symbols[3]}, {symbols[1], symbols[3], symbols[0], symbols[2]}},
        {"a repeated symbol stays as often as it stands",
         {symbols[2], symbols[1], symbols[2], symbols[1], symbols[2]},
         {symbols[1], symbols[1], symbols[2], symbols[2], symbols[2]}},
        {"unknown after known, by market then code, repeats kept",
         {unknown_high, symbols[0], unknown_code, unknown_low, symbols[3], unknown_high},
         {symbols[3], symbols[0], unknown_low, unknown_code, unknown_high, unknown_high}},
        {"unknown only", {unknown_high, unknown_code, unknown_low}, {unknown_low, unknown_code, unknown_high}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ReorderList rearranges the list in place, so it works on a copy of the constant case.
        auto list = c.list;
        EXPECT_TRUE(sorter->ReorderList(list));
        EXPECT_EQ(list, c.expected);
    }
}

TEST_F(SorterTest, ReorderListOverAUniverseOfManyPlacesFollowsTheSortedOrder) {
    // 700 symbols valued downwards, so the sorted order is the reverse of theirs and the places
    // need more than one byte; the list holds every third of them in a scrambled order, some
    // twice, and one symbol the sorter does not know.
    constexpr int kCount = 700;
    const auto symbols = numbered_symbols(1, kCount);
    std::vector<std::string> values;
    for (int i = 0; i < kCount; ++i) values.push_back(std::to_string(kCount - i));
    auto sorter = SorterOver(202, 9, symbols);
    ASSERT_TRUE(sorter->UpdateFromRecordset(symbols, sort_test::item_records(202, values)));
    ASSERT_TRUE(sorter->Sort());

    std::vector<symbol_info> list;
    std::vector<symbol_info> expected;
    for (int k = 0; k < kCount / 3; ++k) {
        // Evaluated from left to right: k = 8 gives 776 % 700 = 76, then 76 / 3 * 3 = 75. Two
        // values of k can meet: 0 and 166 both give 0, so S000 stands three times in the list,
        // twice from k = 0 and once from k = 166.
        const int i = (k * 97) % kCount / 3 * 3;  // a multiple of three, scrambled
        list.push_back(symbols[i]);
        if (k % 5 == 0) list.push_back(symbols[i]);
    }
    // It shares its code with a known symbol of market 1, so a lookup by code alone would place it
    // wrongly.
    const symbol_info unknown{2, "S000"};
    // Placed among the known symbols, so that it has to be moved to the end.
    list.insert(list.begin() + 10, unknown);
    // The highest index has the lowest value, so walking the symbols backwards gives the ascending
    // order. Taking the matches from the list itself keeps however many repeats it holds.
    for (int i = kCount - 1; i >= 0; --i)
        for (const symbol_info& s : list)
            if (s == symbols[i]) expected.push_back(s);
    expected.push_back(unknown);
    EXPECT_TRUE(sorter->ReorderList(list));
    EXPECT_EQ(list, expected);
}

// Descending reads the same order from its other end. A count above the number of entries gives
// them all, and 0 gives an empty list while the call still returns true.
TEST_F(SorterTest, GetTopTakesAtMostTheEntriesFromEitherEnd) {
    const auto symbols = numbered_symbols(1, 3);  // values 2, 3, 1
    auto sorter = SorterOver(202, 9, symbols);
    ASSERT_TRUE(sorter->UpdateFromRecordset(symbols, sort_test::item_records(202, {"2", "3", "1"})));
    ASSERT_TRUE(sorter->Sort());
    struct Case {
        int count;
        bool descending;
        std::vector<symbol_info> expected;
    };
    const Case cases[] = {
        {2, false, {symbols[2], symbols[0]}},
        {2, true, {symbols[1], symbols[0]}},
        {10, true, {symbols[1], symbols[0], symbols[2]}},
        {0, false, {}},
    };
    for (const Case& c : cases) {
        // The list starts with a leftover symbol to show that GetTop replaces the contents and
        // does not append to them.
        std::vector<symbol_info> list{symbols[0]};
        EXPECT_TRUE(sorter->GetTop(list, c.count, c.descending));
        EXPECT_EQ(list, c.expected) << c.count << (c.descending ? " descending" : " ascending");
    }
    std::vector<symbol_info> list{symbols[0]};
    EXPECT_TRUE(CreateSorter(202, 9)->GetTop(list, 5, true));
    EXPECT_TRUE(list.empty()) << "an empty sorter gives an empty list";
}

TEST_F(SorterTest, UpdatesTakeOnlyTheSortersItemAndSymbols) {
    const auto symbols = numbered_symbols(1, 3);
    auto sorter = SorterOver(202, 9, symbols);
    ASSERT_TRUE(sorter->UpdateFromRecordset(symbols, sort_test::item_records(202, {"1", "2", "3"})));

    // A record set that brings nothing for the sorter is reported by false.
    EXPECT_FALSE(sorter->UpdateFromRecordset(symbols, sort_test::item_records(203, {"9", "9", "9"})))
        << "no field of the item";
    EXPECT_FALSE(sorter->UpdateFromRecordset({}, records({sort_test::catalogue_column(202)}, {})))
        << "no record";
    // Only S002 and a symbol the sorter does not hold: S000 and S001 keep their values.
    EXPECT_TRUE(sorter->UpdateFromRecordset({symbols[2], {1, "OTHER"}},
                                            sort_test::item_records(202, {"-1", "-5"})));
    ASSERT_TRUE(sorter->Sort());
    // Three entries and not four: an update does not add the symbol it does not know. The values
    // are now 1, 2 and -1, so S002 comes first.
    EXPECT_EQ(Ascending(*sorter), (std::vector<symbol_info>{symbols[2], symbols[0], symbols[1]}));
}

TEST_F(SorterTest, AUserFormulaSorterTakesOnlyItsFormulaAtItsPeriod) {
    // The item number stands for the pair of formula 6001 and period 2; the sorter made from it
    // accepts an update only when both match.
    const unsigned short item = GetUserTAItemNo(6001, 2);
    ASSERT_GE(item, 46000);
    const auto symbols = numbered_symbols(1, 2);
    auto sorter = SorterOver(item, 9, symbols);
    // The column carries the formula's number, 6001, and not the item number the sorter was made
    // with.
    const column output{6001, 9, 4};
    const auto set = records({output}, {{"5"}, {"-5"}});
    EXPECT_FALSE(sorter->UpdateFromUserTA(symbols, 3, set)) << "another period";
    EXPECT_FALSE(sorter->UpdateFromUserTA(symbols, 2, records({{6002, 9, 4}}, {{"5"}, {"-5"}}))) << "another formula";
    EXPECT_TRUE(sorter->UpdateFromUserTA(symbols, 2, set));
    ASSERT_TRUE(sorter->Sort());
    EXPECT_EQ(Ascending(*sorter), (std::vector<symbol_info>{symbols[1], symbols[0]}));
}

// The volume units come from QuoApi, so these tests need the quote world around them.
class VolumeSorterTest : public QuoteWorld {
protected:
    void TearDown() override {
        DropEvents();
        QuoteWorld::TearDown();
    }
};

// The facade answers a unit of 100 for a symbol without one, so the sorter's guard against a
// unit of 0 cannot be reached from here.
TEST_F(VolumeSorterTest, VolumesAreComparedPerVolumeUnit) {
    const symbol_info unit5{0x05, "CU2401"}, unit1{0x10, "AZQL"}, unit100{0x01, "399001"};
    // The expected orders hold only for these three units, so a change in the world's data stops
    // the test here and does not show up as a wrong order.
    ASSERT_EQ(QuoApi::GetSymbolVolUnit(unit5), 5);
    ASSERT_EQ(QuoApi::GetSymbolVolUnit(unit1), 1);
    ASSERT_EQ(QuoApi::GetSymbolVolUnit(unit100), 100);
    const std::vector<symbol_info> symbols{unit5, unit1, unit100};
    struct Case {
        std::uint16_t item;
        std::vector<symbol_info> ascending;
    };
    // Raw 1000, 250 and 100; per unit 200, 250 and 1.
    const Case cases[] = {
        {211, {unit100, unit5, unit1}},
        {323, {unit100, unit5, unit1}},
        {214, {unit100, unit1, unit5}},  // an amount is not a volume
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The value type and width come from the catalogue, and the same column serves to make the
        // sorter and the record set, so the two agree.
        const column col = sort_test::catalogue_column(c.item);
        auto sorter = SorterOver(c.item, col.type, symbols);
        ASSERT_TRUE(sorter->UpdateFromRecordset(symbols, records({col}, {{"1000"}, {"250"}, {"100"}})));
        ASSERT_TRUE(sorter->Sort());
        EXPECT_EQ(Ascending(*sorter), c.ascending);
    }
}

}  // namespace
