// Block rankings: the top lists of a block category and the rankings of one symbol's blocks,
// kept in the module's one ranking store.
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/series/q_ranking.h"

namespace {

// Market whose trade date counts as today for rankings of every category.
constexpr uint8_t trade_date_market = 2;
// Returned when a symbol's answer has no categories, no valid recordset, or different numbers of
// categories and rows.
constexpr dmresult_t categories_do_not_match = 119;

}  // namespace

bool q_module::get_ranking(std::shared_ptr<q_ranking>& out)
{
    // Held over both the test and the creation, so that two first callers cannot each make a store
    // and lose what one of them put in.
    qen::lock::scoped_lock guard(m_ranking_lock);
    if (!m_ranking)
        m_ranking = std::make_shared<q_ranking>(this);
    out = m_ranking;
    return true;
}

dmresult_t q_module::request_get_block_ranking_top(get_block_ranking_top_request_pkt2& req)
{
    qen::xdate today;
    // Without a trade date it cannot be told whether the asked day is over, so the request fails
    // before the store is looked at.
    if (!q_result::succeeded(get_market_trade_date(today, trade_date_market)))
        return q_result::failed;
    if (req.date == today)
        return q_result::done;  // today's ranking still moves
    std::shared_ptr<q_ranking> ranking;
    get_ranking(ranking);
    qen::rs::recordset held;
    // A held list counts only when it has at least the asked number of rows: with 30 rows held, a
    // request for 20 gives local_suffices and one for 50 gives done.
    if (ranking->get_top_list(held, req.category, req.item, req.date, req.count, req.order != 0) &&
        held.get_reccount() >= req.count)
        return q_result::local_suffices;
    return q_result::done;
}

dmresult_t q_module::recv_get_block_ranking_top_recovery(const get_block_ranking_top_response_pkt2& resp)
{
    std::shared_ptr<q_ranking> ranking;
    get_ranking(ranking);
    ranking->put_top_list(resp.rs, resp.category, resp.item, resp.date, resp.order != 0);
    // Built after the store has the list, so that a handler which reads back on this event does
    // not come before the data. It gets the key and the count, not the rows.
    auto event = std::make_shared<dm_evt_block_ranking_top_recovery>();
    event->category = resp.category;
    event->item = resp.item;
    event->date = resp.date;
    event->count = static_cast<uint32_t>(resp.count);
    event->flag = resp.order;
    push_event(event);
    return q_result::done;
}

dmresult_t q_module::recv_get_symbol_block_ranking_recovery(const get_symbol_block_ranking_response_pkt2& resp)
{
    // Row i belongs to category i, so three categories with two rows are refused with 119 before
    // anything is stored.
    if (resp.categories.empty() || !resp.rs.is_valid() || resp.categories.size() != resp.rs.get_reccount())
        return categories_do_not_match;
    // The columns are found by field id, not by a fixed place; a negative position means that the
    // field is absent.
    const int index29 = resp.rs.get_fieldinfo_pos(29);
    const int index30 = resp.rs.get_fieldinfo_pos(30);
    if (index29 < 0 || index30 < 0)
        return q_result::missing_items;
    std::shared_ptr<q_ranking> ranking;
    get_ranking(ranking);
    for (size_t i = 0; i < resp.categories.size(); ++i) {
        // Declared inside the loop, so no row starts with the values of the row before.
        unsigned int value29 = 0, value30 = 0;
        resp.rs.get_field(static_cast<int>(i), index29).get(value29);
        resp.rs.get_field(static_cast<int>(i), index30).get(value30);
        ranking->put_symbol_ranking(resp.categories[i], resp.item, resp.date, resp.sym, value29, value30);
    }
    auto event = std::make_shared<dm_evt_symbol_block_ranking_recovery>();
    event->symbol = resp.sym;
    event->categories = resp.categories;
    event->item = resp.item;
    event->date = resp.date;
    push_event(event);
    return q_result::done;
}

dmresult_t q_module::get_block_ranking_top_recordset(qen::rs::recordset& out, const std::string& category,
                                                     uint16_t item, const qen::xdate& date, uint32_t count,
                                                     uint8_t flag)
{
    std::shared_ptr<q_ranking> ranking;
    get_ranking(ranking);
    // The flag becomes a bool just as the order does when a list is stored; both must stay alike
    // for the lookup to meet the stored key.
    return ranking->get_top_list(out, category, item, date, count, flag != 0) ? q_result::done : q_result::not_found;
}

dmresult_t q_module::get_symbol_block_ranking(const symbol_info& symbol, const std::string& category, uint16_t item,
                                              const qen::xdate& date, uint32_t& value29, uint32_t& value30)
{
    std::shared_ptr<q_ranking> ranking;
    get_ranking(ranking);
    return ranking->get_symbol_ranking(category, item, date, symbol, value29, value30) ? q_result::done
                                                                                        : q_result::not_found;
}
