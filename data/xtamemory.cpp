/*
 * Reads one symbol's quote record from the quote module and spreads its fields over plain members
 * by item number. The read without a record set hands a temporary one to the other overload, which
 * does the work. The symbol must be set beforehand, and the old values are wiped only once a new
 * record is in hand.
 */
#include "data/xtamemory.h"

#include <vector>

#include "data/ta_period.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"

namespace {

// The items asked for, in this order; 251 is not among them.
const std::vector<uint16_t>& snapshot_items()
{
    // The order does not matter to ReadMemoryData, which matches fields by item number; a new case
    // there also needs its item here to be asked for.
    static const std::vector<uint16_t> items = {106, 320, 103, 104, 107, 108, 216, 212, 111, 112, 131, 132,
                                                257, 201, 202, 196, 213, 203, 225, 240, 241, 253, 230, 231};
    return items;
}

}  // namespace

void XTAMemory::Clear()
{
    // Assigning a fresh object resets the members through their initializers, so a new member
    // needs one but no line here. The symbol is carried across by hand.
    const symbol_info symbol = m_symbol;
    *this = XTAMemory();
    m_symbol = symbol;
}

bool XTAMemory::ReadMemoryData(int mode)
{
    qen::rs::recordset rs;
    return ReadMemoryData(mode, rs);
}

bool XTAMemory::ReadMemoryData(int mode, qen::rs::recordset& rs)
{
    if (mode != 0)
        NetApi::ReqeustActMemory(m_symbol);
    // A record set laid out once is filled again: the read by items lays it out and fills it.
    const dmresult_t read = rs.get_fieldcount() > 0 ? QuoApi::GetMemoryRecordset(rs, m_symbol)
                                                    : QuoApi::GetMemoryRecordsetByItemno(rs, m_symbol, snapshot_items());
    if (read >= 100 || !rs.is_valid() || rs.get_reccount() == 0)
        return false;
    Clear();
    const bool futures = ta_period::is_futures_market(m_symbol.market);
    for (int f = 0; f < rs.get_fieldcount(); ++f) {
        const qen::rs::field value = rs.get_field(0, f);
        double v = 0;
        value.get(v);
        switch (rs.get_fieldinfo(f)->itemno) {
        // Both 106 and 320 are asked for, and the market decides which one becomes the previous
        // close, so the one met later cannot overwrite it.
        case 106:
            if (!futures)
                m_dPreClose = v;
            break;
        case 320:
            if (futures)
                m_dPreClose = v;
            break;
        case 103: m_dPrice = v; break;
        case 104: m_dOpen = v; break;
        case 107: m_dHigh = v; break;
        case 108: m_dLow = v; break;
        case 216: m_dAmount = v; break;
        case 212: m_dVolume = v; break;
        case 111: m_dItem111 = v; break;
        case 112: m_dItem112 = v; break;
        case 131: m_dItem131 = v; break;
        case 132: m_dItem132 = v; break;
        case 257: m_dAllvo = v; break;
        case 201: m_dChange = v; break;
        case 202: m_dChangeRatio = v; break;
        case 196: m_dAmplitude = v; break;
        case 213: m_dItem213 = v; break;
        case 203: m_dTurnover = v; break;
        case 251: m_dItem251 = v; break;
        case 225: m_dItem225 = v; break;
        case 240: m_dItem240 = v; break;
        case 241: m_dItem241 = v; break;
        case 253: m_dItem253 = v; break;
        // The counts are read straight from the field into their integer members, not by way of
        // the double.
        case 230: value.get(m_nUpCount); break;
        case 231: value.get(m_nDnCount); break;
        default: break;
        }
    }
    return true;
}
