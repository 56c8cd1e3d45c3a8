// Ex-rights price adjustment: dividends, bonus shares and rights issues make a price drop on
// the ex-rights date; history is read as stored, adjusted backward (earlier prices brought to
// the level after the events) or adjusted forward (later prices raised to the level before
// them). The arithmetic is kept in single precision, as the stored prices are.
#pragma once

#include <cstdint>
#include <vector>

#include "base/xdate.h"

namespace qen::rs {
class recordset;
}

// One ex-rights event, 28 bytes.
#pragma pack(push, 1)
struct XdrRecord {
    qen::xdate date;
    float cash = 0;          // cash per share
    float bonus = 0;         // bonus shares per share
    float rights = 0;        // rights shares per share; for funds the split ratio minus 1
    float rights_price = 0;  // price of one rights share
    float cash_extra = 0;    // taken off like cash
    float ratio_extra = 0;   // added to the bonus and rights ratios
};
#pragma pack(pop)
static_assert(sizeof(XdrRecord) == 28);
using XdrData = XdrRecord;

// The adjustment a history read asks for: 0 as stored, 1 backward to the reference date,
// 2 forward; any other mode acts as 0.
struct DividenMode {
    uint8_t mode = 0;
    qen::xdate date;
};

using xdr_list = std::vector<XdrRecord>;  // ascending by date

// Single prices at date `date`.
float div_backward(const qen::xdate& date, float price, const xdr_list& events);
float div_forward(const qen::xdate& date, float price, const xdr_list& events);
float undiv_backward(const qen::xdate& date, float price, const xdr_list& events);
float undiv_forward(const qen::xdate& date, float price, const xdr_list& events);
// One event's backward step: a price before the event to the level after it.
float div_backward_step(const XdrRecord& event, float price);

// Bars (items 102 date, 104 open, 105 close, 107 high, 108 low) adjusted in place.
void div_backward(qen::rs::recordset& bars, const xdr_list& events);
void div_forward(qen::rs::recordset& bars, const xdr_list& events);
// Week and month bars are stored at the level of their last day: their open and extremes are
// brought back to what was traded (items 1001 to 1003 carry what that needs).
void undiv_from_multi_day(qen::rs::recordset& bars, int pos, const xdr_list& events);
void undiv_from_multi_day(qen::rs::recordset& bars, const xdr_list& events);
