/*
 * Turns cloud screening conditions into display text, merges picked conditions into a list and
 * classes a range of symbols, working from two fixed tables. A condition belongs to a catalogue
 * row when item, code and value agree; its type selects the period and plays no part in the row
 * match. Both tables are function-local statics, so they are built on first use and the returned
 * references stay valid afterwards.
 */
#include "app/alerts/yun_sel_catalogue.h"

const std::vector<YunSelCatalogueRow>& YunSelCatalogue()
{
    // CYunSelCondDlg stores indexes into this vector as list item data, and YunSelConditionText
    // returns the first matching row, so item, op and value together must stay unique.
    static const std::vector<YunSelCatalogueRow> rows = {
        {L"分笔 底形成", 6002, 0, -35},
        {L"分笔 强势底形成", 6002, 0, -5},
        {L"分笔 向上延续", 6002, 0, -20},
        {L"分笔 顶形成", 6002, 0, 35},
        {L"分笔 强势顶形成", 6002, 0, 5},
        {L"分笔 向下延续", 6002, 0, 20},
        {L"分笔 底形成且中继数大于等于3", 6002, 2, -303},
        {L"分笔 顶形成且中继数大于等于3", 6002, 2, 303},
        {L"动力区间 动力底", 6004, 0, -1},
        {L"动力区间 底背离", 6004, 0, -2},
        {L"动力区间 动力顶", 6004, 0, 1},
        {L"动力区间 顶背离", 6004, 0, 2},
        {L"分型笔 底形成", 6000, 0, -35},
        {L"分型笔 强势底形成", 6000, 0, -5},
        {L"分型笔 向上延续", 6000, 0, -20},
        {L"分型笔 顶形成", 6000, 0, 35},
        {L"分型笔 强势顶形成", 6000, 0, 5},
        {L"分型笔 向下延续", 6000, 0, 20},
        {L"分型笔 底形成且底部抬高", 6000, 0, -301},
        {L"分型笔 顶形成且顶部降低", 6000, 0, 301},
        {L"笔中枢走势 向上", 6008, 0, -1},
        {L"笔中枢走势 向下", 6008, 0, 1},
        {L"笔中枢走势 上盘整", 6008, 0, -2},
        {L"笔中枢走势 一买", 6008, 0, -3},
        {L"笔中枢走势 二买", 6008, 0, -4},
        {L"笔中枢走势 三买", 6008, 0, -5},
        {L"笔中枢走势 一或二或三买", 6008, 0, -6},
        {L"笔中枢走势 下盘整", 6008, 0, 2},
        {L"笔中枢走势 一卖", 6008, 0, 3},
        {L"笔中枢走势 二卖", 6008, 0, 4},
        {L"笔中枢走势 三卖", 6008, 0, 5},
        {L"笔中枢走势 一或二或三卖", 6008, 0, 6},
        {L"笔中枢走势 同向标准中枢数不少于2", 6010, 2, 2},
        {L"分型笔中枢走势 向上", 6009, 0, -1},
        {L"分型笔中枢走势 向下", 6009, 0, 1},
        {L"分型笔中枢走势 上盘整", 6009, 0, -2},
        {L"分型笔中枢走势 一买", 6009, 0, -3},
        {L"分型笔中枢走势 二买", 6009, 0, -4},
        {L"分型笔中枢走势 三买", 6009, 0, -5},
        {L"分型笔中枢走势 一或二或三买", 6009, 0, -6},
        {L"分型笔中枢走势 下盘整", 6009, 0, 2},
        {L"分型笔中枢走势 一卖", 6009, 0, 3},
        {L"分型笔中枢走势 二卖", 6009, 0, 4},
        {L"分型笔中枢走势 三卖", 6009, 0, 5},
        {L"分型笔中枢走势 一或二或三卖", 6009, 0, 6},
        {L"分型笔中枢走势 同向标准中枢数不少于2", 6011, 2, 2},
    };
    return rows;
}

const std::vector<YunSelPeriod>& YunSelPeriods()
{
    static const std::vector<YunSelPeriod> periods = {
        {2, L"5分钟"}, {3, L"15分钟"}, {4, L"30分钟"}, {5, L"60分钟"}, {101, L"日"}, {102, L"周"},
    };
    return periods;
}

bool SameCondition(const taselect_t& a, const taselect_t& b)
{
    return a.item == b.item && a.type == b.type && a.code == b.code && a.value == b.value;
}

// A type that matches no period leaves the period text empty, but the row is still found. Item
// 6002, code 0, value -5 and type 101 give "分笔 强势底形成 -- 日线".
std::wstring YunSelConditionText(const taselect_t& condition)
{
    const wchar_t* period = L"";
    for (const YunSelPeriod& p : YunSelPeriods())
        if (p.code == condition.type) period = p.label;
    for (const YunSelCatalogueRow& row : YunSelCatalogue())
        if (row.item == condition.item && row.op == condition.code && row.value == condition.value)
            return std::wstring(row.label) + L" -- " + period + L"线";
    return L"未知条件";
}

int AddYunSelConditions(std::vector<taselect_t>& into, const std::vector<taselect_t>& picked)
{
    int added = 0;
    // The list grows during the loop, so a condition that picked holds twice is appended once. The
    // two vectors must be different objects, because push_back may move the elements being walked.
    for (const taselect_t& c : picked) {
        bool listed = false;
        for (const taselect_t& held : into) listed = listed || SameCondition(held, c);
        if (listed) continue;
        into.push_back(c);
        ++added;
    }
    return added;
}

uint8_t YunSelMarketClass(uint8_t market)
{
    switch (market) {
    case 1: case 2: case 3: case 4: case 10: return 1;
    case 5: case 6: case 7: case 8: case 9: case 11: return 2;
    case 16: return 3;
    default: return 0;
    }
}

int YunSelRequestClass(const std::vector<symbol_info>& range)
{
    // An empty range gives 0, the same as a range of unclassed markets. Markets 1 and 10 give 1; 1
    // and 5 give -1, and so do 1 and 12, because the unclassed 12 counts as class 0.
    if (range.empty()) return 0;
    const uint8_t first = YunSelMarketClass(range.front().market);
    for (const symbol_info& s : range)
        if (YunSelMarketClass(s.market) != first) return -1;
    return first;
}
