// The marks and polylines of the background tagging calculations, spread over the pane's bars.
#include "app/charts/chart_poly_line.h"
#include "app/charts/chart_text.h"
#include "app/charts/ta_study.h"
#include "app/charts/ta_study_tags.h"
#include "data/xtadata.h"
#include "dmc/QuoApi.h"

#include <algorithm>

namespace {

// For these pane periods items are assigned to bars by date group, for the others by time order.
bool IsDayPeriod(uint16_t type) { return (type >= 101 && type <= 106) || (type >= 2000 && type <= 2999); }

// Callers treat a negative result as a time without a place in the trading day.
int TmkPos(const symbol_info& symbol, const qen::xdatetime& t) { return QuoApi::GetTmkPosByTime(symbol, t.get_time()); }

}  // namespace

int TagMinutesOf(uint16_t historyType) {
    switch (historyType) {
    case 2: return 5;
    case 3: return 15;
    case 4: return 30;
    case 5: return 60;
    case 6: return 120;
    default: return 1;
    }
}

int TagPointsPerBar(const symbol_info& symbol, uint16_t pane, uint16_t result) {
    int c = 1;
    // With 240 trading minutes, a 15-minute result (3) on a day pane gives 240 / 15 = 16 slots per
    // bar. On a 60-minute pane (5) the branch below gives 60 / 15 = 4.
    if (pane == 101 && result >= 1 && result <= 6)
        c = QuoApi::GetTotalMinCount(symbol) / TagMinutesOf(result);
    else if (pane < 101 && result < pane)
        c = TagMinutesOf(pane) / TagMinutesOf(result);
    // The integer division can give 0, and MapTagResult needs at least one slot per bar.
    return std::max(c, 1);
}

void XWTAStudy::ClearTags() {
    if (m_tagTexts) m_tagTexts->Clear();
    m_tagBars.clear();
    m_tagSeen.clear();
    m_tagPolylines.clear();
}

// Replaces all tags. The old ones are gone even when it returns false, and an empty list of
// results simply clears them and counts as success.
bool XWTAStudy::SetTags(const std::vector<TagResults>& results) {
    ClearTags();
    if (!m_data || m_barCount < 1 || !m_tagTexts) return false;
    if (results.empty()) return true;
    m_tagBars.assign(static_cast<size_t>(m_barCount), XBarTags{});
    // Lives across all results of one call, so the same mark coming from two results is taken once
    // per bar.
    m_tagSeen.assign(static_cast<size_t>(m_barCount), {});
    for (const TagResults& result : results) MapTagResult(result, m_tagBars);
    m_tagTexts->SetTags(m_tagBars);
    return true;
}

// Spreads one result over the bars in a single forward pass, so its items must be in ascending
// time order. Marks go into `bars`, points into polylines made here.
void XWTAStudy::MapTagResult(const TagResults& result, std::vector<XBarTags>& bars) {
    const uint16_t P = m_historyType, R = result.historyType;
    const int c = TagPointsPerBar(m_symbol, P, R);
    const int minutes = TagMinutesOf(R);
    std::vector<std::shared_ptr<XChartPloyLine>> lines;
    for (int k = 0; k < result.polylineCount; ++k) {
        auto line = std::make_shared<XChartPloyLine>(m_labels.get());
        // Bar j owns the slots from j * c up to, but not including, (j + 1) * c. With c = 4, bar
        // 10 owns 40 to 43.
        line->Resize(c * m_barCount);
        line->SetPointsPerBar(c);
        lines.push_back(line);
    }
    const qen::xdatetime* times = m_data->GetDateTimeBuffer();
    const double* low = m_data->GetLowBuffer();
    const double* high = m_data->GetHighBuffer();
    const auto& items = result.items;

    // A point has its place among the bar's own c slots; one that maps outside them (a time the
    // trading day does not hold, or before the pane's first bar) is dropped.
    auto use = [&](int j, const TagItem& item, int x) {
        XBarTags& tags = bars[static_cast<size_t>(j)];
        if (item.kind == TagItem::kMark) {
            if (item.subKind != TagItem::kLow && item.subKind != TagItem::kHigh) return;
            // Compared with the texts of the marks, also those a result does not show.
            auto& seen = m_tagSeen[static_cast<size_t>(j)];
            const std::pair<int, std::string> mark{item.subKind, item.text};
            // A mark is a duplicate when side and text both match; the first one's colour stays.
            if (std::find(seen.begin(), seen.end(), mark) != seen.end()) return;
            seen.push_back(mark);
            tags.kinds.push_back(item.subKind);
            // A mark sits at the pane bar's own low or high; the item's value is not used.
            tags.prices.push_back(item.subKind == TagItem::kLow ? low[j] : high[j]);
            tags.colors.push_back(item.color);
            if (result.textsShown) tags.texts.push_back(item.text);
        } else if (item.kind == TagItem::kPoint && item.subKind < lines.size()) {
            // Guards the slot range of the bar. Marks returned to no such test, since they do not
            // use x.
            if (x < j * c || x >= (j + 1) * c) return;
            XChartPloyLine& line = *lines[item.subKind];
            line.SetPoint(1, item.value, x);
            line.SetColor(item.color);
        }
    };

    // Shared by all bars: an item that is too late for one bar waits here for a following one.
    size_t pos = 0;
    if (IsDayPeriod(P)) {
        for (int j = 0; j < m_barCount; ++j) {
            const qen::xdate day = times[j].get_date();
            const qen::xdate start = QuoApi::GetFirstDateByType(P, day);
            while (pos < items.size()) {
                const TagItem& item = items[pos];
                const qen::xdate itemDay = item.time.get_date();
                // The item belongs to a later group, so this bar is finished and the item is kept.
                if (QuoApi::GetFirstDateByType(P, itemDay) > start) break;
                // The item's group is not later and not this bar's, so no following bar can take
                // it either.
                if (!QuoApi::IsSameDateGroup(P, itemDay, day)) {
                    ++pos;
                    continue;
                }
                const int minute = TmkPos(m_symbol, item.time);
                // With c = 16 and 15-minute results, minute 47 of bar 2 goes to slot 2 * 16 + 47 /
                // 15 = 35. A time without a minute gets -1, which drops a point but not a mark.
                use(j, item, c > 1 ? (minute < 0 ? -1 : j * c + minute / minutes) : j);
                if (itemDay > day) break;
                ++pos;
            }
        }
    } else {
        // The first item of a result of a shorter period opens it and is not drawn.
        pos = 1;
        // Until one item has been used, items of another date than the bar are skipped, so older
        // days do not pile up on the first bar.
        bool used = false;
        for (int j = 0; j < m_barCount; ++j) {
            const qen::xdatetime& T = times[j];
            while (pos < items.size()) {
                const TagItem& item = items[pos];
                // A bar takes the items up to and including its own time; later ones wait.
                if (item.time > T) break;
                if (!used && item.time.get_date() != T.get_date()) {
                    ++pos;
                    continue;
                }
                const int barMinute = TmkPos(m_symbol, T), itemMinute = TmkPos(m_symbol, item.time);
                // The distance between bar and item needs both minutes; lacking one, x becomes -1
                // when c is above 1.
                const bool mapped = barMinute >= 0 && itemMinute >= 0;
                use(j, item, c > 1 ? (mapped ? (j + 1) * c - (barMinute - itemMinute) / minutes : -1) : j);
                used = true;
                ++pos;
            }
        }
    }
    // Appended, as SetTags calls this once per result and ClearTags has emptied the list before.
    m_tagPolylines.insert(m_tagPolylines.end(), lines.begin(), lines.end());
}
