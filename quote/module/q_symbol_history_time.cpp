// Bar groups of the minute history types, by the symbol's minute positions.
#include "quote/module/q_symbol.h"
#include "quote/series/q_history.h"

using qen::xtime;

bool q_symbol::is_same_time_group(uint16_t history_type, const qen::xdatetime& a, const qen::xdatetime& b) const
{
    // Bars of different dates never share a group, even when their positions would match. Equal
    // times are settled next, before any position is looked up.
    if (a.get_date() != b.get_date())
        return false;
    if (a.get_time() == b.get_time())
        return true;
    const int p1 = get_min_pos_by_trade_time(a.get_time());
    const int p2 = get_min_pos_by_trade_time(b.get_time());
    int factor = 0;
    uint16_t base = 0;
    // Without a usable factor the positions must be equal. With factor 5, positions 5 and 9 both
    // divide to 1 and match, while 10 gives 2.
    if (!q_history::get_real_type(history_type, factor, base))
        factor = 0;
    return factor == 0 ? p1 == p2 : p1 / factor == p2 / factor;
}

xtime q_symbol::get_history_first_time(uint16_t history_type, const xtime& time) const
{
    int start = 0;
    if ((history_type >= 1 && history_type <= 6) || (history_type >= 1000 && history_type <= 1999)) {
        const int minutes = q_history::get_minbase_of_type(history_type);
        const int pos = get_tmk_pos_by_time(time);
        // Rounds down to the group's first position: 15 minutes and position 37 give 15 * 2 = 30.
        // Other types keep position 0.
        start = minutes > 0 ? minutes * (pos / minutes) : 0;
    }
    return get_tmk_time_by_pos(start);
}
