#include "tools/quote-server/analysis_states.h"

#include <map>
#include <string>
#include <utility>

#include "platform/codec/dm_rec_info.h"
#include "tools/quote-server/record_builder.h"
#include "tools/quote-server/seeded_random.h"

namespace quote_server {

namespace {

constexpr uint16_t period_item = 23;
constexpr uint16_t first_breadth_item = 7000;
constexpr uint16_t last_breadth_item = 7024;
constexpr uint32_t breadth_ceiling = 500;

// One line per item: the screening and the two-period matrix read these states, so a state
// the server should offer more or less often is a one-line edit here.
const std::map<uint16_t, std::vector<int32_t>>& state_tables()
{
    static const std::map<uint16_t, std::vector<int32_t>> tables = {
        // 底, 顶, 向上 (2, -10), 向下 (-2, 10), 底形成, 顶形成, 强底形成, 强顶形成
        {6000, {-1, 1, 2, -2, -3, 3, -5, 5, -10, 10}},
        {6001, {0, 1, 2, 3, 5, 8}},
        {6002, {-1, 1, 2, -2, -3, 3, -5, 5, -10, 10}},
        {6003, {0, 1, 2, 3, 5, 8}},
        {6004, {-2, -1, 0, 1, 2}},
        // 下盘整, 上盘整, 一买, 一卖, 二买, 二卖, 三买, 三卖, either way
        {6008, {2, -2, 12, -12, 3, -3, 13, -13, 4, 14, 5, 15}},
        {6009, {2, -2, 12, -12, 3, -3, 13, -13, 4, 14, 5, 15}},
        {6010, {0, 1, 2, 3, 4}},
        {6011, {0, 1, 2, 3, 4}},
    };
    return tables;
}

// The figure that qualifies a formed state (6001 the rise of the fractal's bottom or top with
// 6000, 6003 the stroke's relay count with 6002): the screening asks for a formed state together
// with |figure| = 1 or >= 3, so a formed state draws its figure from values that meet either.
constexpr std::pair<uint16_t, uint16_t> qualified_states[] = {{6001, 6000}, {6003, 6002}};
const std::vector<int32_t> formed_figures = {1, 3, 5};

bool formed(int32_t state) { return state == 3 || state == -3; }

int32_t draw_value(uint64_t seed, const std::string& name, uint16_t item, const std::vector<int32_t>& from)
{
    seeded_random draw(seed, name + std::to_string(item));
    return from[draw.below(static_cast<uint32_t>(from.size()))];
}

}  // namespace

const std::vector<uint16_t>& analysis_periods()
{
    static const std::vector<uint16_t> periods = {2, 3, 4, 5, 101, 102};
    return periods;
}

const std::vector<int32_t>& allowed_analysis_values(uint16_t item)
{
    static const std::vector<int32_t> none;
    const auto& tables = state_tables();
    const auto it = tables.find(item);
    return it == tables.end() ? none : it->second;
}

qen::rs::recordset analysis_record(uint64_t seed, const symbol_info& symbol, uint16_t period, const qen::xdate& day,
                                   const dm_rec_info& fields)
{
    qen::rs::recordset rs = blank_records(fields, 1);
    put_number(rs, 0, period_item, period);
    const std::string name = "analysis " + std::to_string(symbol.market) + symbol.code + " " + std::to_string(period) +
                             " " + day.tostr() + " ";
    // A generator per item: adding an item to a market's list changes no other item's value.
    for (int i = 0; i < fields.fieldinfo_count(); ++i) {
        const uint16_t item = fields.get_fieldinfo()[i].itemno;
        const auto& allowed = allowed_analysis_values(item);
        if (!allowed.empty()) {
            const std::vector<int32_t>* from = &allowed;
            for (const auto& [figure, state] : qualified_states)
                if (item == figure && formed(draw_value(seed, name, state, allowed_analysis_values(state))))
                    from = &formed_figures;
            put_number(rs, 0, item, draw_value(seed, name, item, *from));
        } else if (item >= first_breadth_item && item <= last_breadth_item) {
            seeded_random draw(seed, name + std::to_string(item));
            put_number(rs, 0, item, draw.below(breadth_ceiling));
        }
    }
    return rs;
}

}  // namespace quote_server
