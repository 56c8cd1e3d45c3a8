#include "platform/codec/item_catalogue.h"

#include <algorithm>
#include <array>

namespace {

// Record-set field type codes.
constexpr unsigned char I8 = 1, U8 = 2, I16 = 3, U16 = 4, I32 = 5, U32 = 6, F32 = 9, F64 = 11,
                        DATE = 12, TIME = 13, TEXT = 15;

struct item_range {
    unsigned short first;
    unsigned short last;
    unsigned char type;
    unsigned char width;
};

// Ascending, non-overlapping. Texts are 8-bit (code page 936) with a terminating zero, so a
// text of width w holds w - 1 bytes.
constexpr std::array catalogue{
    // Symbol and section identity (symbol table, section table, snapshot heads).
    item_range{1, 1, U8, 1},       // market id
    item_range{2, 2, TEXT, 16},    // symbol code
    item_range{3, 3, TEXT, 32},    // symbol name
    item_range{4, 4, U16, 2},      // section id, market in the high byte
    item_range{5, 5, TEXT, 32},    // section name
    item_range{6, 6, U8, 1},       // price digits
    item_range{10, 10, U32, 4},    // minute position of a minute record
    item_range{11, 11, U16, 2},    // volume unit
    item_range{12, 12, U8, 1},     // auction flag of a section
    item_range{13, 13, U8, 1},     // symbol status byte
    item_range{14, 14, TEXT, 32},  // symbol code, long form
    item_range{15, 15, TEXT, 64},  // symbol name, long form
    item_range{16, 16, TEXT, 16},  // section abbreviation
    item_range{18, 18, I32, 4},    // id of the section whose trading times a section takes
    item_range{19, 19, TEXT, 16},  // main symbol code of a section
    item_range{21, 21, TIME, 4},   // day open time of a section
    item_range{22, 22, TEXT, 16},  // pinyin initials of the name

    // Analysis snapshot and signal records.
    item_range{23, 23, U16, 2},  // analysis type of the record
    item_range{24, 24, U16, 2},  // signal type
    item_range{25, 25, U16, 2},  // signal code; 0x8000 marks the bottom or buy side

    // Block rankings.
    item_range{27, 27, F32, 4},  // ranking value
    item_range{29, 30, U32, 4},  // rank of a symbol, count of its category

    // Real-time snapshot: time, date and prices.
    item_range{101, 101, TIME, 4},   // snapshot or bar time
    item_range{102, 102, DATE, 4},   // trade date or bar date
    item_range{103, 108, F32, 4},    // latest, open, close, previous close, high, low
    item_range{111, 112, F32, 4},    // call-auction prices
    item_range{131, 140, F32, 4},    // order book levels (bid and ask sides)
    item_range{191, 192, F32, 4},    // upper and lower price bounds
    item_range{195, 196, F32, 4},    // 195 carried for charts; 196 high-low range in percent
    item_range{198, 199, U8, 1},     // trade side code, price bound code
    item_range{200, 204, F32, 4},    // previous latest price, change, change %, turnover %, settlement
    item_range{211, 211, F32, 4},    // total volume
    item_range{212, 212, F64, 8},    // total volume, double precision
    item_range{213, 214, F32, 4},    // volume of the last merge, total amount
    item_range{216, 216, F64, 8},    // total amount, double precision
    item_range{221, 221, F32, 4},    // average volume base of the day
    item_range{224, 229, F32, 4},    // per-unit averages, amount of the last merge, divisor base, index value
    item_range{230, 232, U32, 4},    // advancing, declining, unchanged member counts
    item_range{238, 241, F32, 4},    // bid and ask sums; 240 and 241 form item 350
    item_range{250, 257, F32, 4},    // order imbalance, volume ratio, index averages, tradable shares
    item_range{259, 259, F32, 4},    // total shares
    item_range{265, 265, F32, 4},    // figure of the report period
    item_range{270, 270, U8, 1},     // report period (1 to 4 quarters)
    item_range{276, 276, F32, 4},    // figure named by the item catalogue files
    item_range{289, 289, F32, 4},    // auction volume
    item_range{319, 321, F32, 4},    // share base, previous settlement, settlement
    item_range{322, 324, F64, 8},    // previous open interest, open interest, its change
    item_range{336, 336, F64, 8},    // open-interest change of the last merge
    item_range{337, 337, U8, 1},     // open-interest trade code
    item_range{340, 341, F32, 4},    // reference price and change against it
    item_range{348, 350, F32, 4},    // figure base, market value, ratio of items 240 and 241

    // History bars.
    item_range{1000, 1000, I32, 4},   // number of day bars joined into an N-day bar
    item_range{1001, 1002, F32, 4},   // unadjusted high and low minus the stored ones
    item_range{1003, 1003, DATE, 4},  // first day of a multi-day bar

    // Computed snapshot items of the stock markets.
    item_range{1106, 1108, F32, 4},  // 1108 = 1106 - 1107
    item_range{1123, 1124, F32, 4},  // tradable market value, 1108 against it
    item_range{1129, 1130, F32, 4},  // values against the share base of item 319

    // Block ranking keys.
    item_range{2051, 2051, I32, 4},  // a block ranking key counted in whole numbers

    // Analysis snapshot (fractals, strokes, trends, centres).
    item_range{6000, 6004, I8, 1},   // fractal state and move, stroke state and relay, momentum
    item_range{6008, 6009, I8, 1},   // stroke trend state, fractal-stroke trend state
    item_range{6010, 6011, I16, 2},  // stroke centre count, fractal-stroke centre count

    // Analysis history.
    item_range{7000, 7024, U16, 2},  // counts and index figures, read as unsigned 16-bit
    item_range{7025, 7028, F32, 4},  // percentages derived from them
};

constexpr bool ascending_and_disjoint() {
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (catalogue[i].first > catalogue[i].last) return false;
        if (i > 0 && catalogue[i - 1].last >= catalogue[i].first) return false;
    }
    return true;
}
static_assert(ascending_and_disjoint(), "catalogue ranges must be ascending and disjoint");

}  // namespace

bool dm_get_itemno_type_info(unsigned short item, unsigned char& type, unsigned char& width) {
    auto it = std::lower_bound(catalogue.begin(), catalogue.end(), item,
                               [](const item_range& r, unsigned short n) { return r.last < n; });
    if (it == catalogue.end() || item < it->first) return false;
    type = it->type;
    width = it->width;
    return true;
}
