// The analysis signals the server computes: the indicators of the shipped signal catalogue, each
// with its top (sell) signals and their bottom (buy) twins, bit 15 set, on the catalogue's
// periods. The day's list starts with several hundred signals, so that a client reading it 100
// at a time is told there are more pages.
#pragma once

#include <cstdint>
#include <vector>

#include "base/symbol_info.h"
#include "base/xdate.h"
#include "platform/codec/pkt/packets.h"

namespace quote_server {

struct signal_choice {
    uint16_t indicator = 0;
    uint16_t period = 0;
    uint16_t signal = 0;
};

// The n-th signal of the rotation: every indicator's signals, tops and bottoms, over every period.
signal_choice nth_signal_choice(uint32_t n);
// How many different choices the rotation has.
uint32_t signal_choice_count();

// One signal of the symbol at the time, as the server pushes it.
ta_signal_broadcast_pkt2 signal_packet(const symbol_info& symbol, const qen::xdate& date, const qen::xtime& time,
                                       const signal_choice& choice, double value);

// The signals the day's list starts with: `count` of them over the symbols in turn, from
// 09:30 a few seconds apart, oldest first.
std::vector<ta_signal_broadcast_pkt2> opening_signals(const std::vector<symbol_info>& symbols, const qen::xdate& date,
                                                      uint32_t count);

}  // namespace quote_server
