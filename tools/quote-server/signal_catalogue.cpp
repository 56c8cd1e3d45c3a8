/*
 * Builds the rotation of signal choices once, on first use, and packs one choice at a time into a
 * broadcast packet of a single record. The opening list walks the symbols and the rotation with
 * the same counter, each wrapping at its own length, and hands every pair to signal_packet.
 * Nothing is drawn at random, so equal inputs give an equal list.
 */
#include "tools/quote-server/signal_catalogue.h"

#include "platform/codec/dm_rec_info.h"
#include "tools/quote-server/record_builder.h"

#include <iterator>

namespace quote_server {

namespace {

constexpr uint16_t bottom_bit = 0x8000;

// Indicator ids and their top signals, as the quote module names them.
struct indicator_signals {
    uint16_t indicator;
    std::vector<uint16_t> tops;
};
const std::vector<indicator_signals>& indicators()
{
    static const std::vector<indicator_signals> all = {
        {1, {1, 2}},      // 分型笔: 顶, 顶形成
        {2, {1}},         // 分笔: 顶
        {3, {4, 5, 6}},   // 动力: 顶背离, 死叉, 红变绿
        {5, {3}},         // 一根筋: 强势顶形成
        {6, {1}},         // 分型段: 顶
        {7, {7}},         // 笔中枢: 上盘整
        {8, {8, 9, 10}},  // 分型笔中枢: 一卖, 二卖, 三卖
    };
    return all;
}

const uint16_t periods[] = {5, 101, 1, 2, 3, 4, 102};

// The signal changes fastest, then the indicator, then the period: 12 tops with their bottoms make
// 24 choices a period, 168 over the 7 periods. Choice 0 is indicator 1, period 5, signal 1; choice
// 1 is its bottom, 0x8001.
std::vector<signal_choice> all_choices()
{
    std::vector<signal_choice> out;
    for (const uint16_t period : periods)
        for (const indicator_signals& kind : indicators())
            for (const uint16_t top : kind.tops)
                for (const uint16_t signal : {top, static_cast<uint16_t>(top | bottom_bit)})
                    out.push_back({kind.indicator, period, signal});
    return out;
}

const std::vector<signal_choice>& choices()
{
    static const std::vector<signal_choice> all = all_choices();
    return all;
}

}  // namespace

uint32_t signal_choice_count() { return static_cast<uint32_t>(choices().size()); }

// Wraps past the end, so that choice 168 is choice 0 again.
signal_choice nth_signal_choice(uint32_t n) { return choices()[n % choices().size()]; }

ta_signal_broadcast_pkt2 signal_packet(const symbol_info& symbol, const qen::xdate& date, const qen::xtime& time,
                                       const signal_choice& choice, double value)
{
    dm_rec_info fields;
    fields.append({1, 2, 101, 23, 24, 103, 25});
    ta_signal_broadcast_pkt2 out;
    out.sym = symbol;
    out.date = date;
    out.time = time;
    out.rs = blank_records(fields, 1);
    put_number(out.rs, 0, 1, symbol.market);
    put_text(out.rs, 0, 2, symbol.code);
    put_time(out.rs, 0, 101, out.time);
    put_number(out.rs, 0, 23, choice.period);
    put_number(out.rs, 0, 24, choice.indicator);
    put_number(out.rs, 0, 103, value);
    put_number(out.rs, 0, 25, choice.signal);
    return out;
}

std::vector<ta_signal_broadcast_pkt2> opening_signals(const std::vector<symbol_info>& symbols, const qen::xdate& date,
                                                      uint32_t count)
{
    std::vector<ta_signal_broadcast_pkt2> out;
    // Without symbols the remainder below would divide by zero.
    if (symbols.empty()) return out;
    const uint32_t start = 9 * 3600 + 30 * 60;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = start + i * 7;  // a few seconds apart, within the morning
        // Packs the seconds since midnight as HHMMSS: signal 10 falls at 34200 + 70 = 34270
        // seconds, which gives 9, 31 and 10 and so 93110.
        const qen::xtime time(at / 3600 * 10000 + at / 60 % 60 * 100 + at % 60);
        out.push_back(signal_packet(symbols[i % symbols.size()], date, time, nth_signal_choice(i),
                                    10.0 + i % 50 * 0.25));
    }
    return out;
}

}  // namespace quote_server
