// The block rankings the quote server sent: per (category, ranking item, date) two top lists
// (one per order flag) and, per symbol, the two numbers of a symbol ranking answer. Nothing
// is written to files; the number of rankings kept is bounded so that a long-running client
// does not grow without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/lock.h"
#include "base/recordset.h"
#include "base/symbol_info.h"
#include "base/xdate.h"

class q_module;
class q_ranking;

class q_ranking_block {
public:
    q_ranking_block(q_ranking& owner, std::string category, uint16_t item, const qen::xdate& date);
    virtual ~q_ranking_block() = default;

    q_ranking& owner;
    std::string category;
    uint16_t item;
    qen::xdate date;
    qen::rs::recordset list0;  // received with order flag 0
    qen::rs::recordset list1;  // received with order flag 1
    uint32_t list_value = 0;   // item 30 of the last symbol ranking stored
    std::map<symbol_info, uint32_t> symbols;  // item 29 per symbol
};

class q_ranking {
public:
    // Rankings kept at most; the oldest made is dropped first.
    static constexpr size_t max_blocks = 1024;

    explicit q_ranking(q_module* module) : m_module(module) {}
    virtual ~q_ranking() = default;
    q_ranking(const q_ranking&) = delete;
    q_ranking& operator=(const q_ranking&) = delete;

    // False (nothing changed) unless the list is a valid record set with fields.
    bool put_top_list(const qen::rs::recordset& list, const std::string& category, uint16_t item,
                      const qen::xdate& date, bool order);
    // The first min(count, held) records of the list; false (out untouched) without one.
    bool get_top_list(qen::rs::recordset& out, const std::string& category, uint16_t item, const qen::xdate& date,
                      uint32_t count, bool order) const;
    void put_symbol_ranking(const std::string& category, uint16_t item, const qen::xdate& date,
                            const symbol_info& symbol, uint32_t value29, uint32_t value30);
    // False with outputs untouched without the ranking; false with both 0 without the symbol.
    bool get_symbol_ranking(const std::string& category, uint16_t item, const qen::xdate& date,
                            const symbol_info& symbol, uint32_t& value29, uint32_t& value30) const;

    size_t block_count() const;

private:
    q_ranking_block* find(const std::string& category, uint16_t item, const qen::xdate& date) const;
    q_ranking_block& find_or_make(const std::string& category, uint16_t item, const qen::xdate& date);

    q_module* m_module;
    mutable qen::lock::spin_lock m_lock;
    std::vector<std::shared_ptr<q_ranking_block>> m_blocks;
};
