/*
 * Each history read clears the object, loads the composite's whole computed K-line into m_combo,
 * folds it to the requested period, picks a stretch of bar positions and hands that to the base.
 * No load is reused by the next read, so a position that FindBar returns holds only within the
 * same call.
 */
#include "app/blocks/combo_tadata.h"

#include "app/blocks/combo_blocks.h"
#include "app/blocks/combo_records.h"
#include "base/bsearch.h"

#include <algorithm>

namespace {

constexpr uint16_t kDate = 102;

bool accepted_period(unsigned type) { return (type >= 101 && type <= 106) || (type >= 2000 && type <= 2999); }

}  // namespace

bool XComboTAData::Initialize()
{
    XTAData::Initialize();
    m_combo = qen::rs::recordset();
    m_loaded = m_total = 0;
    return true;
}

void XComboTAData::ReadSymbolInfo()
{
    block_info block;
    if (GetComboBlockOfSymbol(m_symbol, block)) {
        m_csName = block.name;
        m_bIndex = true;
        m_nPriceDigit = 2;
        m_nVolUnit = 100;
    }
    m_vDividend.clear();
}

bool XComboTAData::LoadComboHistory()
{
    if (!accepted_period(m_nType)) return false;
    // One look-up: a symbol that is no composite has no history to read either.
    if (!ReadComboHistory(m_symbol, m_combo)) {
        m_combo = qen::rs::recordset();
        return false;
    }
    // User periods stay daily; the fold's own result does not matter.
    if (m_nType != 101) CombineMultiHistoryRecordset(m_combo, m_nType);
    // Counted after the fold, which may leave fewer bars than there were days; the positions used
    // later refer to these bars.
    m_total = m_loaded = static_cast<int>(m_combo.get_reccount());
    m_nHisCount = m_total;
    return true;
}

bool XComboTAData::CopyToHistory(int from, int to)
{
    qen::rs::recordset stretch;
    if (from == 0 && to == m_total) {
        // All of it: the loaded copy is handed over rather than copied again (the next read
        // loads anew).
        stretch = std::move(m_combo);
        m_combo = qen::rs::recordset();
    } else if (!CopyRecordRange(m_combo, static_cast<uint32_t>(from), static_cast<uint32_t>(to - from), stretch)) {
        return false;
    }
    m_rsHistory = std::move(stretch);
    Resize(0);
    MakeHistoryRecordset(m_rsHistory);
    return true;
}

int XComboTAData::FindBar(const qen::xdate& date, bool lower) const
{
    const int field = m_combo.get_fieldinfo_pos(kDate);
    if (field < 0) return -1;
    qen::bsearch_recordset<qen::xdate> search(m_combo, field);
    return search.search(date, lower);
}

bool XComboTAData::ReadHistoryData(int count, int)
{
    Clear();
    if (!LoadComboHistory()) return false;
    // With 300 bars, a count of 500 is cut to 300 and takes all, 100 takes [200, 300), and zero or
    // less asks for an empty stretch.
    const int n = std::clamp(count, 0, m_total);
    return CopyToHistory(m_total - n, m_total);
}

bool XComboTAData::ReadHistoryDataByDate(const qen::xdate& from, const qen::xdate& to, int)
{
    Clear();
    if (!LoadComboHistory() || m_total == 0) return false;
    const int first = FindBar(from, true);
    // The first bar after the end date, so a bar on that date is included: for bars dated the 3rd,
    // 4th and 5th, asking from the 4th to the 4th gives [1, 2), one bar.
    const int end = FindBar(to, false);
    if (first < 0 || end < 0 || first >= end) return false;
    return CopyToHistory(first, end);
}

bool XComboTAData::ReadHistoryDataByDate(const qen::xdate& from, int)
{
    Clear();
    if (!LoadComboHistory() || m_total == 0) return false;
    const int first = FindBar(from, true);
    if (first < 0 || first >= m_total) return false;
    return CopyToHistory(first, m_total);
}

bool XComboTAData::ReadHistoryDataByDatePrev(const qen::xdate& date, int count, int)
{
    Clear();
    if (!LoadComboHistory() || m_total == 0) return false;
    const int at = FindBar(date, true);
    if (at < 0) return false;
    // Up to count bars before the date, then everything from it on: of 300 bars, position 120 with
    // count 50 gives [70, 300), and position 20 starts at 0.
    const int first = std::max(0, at - count);
    if (first >= m_total) return false;
    return CopyToHistory(first, m_total);
}

// By its own counts: the base's count follows the quote module, which holds nothing for a
// composite.
bool XComboTAData::IsFinished() { return m_loaded >= m_total; }
