/*
 * Stores and answers block rankings held in memory, one block per category, item and date. Writers
 * go through find_or_make, which drops the oldest block once the limit is reached, while readers
 * use find and never create a block. Both helpers take no lock themselves, so the public methods
 * hold m_lock around them and for as long as they use the block returned.
 */
#include "quote/series/q_ranking.h"

#include <algorithm>

#include "platform/codec/dm_copy.h"
#include "quote/series/q_layout.h"

q_ranking_block::q_ranking_block(q_ranking& owner_, std::string category_, uint16_t item_, const qen::xdate& date_)
    : owner(owner_), category(std::move(category_)), item(item_), date(date_)
{
}

q_ranking_block* q_ranking::find(const std::string& category, uint16_t item, const qen::xdate& date) const
{
    // The date is part of the key, so a new day's ranking gets its own block beside the earlier
    // ones.
    for (const auto& block : m_blocks)
        if (block->item == item && block->date == date && block->category == category)
            return block.get();
    return nullptr;
}

q_ranking_block& q_ranking::find_or_make(const std::string& category, uint16_t item, const qen::xdate& date)
{
    if (q_ranking_block* found = find(category, item, date))
        return *found;
    // New blocks go to the back, so the front one is the oldest made. Writing to an existing block
    // does not move it, so even a block updated a moment ago can be dropped here.
    if (m_blocks.size() >= max_blocks)
        m_blocks.erase(m_blocks.begin());
    m_blocks.push_back(std::make_shared<q_ranking_block>(*this, category, item, date));
    return *m_blocks.back();
}

bool q_ranking::put_top_list(const qen::rs::recordset& list, const std::string& category, uint16_t item,
                             const qen::xdate& date, bool order)
{
    if (!list.is_valid() || list.get_fieldcount() == 0)
        return false;
    const uint32_t n = list.get_reccount();
    qen::rs::recordset copy = q_new_recordset_like(list, std::max<uint32_t>(n, 1));
    if (!copy.is_valid() || !copy.set_reccount(n))
        return false;
    // The records are copied before the lock is taken, which keeps the spin lock's hold short. An
    // empty list is stored too and replaces the previous one, after which get_top_list answers
    // false.
    for (uint32_t i = 0; i < n; ++i)
        copy.set_record_buffer(static_cast<int>(i), list.get_record_buffer(static_cast<int>(i)));
    qen::lock::scoped_lock guard(m_lock);
    q_ranking_block& block = find_or_make(category, item, date);
    (order ? block.list1 : block.list0) = copy;
    return true;
}

bool q_ranking::get_top_list(qen::rs::recordset& out, const std::string& category, uint16_t item,
                             const qen::xdate& date, uint32_t count, bool order) const
{
    qen::lock::scoped_lock guard(m_lock);
    const q_ranking_block* block = find(category, item, date);
    if (!block)
        return false;
    const qen::rs::recordset& list = order ? block->list1 : block->list0;
    if (!list.is_valid() || list.get_reccount() == 0)
        return false;
    // With 3 records held, a count of 5 gives 3 and a count of 2 gives the first 2.
    const uint32_t n = std::min(count, list.get_reccount());
    qen::rs::recordset result = q_new_recordset_like(list, std::max<uint32_t>(n, 1));
    if (!result.set_reccount(n) || !dm_copy_recordset(result, 0, list, 0, n))
        return false;
    // Assigned only after the copy succeeded, so a failure leaves the caller's set as it was.
    out = result;
    return true;
}

void q_ranking::put_symbol_ranking(const std::string& category, uint16_t item, const qen::xdate& date,
                                   const symbol_info& symbol, uint32_t value29, uint32_t value30)
{
    qen::lock::scoped_lock guard(m_lock);
    q_ranking_block& block = find_or_make(category, item, date);
    // One value30 serves the whole block. After storing A with 7 and 100, then B with 4 and 120, a
    // read of A gives 7 and 120.
    block.list_value = value30;
    block.symbols[symbol] = value29;
}

bool q_ranking::get_symbol_ranking(const std::string& category, uint16_t item, const qen::xdate& date,
                                   const symbol_info& symbol, uint32_t& value29, uint32_t& value30) const
{
    qen::lock::scoped_lock guard(m_lock);
    const q_ranking_block* block = find(category, item, date);
    if (!block)
        return false;
    value29 = value30 = 0;
    const auto it = block->symbols.find(symbol);
    if (it == block->symbols.end())
        return false;
    value29 = it->second;
    value30 = block->list_value;
    return true;
}

size_t q_ranking::block_count() const
{
    qen::lock::scoped_lock guard(m_lock);
    return m_blocks.size();
}
