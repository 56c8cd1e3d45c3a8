/*
 * Builds scatter points from live records. SetItemNo and SetSymbols choose what to read;
 * ReadMemoryData then requests fresh records, reads what is held for each symbol and rebuilds
 * m_vPoints from nothing.
 */
#include "data/xstardata.h"

#include "data/record_fields.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"

namespace {

constexpr uint16_t change_ratio_item = 202;

double number_at(const qen::rs::recordset& rs, int field)
{
    return ketsu::value_as<double>(rs.get_field(0, field));
}

}  // namespace

void XStarData::SetItemNo(unsigned short x_item, unsigned short y_item)
{
    m_nItemX = x_item;
    m_nItemY = y_item;
}

void XStarData::GetItemNo(unsigned short& x_item, unsigned short& y_item) const
{
    x_item = m_nItemX;
    y_item = m_nItemY;
}

void XStarData::SetSymbols(const std::vector<symbol_info>& symbols) { m_vSymbols = symbols; }

void XStarData::Clear() { m_vPoints.clear(); }

bool XStarData::ReadMemoryData()
{
    m_vPoints.clear();
    std::vector<uint16_t> items{m_nItemX, m_nItemY};
    // The ratio is added only when neither axis already asks for it, so its field is 0, 1 or 2:
    // with x = 202 the list has two items and the ratio is field 0.
    if (m_nItemX != change_ratio_item && m_nItemY != change_ratio_item)
        items.push_back(change_ratio_item);
    if (m_vSymbols.empty())
        return false;
    NetApi::ReqeustActMemory(m_vSymbols, items);
    // The live record set carries its fields in the order of the item list.
    const int ratio_field = m_nItemX == change_ratio_item ? 0 : (m_nItemY == change_ratio_item ? 1 : 2);
    m_vPoints.reserve(m_vSymbols.size());
    for (const symbol_info& symbol : m_vSymbols) {
        xstar_point_t point;
        point.symbol = symbol;
        qen::rs::recordset live;
        // A failed read still adds a point with zero values, which keeps point i matched to symbol
        // i.
        if (QuoApi::GetMemoryRecordsetByItemno(live, symbol, items) == 0) {
            if (!ketsu::has_records(live))
                return false;
            point.x = number_at(live, 0);
            point.y = number_at(live, 1);
            point.change_ratio = number_at(live, ratio_field);
        }
        m_vPoints.push_back(point);
    }
    return true;
}
