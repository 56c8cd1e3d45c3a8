// For a list of symbols, the current values of two chosen items and of the change ratio (item
// 202) from each symbol's live record: one point per symbol for a scatter chart.
#pragma once

#include <cstdint>
#include <vector>

#include "base/symbol_info.h"

struct xstar_point_t {
    symbol_info symbol;
    double x = 0;             // the first item's value
    double y = 0;             // the second item's value
    double change_ratio = 0;  // item 202
};

class XStarData {
public:
    XStarData() = default;
    XStarData(const XStarData&) = default;
    XStarData& operator=(const XStarData&) = default;
    virtual ~XStarData() = default;

    void SetItemNo(unsigned short x_item, unsigned short y_item);
    void GetItemNo(unsigned short& x_item, unsigned short& y_item) const;
    void SetSymbols(const std::vector<symbol_info>& symbols);
    void Clear();
    // One point per symbol, in order, after asking the server for fresh live records (not
    // waited for); a symbol without a live record gives a point of zeros. False without
    // symbols, or at a live record set without records or fields (the points so far stay).
    bool ReadMemoryData();
    void OnInit() {}
    bool ReadStarData(int, bool) { return true; }

    std::vector<xstar_point_t> m_vPoints;
    std::vector<symbol_info> m_vSymbols;
    uint16_t m_nItemX = 0;
    uint16_t m_nItemY = 0;
};
