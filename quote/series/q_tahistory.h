// The analysis history set of one symbol: its four analysis bar stores (types 2 to 5) and
// six analysis history files (types 2 to 5, 101, 102), each made on first use.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "quote/module/q_result.h"

class q_symbol;
class q_tatmkfile;
class q_tahisfile;

class q_tahistory {
public:
    explicit q_tahistory(q_symbol& symbol) : m_symbol(symbol) {}
    virtual ~q_tahistory();
    q_tahistory(const q_tahistory&) = delete;
    q_tahistory& operator=(const q_tahistory&) = delete;

    q_symbol& get_symbol() const { return m_symbol; }
    // False for a type without a slot.
    bool get_tatmkfile(uint16_t bar_type, std::shared_ptr<q_tatmkfile>& out);
    bool get_tahisfile(uint16_t ta_type, std::shared_ptr<q_tahisfile>& out);
    // The bar store of a type when it was made; none otherwise.
    std::shared_ptr<q_tatmkfile> find_tatmkfile(uint16_t bar_type) const;
    // Server mode: the minute files from the day's bars, the day and week files from the
    // analysis snapshot.
    dmresult_t save_history();

private:
    q_symbol& m_symbol;
    std::array<std::shared_ptr<q_tatmkfile>, 4> m_tatmkfiles;
    std::array<std::shared_ptr<q_tahisfile>, 6> m_tahisfiles;
};
