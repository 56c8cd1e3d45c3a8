// The period table shared by the period bars, the period menus and the period commands.
#include "app/chartviews/ta_view_bars.h"

#include <algorithm>
#include <iterator>

namespace {

// One row ties a period's three numbers together; -1 marks a number the period does not have.
struct PeriodRow {
    int type, command, entry;
};

// Searched in this order: 1000 stands for every user period and its entry is the settings button.
constexpr PeriodRow kPeriods[] = {
    {0, -1, 20},      {1, 6350, 21},    {2, 6351, 22},    {3, 6352, 23},    {4, 6353, 24},    {5, 6354, 25},
    {101, 6355, 27},  {102, 6356, 28},  {103, 6357, 29},  {104, 6358, 30},  {105, 6359, 32},  {201, 6360, 33},
    {202, 6361, -1},  {203, 6362, 34},  {204, 6363, 35},  {6, 6364, 26},    {106, 6365, 31},  {1000, 6400, 36},
};

// 120 minutes (6) follows 60 minutes (5), and the half year (106) comes before the year (105).
// Intraday, second and user periods are not part of the cycle.
constexpr int kF8Order[] = {1, 2, 3, 4, 5, 6, 101, 102, 103, 104, 106, 105};

// Returns the first matching row, or null when no row matches.
template <class Match>
const PeriodRow* find_row(Match match)
{
    const auto it = std::find_if(std::begin(kPeriods), std::end(kPeriods), match);
    return it == std::end(kPeriods) ? nullptr : &*it;
}

}  // namespace

int PeriodCommandOfBarEntry(int entry)
{
    const PeriodRow* row = find_row([&](const PeriodRow& r) { return r.entry == entry; });
    return row ? row->command : -1;
}

int PeriodCommandOfHistoryType(int type)
{
    // Handled before the table, which has only one row for user periods: type 1005 gives command
    // 6405.
    if (type >= kFirstUserHistoryType && type <= kLastUserHistoryType)
        return kFirstUserPeriodCommand + type - kFirstUserHistoryType;
    const PeriodRow* row = find_row([&](const PeriodRow& r) { return r.type == type; });
    return row ? row->command : -1;
}

int HistoryTypeOfPeriodCommand(int command)
{
    // Keeps -1 and 6400 away from the search, since both occur in the table and would otherwise
    // return a row's type.
    if (command < 6350 || command > 6365) return 0;
    const PeriodRow* row = find_row([&](const PeriodRow& r) { return r.command == command; });
    return row ? row->type : 0;
}

int BarEntryOfHistoryType(int type)
{
    const PeriodRow* row = find_row([&](const PeriodRow& r) { return r.type == type; });
    // The type test keeps 1000 from returning the settings button as its entry.
    return row && type < kFirstUserHistoryType ? row->entry : -1;
}

int NextF8HistoryType(int type)
{
    const auto it = std::find(std::begin(kF8Order), std::end(kF8Order), type);
    if (it == std::end(kF8Order)) return 0;
    // The last type, 105, wraps round to 1.
    return std::next(it) == std::end(kF8Order) ? kF8Order[0] : *std::next(it);
}

bool HasSecondPeriods(uint16_t market) { return (market >= 5 && market <= 9) || market == 11; }
