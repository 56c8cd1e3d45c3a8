/*
 * Pairs calculation results with date columns by walking both lists forward once. IsSameBar
 * decides a single minute pair, while day periods compare date groups directly. Both walks need
 * the columns and results in ascending time order, and other periods match nothing.
 */
#include "app/formulas/matrix/matrix_bar_match.h"

#include "dmc/QuoApi.h"

#include <algorithm>

namespace matrix_match {

namespace {

int MinuteOfDay(const qen::xdatetime& t) { return t.get_hour() * 60 + t.get_minute(); }

// How many session minutes make one bar of the period.
int SlotWidth(uint16_t period)
{
    switch (period) {
        case 2: return 5;
        case 3: return 15;
        case 4: return 30;
        case 5: return 60;
        case 6: return 120;
        // Period 1 and the custom minute periods end here, so their slots are one minute wide.
        default: return 1;
    }
}

}  // namespace

bool IsDayPeriod(uint16_t period) { return (period >= 101 && period <= 106) || (period >= 2000 && period <= 2999); }

bool IsMinutePeriod(uint16_t period) { return (period >= 1 && period <= 6) || (period >= 1000 && period <= 1999); }

bool IsSameBar(uint16_t period, const symbol_info& symbol, const qen::xdatetime& column, const qen::xdatetime& result)
{
    if (IsDayPeriod(period)) return QuoApi::IsSameDateGroup(period, column.get_date(), result.get_date());
    if (!IsMinutePeriod(period)) return false;
    if (column.get_date() != result.get_date()) return false;
    if (MinuteOfDay(column) == MinuteOfDay(result)) return true;
    // Outside the sessions a slot means nothing: only the same minute matches.
    if (!QuoApi::IsInOpenTime(symbol, column.get_time())) return false;
    // Integer division puts session positions into slots: at width 5, positions 10 to 14 give 2
    // and position 15 gives 3.
    const int width = SlotWidth(period);
    return QuoApi::GetTmkPosByTime(symbol, column.get_time()) / width ==
           QuoApi::GetTmkPosByTime(symbol, result.get_time()) / width;
}

std::vector<int> MatchColumns(uint16_t period, const symbol_info& symbol, const std::vector<qen::xdatetime>& columns,
                              const std::vector<TAF_MatrixResult>& results)
{
    std::vector<int> matched(columns.size(), -1);
    if (columns.empty() || results.empty()) return matched;
    const size_t n = results.size();
    if (IsDayPeriod(period)) {
        // Results earlier than the first column's time are skipped by binary search, which relies
        // on ascending times.
        size_t j = static_cast<size_t>(
            std::lower_bound(results.begin(), results.end(), columns.front(),
                             [](const TAF_MatrixResult& r, const qen::xdatetime& t) { return r.time < t; }) -
            results.begin());
        for (size_t k = 0; k < columns.size(); ++k) {
            const qen::xdate day = columns[k].get_date();
            while (j < n) {
                const qen::xdate result_day = results[j].time.get_date();
                if (QuoApi::IsSameDateGroup(period, day, result_day)) {
                    // The index stays on the matched result, so a following column of the same
                    // date group can take it too.
                    matched[k] = static_cast<int>(j);
                    break;
                }
                // The result belongs to a later group: this column keeps -1 and the result waits
                // for a later column.
                if (QuoApi::GetFirstDateByType(period, day) < QuoApi::GetFirstDateByType(period, result_day)) break;
                ++j;
            }
        }
    } else if (IsMinutePeriod(period)) {
        size_t j = 0;
        for (size_t k = 0; k < columns.size(); ++k) {
            while (j < n) {
                if (IsSameBar(period, symbol, columns[k], results[j].time)) {
                    matched[k] = static_cast<int>(j);
                    break;
                }
                // With 5-minute columns 10:00, 10:05, 10:10 and results at 10:00 and 10:10, the
                // second column stops here and the indexes become 0, -1, 1.
                if (columns[k] < results[j].time) break;
                ++j;
            }
        }
    }
    return matched;
}

}  // namespace matrix_match
