// Item numbers beyond the codec catalogue, and the type of every item number.
//
// Numbers below 30000 are the codec catalogue's. From 30000 to 40000 the process hands out
// dynamic numbers in order of first registration: analysis (TA) items taken at a period,
// cloud values and cloud index counts named by text, and expressions. 40001 to 40018 are the
// extended items and 46000 to 47999 the user-TA items; a fixed set of both is registered when
// the library loads. Every function here may be called from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "base/dmresult.h"
#include "base/symbol_info.h"

namespace qen::rs {
class field;
}

// Kinds of item number (ItemNoTypeInfo_t::vtype).
namespace item_kind {
constexpr uint8_t undefined = 0;
constexpr uint8_t standard = 1;  // a catalogue, extended or user-TA item
constexpr uint8_t ta = 2;        // a catalogue item taken at a period
constexpr uint8_t cloud_value = 3;
constexpr uint8_t cloud_index_count = 4;
constexpr uint8_t expression = 5;
}  // namespace item_kind

// Bounds of the number ranges.
namespace item_range {
constexpr uint16_t first_dynamic = 30000;
constexpr uint16_t last_dynamic = 40000;
constexpr uint16_t industry_name = 40001;     // name of the symbol's block in "QEN行业"
constexpr uint16_t industry_name_l2 = 40002;  // name of its level-2 block in "申万行业"
constexpr uint16_t first_user_ta = 46000;
constexpr uint16_t last_user_ta = 47999;
}  // namespace item_range

// The type record of one item number.
struct ItemNoTypeInfo_t {
    uint8_t data_type = 0;  // record-set field type code
    uint8_t data_size = 0;  // byte width of a value
    uint8_t vtype = 0;      // item_kind
    uint16_t id = 0;        // a TA item: the catalogue item it derives from
    std::string name;       // a cloud item: its name; an expression: its text (code page 936)
    uint16_t sub_id = 0;    // a TA item: its period type; a cloud item: its type
};

// Registration: the number of the record's key, made on first use; 0 when the dynamic range is
// used up. A TA item of an item the catalogue lacks is that item's own number, unregistered.
unsigned short CreateTADynaItemNo(unsigned short item, unsigned short period_type);
unsigned short CreateCValueDynaItemNo(const std::string& name, unsigned short sub_id);
unsigned short CreateCIndexCountDynaItemNo(const std::string& name, unsigned short sub_id);
unsigned short CreateExpressionDynaItemNo(const std::string& expression);

// Type queries. The record is reset first; false for a number neither the catalogue nor the
// registry knows. The short form writes its two outputs only on success.
bool GetItemNoTypeInfo(unsigned short item, ItemNoTypeInfo_t& info);
bool GetItemNoTypeInfo(const unsigned short& item, unsigned char& data_type, unsigned char& data_size);
// 1 for every number below 30000 (the catalogue is not asked); above, the registered kind or 0.
unsigned char GetItemNoTypeVType(unsigned short item);
bool ItemNoIsUndefine(unsigned short item);
bool ItemNoIsDefault(unsigned short item);
bool ItemNoIsTAItemNo(unsigned short item);
bool ItemNoIsCValue(unsigned short item);
bool ItemNoIsCIndexCount(unsigned short item);
bool ItemNoIsExpression(unsigned short item);

// User-TA item numbers: 40000 + (TA id / 1000) x 1000 + (TA id mod 100) x 10 + the period's
// slot (periods 2, 3, 4, 5, 101, 102 take slots 1 to 6, any other none).
bool ItemNoIsUserTA(unsigned short item);  // 46000 and above
// False (TA id = the item, period 0) outside 46000 to 47999.
bool GetUserTAItemNoInfo(unsigned short item, unsigned short& ta_id, unsigned short& period_type);
// 0 for a TA id outside 6000 to 7999.
unsigned short GetUserTAItemNo(unsigned short ta_id, const unsigned short& period_type);
// +1, -1 or 0: the side on which a TA signal value is shown.
int GetTAItemNoValueDir(unsigned short ta_id, int value);

// The extended text items: 40001 the symbol's block in "QEN行业", 40002 its level-2 block in
// "申万行业", an empty text when it has none. 100 for an empty symbol, 103 for other items.
dmresult_t GetXItemNoRecordField(const symbol_info& symbol, unsigned short item, qen::rs::field& out);
