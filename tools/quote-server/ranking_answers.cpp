// Block rankings, worked out by the server itself from the generated blocks: today's from the
// members' walks, an earlier day's from their generated day bars. Rankings of the market
// segments, by an item of today's snapshots as the quote module reads it.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "tools/quote-server/block_ranking.h"
#include "tools/quote-server/local_clock.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/parallel_jobs.h"
#include "tools/quote-server/present_snapshot.h"
#include "tools/quote-server/record_builder.h"
#include "tools/quote-server/segment_ranking.h"
#include "tools/quote-server/server_impl.h"

namespace quote_server {

namespace {

constexpr uint16_t item_market = 1, item_code = 2, item_value = 27, item_rank = 29, item_total = 30;

// The members' moves on a day: today's from the walks, an earlier weekday's from the day bars
// (against the day before, the first day against its open); unknown for any other day.
member_change changes_on(quote_server::impl& d, const qen::xdate& day)
{
    const qen::xdate today = local_date();
    if (day.isempty() || day == today)
        return [&d](const symbol_info& member) -> std::optional<day_move> { return d.pushes->today_move(member); };
    return [&d, day](const symbol_info& member) -> std::optional<day_move> {
        const auto at = d.model->position_of(member, day);
        if (!at)
            return std::nullopt;
        const bar_series bars = d.model->day_bars(member);
        const size_t i = *at;
        if (i >= bars.size())
            return std::nullopt;
        const double base = i > 0 ? bars[i - 1].close : bars[i].open;
        return move_of(base, bars[i].close, day_band(base, d.model->limit(member), d.model->tick(member)));
    };
}

// The items a segment is ranked by.
bool segment_item(uint16_t item)
{
    static const uint16_t items[] = {202, 341, 250, 196, 251, 216, 203};
    return std::find(std::begin(items), std::end(items), item) != std::end(items);
}

// The symbol's snapshot in the state given, as the latest ranking made it when the state is
// the same.
std::shared_ptr<const present_snapshot> ranked_snapshot(quote_server::impl& d, const symbol_info& symbol,
                                                        q_symbol& found, const present_state& now)
{
    auto& stripe = d.ranked_snapshots[std::hash<std::string>()(symbol.code) % d.ranked_snapshots.size()];
    {
        std::lock_guard guard(stripe.mutex);
        if (const auto it = stripe.snapshots.find(symbol); it != stripe.snapshots.end() && it->second.first == now)
            return it->second.second;
    }
    auto made = std::make_shared<const present_snapshot>(found, now);
    std::lock_guard guard(stripe.mutex);
    stripe.snapshots[symbol] = {now, made};
    return made;
}

// The item of the symbol's snapshot at the trading clock, computed items included; nothing
// when the snapshot does not give it. Read from the symbol's present state, not from a replay
// of its day into the stores: a ranking reads the whole market at once.
std::optional<double> snapshot_value(quote_server::impl& d, const symbol_info& symbol, uint16_t item)
{
    const auto found = d.module.find_symbol(symbol);
    if (!found)
        return std::nullopt;
    // None: the store, which the pushes keep up, shows the symbol as its clients see it.
    if (const auto now = d.pushes->present(symbol))
        return ranked_snapshot(d, symbol, *found, *now)->item(item);
    return present_snapshot(*found, present_state()).item(item);
}

// A ranking, strongest first, with what tells a symbol's place in it.
struct ranking_result {
    std::vector<ranked_symbol> ranking;
    std::function<uint32_t(const symbol_info&)> place;
};

// Today's ranking of a segment's symbols with a value; empty for another day or item.
ranking_result rank_segment(quote_server::impl& d, const std::string& category, uint16_t item,
                            const qen::xdate& day)
{
    auto result = std::make_shared<std::vector<ranked_symbol>>();
    if (segment_item(item) && (day.isempty() || day == local_date())) {
        std::vector<symbol_info> members;
        for (const listed_symbol& s : d.served_symbols())
            if (in_segment(category, s))
                members.push_back(s.symbol);
        // Side by side: the first ranking after a start makes the days of thousands of stocks.
        std::vector<std::optional<double>> values(members.size());
        for_each_in_parallel(members.size(), [&](size_t i) {
            values[i] = snapshot_value(d, members[i], item);
            return true;
        });
        for (size_t i = 0; i < members.size(); ++i)
            if (values[i])
                result->push_back({members[i], *values[i]});
        order_ranking(*result);
    }
    return {*result, [result](const symbol_info& symbol) { return place_in(*result, symbol); }};
}

ranking_result rank_block_category(quote_server::impl& d, const std::string& category, uint16_t item,
                                   const qen::xdate& day)
{
    // The tree is kept with the result: the block pointers point into it.
    struct ranked_category {
        std::vector<generated_category> tree;
        std::vector<const generated_block*> blocks;
        std::vector<ranked_block> ranking;
    };
    auto ranked = std::make_shared<ranked_category>();
    ranked->tree = served_block_tree(d.options.data);
    ranked->blocks = blocks_of_ranking_category(ranked->tree, category);
    ranked->ranking = rank_blocks(ranked->blocks, item, changes_on(d, day));
    ranking_result result;
    for (const auto& block : ranked->ranking)
        result.ranking.push_back({{block_index_market, block.index}, block.value});
    result.place = [ranked](const symbol_info& symbol) {
        return rank_of_symbol(ranked->blocks, ranked->ranking, symbol);
    };
    return result;
}

ranking_result rank_category(quote_server::impl& d, const std::string& category, uint16_t item,
                             const qen::xdate& day)
{
    return is_segment_code(category) ? rank_segment(d, category, item, day)
                                     : rank_block_category(d, category, item, day);
}

}  // namespace

const std::vector<listed_symbol>& quote_server::impl::served_symbols()
{
    std::call_once(served_listed, [this] {
        for (const auto& market : server_installation(options.data).markets)
            for (const auto& spec : market.symbols)
                served.push_back({{market.id, spec.code}, spec.secid});
    });
    return served;
}

void quote_server::impl::add_ranking_handlers()
{
    handlers[get_block_ranking_top_request_pkt2::ID] =
        answer_with<get_block_ranking_top_request_pkt2, get_block_ranking_top_response_pkt2>(
            *this, [this](const auto& req, auto& resp) {
                resp.category = req.category;
                resp.item = req.item;
                resp.date = req.date;
                resp.count = static_cast<int32_t>(req.count);
                resp.order = req.order;
                const auto ranking = rank_category(*this, req.category, req.item, req.date).ranking;
                const uint32_t n = std::min<uint32_t>(req.count, static_cast<uint32_t>(ranking.size()));
                dm_rec_info fields;
                fields.append({item_market, item_code, item_value, item_rank});
                resp.rs = blank_records(fields, n);
                // The order flag asks for the strongest first, else the weakest first; the
                // rank is always counted from the strongest.
                for (uint32_t row = 0; row < n; ++row) {
                    const size_t at = req.order ? row : ranking.size() - 1 - row;
                    const int r = static_cast<int>(row);
                    put_number(resp.rs, r, item_market, ranking[at].symbol.market);
                    put_text(resp.rs, r, item_code, ranking[at].symbol.code);
                    put_number(resp.rs, r, item_value, ranking[at].value);
                    put_number(resp.rs, r, item_rank, static_cast<double>(at + 1));
                }
                return true;
            });
    handlers[get_symbol_block_ranking_request_pkt2::ID] =
        answer_with<get_symbol_block_ranking_request_pkt2, get_symbol_block_ranking_response_pkt2>(
            *this, [this](const auto& req, auto& resp) {
                resp.sym = req.sym;
                resp.categories = req.categories;
                resp.item = req.item;
                resp.date = req.date;
                dm_rec_info fields;
                fields.append({item_rank, item_total});
                resp.rs = blank_records(fields, static_cast<uint32_t>(req.categories.size()));
                for (size_t i = 0; i < req.categories.size(); ++i) {
                    const auto ranked = rank_category(*this, req.categories[i], req.item, req.date);
                    const int r = static_cast<int>(i);
                    put_number(resp.rs, r, item_rank, ranked.place(req.sym));
                    put_number(resp.rs, r, item_total, static_cast<double>(ranked.ranking.size()));
                }
                return true;
            });
}

}  // namespace quote_server
