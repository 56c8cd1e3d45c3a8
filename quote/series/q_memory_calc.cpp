// The items that the snapshot store computes from the stored ones when they are read.
#include "quote/module/q_market.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_memory.h"
#include "quote/series/q_price.h"
#include "quote/series/q_trade_nature.h"

using namespace q_memory_result;

namespace {

// The trade side of a price against the two auction prices.
uint8_t code_s(uint8_t digits, float p, float c, float d)
{
    // Gives 1 for the c side, 2 for the d side and 0 when no side can be told. A missing auction
    // price leaves the other to decide alone: with only d valid the answer is 2 whatever p is, and
    // with only c valid it is 1.
    if (!price_is_valid(digits, p))
        return 0;
    if (!price_is_valid(digits, c))
        return price_is_valid(digits, d) ? 2 : 0;
    if (!price_is_valid(digits, d))
        return 1;
    // With c at 10.00 and d at 10.02, a price of 10.00 gives 1, 10.02 gives 2 and 10.01 gives 0.
    // This test comes first, so a price on both when c equals d counts as 1.
    if (p <= c)
        return 1;
    return p >= d ? 2 : 0;
}

// The set value of a computing slot, put into the caller's field when it succeeded.
template <class T>
dmresult_t put(dmresult_t r, const T& value, qen::rs::field& field)
{
    // Codes of 100 and above are failures. The field then keeps what it held, and the code alone
    // tells the caller that there is no value.
    if (r < 100)
        field.set(value);
    return r;
}

}  // namespace

// calc_item_201 and calc_item_341 both start from this price, so they switch together: in market
// status 1 a symbol that is no index is measured by item 111, otherwise by item 103.
float q_memory::change_price() const
{
    if (m_owner->get_market_status() == 1 && !m_owner->is_index())
        return v(111);
    return v(103);
}

// The difference in calc_item_201 and the percentage in calc_item_202 have to rest on the same
// base, so both take it from here.
float q_memory::base_price() const { return in_set_b() ? v(320) : v(106); }

dmresult_t q_memory::get_calc_item(uint16_t item, qen::rs::field& field) const
{
    // Conversions between an item and its twin of the other precision, or of index symbols.
    auto convert = [&](uint16_t twin) -> dmresult_t {
        // Only stored items are searched. Items 211 and 212 name each other as twins, as do 214
        // and 216, so when neither is stored the answer is not_stored and not an endless round of
        // conversions.
        const qen::rs::field* from = find_stored(twin);
        if (!from)
            return not_stored;
        field.copy(*from);
        return q_result::done;
    };
    float f = 0;
    double g = 0;
    uint8_t c = 0;
    switch (item) {
    case 103:
        // Item 229 answers for item 103 on an index. Other symbols have no twin to turn to here.
        return m_owner->is_index() ? convert(229) : not_stored;
    case 105:
        return convert(m_owner->is_index() ? 229 : 103);
    case 211: return convert(212);
    case 212: return convert(211);
    case 214: return convert(216);
    case 216: return convert(214);
    case 196: return put(calc_item_196(f), f, field);
    case 198: return put(calc_item_198(c), c, field);
    case 199: return put(calc_item_199(c), c, field);
    case 201: return put(calc_item_201(f), f, field);
    case 202: return put(calc_item_202(f), f, field);
    case 203: return put(calc_item_203(f), f, field);
    case 224: return put(calc_item_224(f), f, field);
    case 225: return put(calc_item_225(f), f, field);
    case 226: return put(calc_item_226(f), f, field);
    case 238: return put(calc_item_238(f), f, field);
    case 239: return put(calc_item_239(f), f, field);
    case 250: return put(calc_item_250(f), f, field);
    case 251: return put(calc_item_251(f), f, field);
    case 252: return put(calc_item_252(f), f, field);
    case 253: return put(calc_item_253(f), f, field);
    case 324: return put(calc_item_324(g), g, field);
    case 337: return put(calc_item_337(c), c, field);
    case 341: return put(calc_item_341(f), f, field);
    case 349: return put(calc_item_349(f), f, field);
    case 350: return put(calc_item_350(f), f, field);
    case 1108: return put(calc_item_1108(f), f, field);
    case 1123: return put(calc_item_1123(f), f, field);
    case 1124: return put(calc_item_1124(f), f, field);
    case 1129: return put(calc_item_1129(f), f, field);
    case 1130: return put(calc_item_1130(f), f, field);
    default:
        return not_stored;
    }
}

dmresult_t q_memory::calc_item_196(float& result) const
{
    // The spread of items 107 and 108 in percent of item 106: 10.50 and 10.00 over 10.00 give 5.
    // The check keeps the division away from a missing base.
    const float prev = v(106);
    if (!valid(prev))
        return not_computable;
    result = (v(107) - v(108)) / prev * 100;
    return q_result::done;
}

dmresult_t q_memory::calc_item_198(uint8_t& result) const
{
    result = code_s(m_digits, v(103), v(111), v(112));
    return q_result::done;
}

// Unlike calc_item_198, this runs before the pushed record is copied into the store, so it has to
// look into both the record and the store to see the state after the push.
dmresult_t q_memory::calc_item_198_from_record(const qen::rs::record& record)
{
    // Inside a merge the pushed layout's plan knows where the three items lie.
    const layout_plan* plan = m_pushed_plan && &record == &m_pushed ? m_pushed_plan : nullptr;
    auto record_value = [&](uint16_t item, int at, float& value) {
        qen::rs::field f;
        const bool found = plan ? record.get_field(at, f) : record.get_field_by_item(item, f);
        return found && q_get_float(f, value);
    };
    float p = 0;
    // The pushed price goes first because the stored one is still that of the previous push; the
    // stored one serves when the push carries none.
    if (!record_value(103, plan ? plan->price_at : -1, p))
        p = v(103);
    float c = v(111);
    // The auction prices are taken the other way round: the stored ones are used while they are
    // valid, and the record is asked only when they are not.
    if (!valid(c))
        record_value(111, plan ? plan->first_auction_at : -1, c);
    float d = v(112);
    if (!valid(d))
        record_value(112, plan ? plan->second_auction_at : -1, d);
    write_active(198, code_s(m_digits, p, c, d));
    return q_result::done;
}

dmresult_t q_memory::calc_item_199(uint8_t& result) const
{
    const float p = v(103);
    const float q = v(106);
    if (!valid(p) || !valid(q))
        return not_computable;
    const float h = v(191);
    const float l = v(192);
    // Without a usable range from 192 to 191, or with the price equal to item 106, the answer is 0
    // and still counts as computed. Otherwise 1 means at or above item 192 and 2 below it.
    if (!valid(h) || !valid(l) || l > h || p == q)
        result = 0;
    else
        result = p >= l ? 1 : 2;
    return q_result::done;
}

dmresult_t q_memory::calc_item_201(float& result) const
{
    const float p = change_price();
    const float base = base_price();
    if (!valid(p) || !valid(base))
        return not_computable;
    result = p - base;
    return q_result::done;
}

dmresult_t q_memory::calc_item_202(float& result) const
{
    const float base = base_price();
    if (!valid(base))
        return not_computable;
    // Item 201 as a percentage of the base: a change of 0.50 on a base of 10.00 gives 5.
    result = v(201) * 100 / base;
    return q_result::done;
}

dmresult_t q_memory::calc_item_203(float& result) const
{
    const float shares = v(257);
    const float volume = v(211);
    // A zero volume is reported as not computable, not as a rate of 0, and the zero check on the
    // shares protects the division below.
    if (in_set_b() || shares == 0 || volume == 0)
        return not_computable;
    result = volume * 100 / shares;
    return q_result::done;
}

dmresult_t q_memory::calc_item_224(float& result) const
{
    const float divisor = v(228);
    if (divisor == 0)
        return not_computable;
    result = v(214) / divisor;
    return q_result::done;
}

dmresult_t q_memory::calc_item_225(float& result) const
{
    const float volume = v(211);
    if (volume == 0)
        return not_computable;
    result = v(214) / volume;
    return q_result::done;
}

dmresult_t q_memory::calc_item_226(float& result) const
{
    const float divisor = v(228);
    if (divisor == 0)
        return not_computable;
    result = v(211) / divisor;
    return q_result::done;
}

namespace {

// The five levels of one side of the order book, added in order.
template <class Read>
float five_levels(Read v, uint16_t first)
{
    float sum = 0;
    // The two sides alternate in the numbering, hence the step of two: from 131 the sum takes 131,
    // 133, 135, 137 and 139, from 132 it takes the even items up to 140.
    for (uint16_t item = first; item < first + 10; item += 2)
        sum += v(item);
    return sum;
}

}  // namespace

dmresult_t q_memory::calc_item_238(float& result) const
{
    // Five levels are summed in set a and a single one is taken in set b. In other sets there is
    // no sum, and calc_item_250 and calc_item_252 fail along with it.
    if (in_set_a())
        result = five_levels([this](uint16_t i) { return v(i); }, 131);
    else if (in_set_b())
        result = v(131);
    else
        return not_computable;
    return q_result::done;
}

dmresult_t q_memory::calc_item_239(float& result) const
{
    if (in_set_a())
        result = five_levels([this](uint16_t i) { return v(i); }, 132);
    else if (in_set_b())
        result = v(132);
    else
        return not_computable;
    return q_result::done;
}

dmresult_t q_memory::calc_item_250(float& result) const
{
    float x = 0, y = 0;
    if (calc_item_238(x) >= 100 || calc_item_239(y) >= 100 || x + y == 0)
        return not_computable;
    // Ranges from -100 to 100 for sums that are not negative: 300 against 100 gives 200 / 400 *
    // 100 = 50. An empty book has been turned away above, since it would divide by zero.
    result = (x - y) / (x + y) * 100;
    return q_result::done;
}

dmresult_t q_memory::calc_item_252(float& result) const
{
    float x = 0, y = 0;
    // Nothing is divided here, but the conditions are those of calc_item_250, so the two items are
    // available or missing together.
    if (calc_item_238(x) >= 100 || calc_item_239(y) >= 100 || x + y == 0)
        return not_computable;
    result = x - y;
    return q_result::done;
}

dmresult_t q_memory::calc_item_251(float& result) const
{
    const float base = v(221);
    const float volume = v(211);
    qen::xtime time;
    read(101, time);
    // The position counts from 0, so one is added to get the minutes begun. In the first minute,
    // or at a negative position, the count is at most 1 and the item is not computable.
    const int minutes = m_owner->get_min_pos_by_trade_time(time) + 1;
    const int total = m_owner->get_total_min_count();
    if (base == 0 || volume == 0 || minutes <= 1 || total <= 0)
        return not_computable;
    // The volume per minute is stretched to the whole day and set against the base: 6000 in 60 of
    // 240 minutes gives 24000, and over a base of 20000 that is 1.2.
    result = volume / static_cast<float>(minutes) * static_cast<float>(total) / base;
    return q_result::done;
}

dmresult_t q_memory::calc_item_253(float& result) const
{
    if (!in_set_c())
        return not_computable;
    const float figure = v(348);
    const uint8_t period = b(270);
    if (figure <= 0.00001f || period == 0)
        return not_computable;
    // The figure is scaled by 4 / period first: 0.6 with period 3 becomes 0.8, and a product of 12
    // above the line then gives 15. The check above also turns away negative figures.
    result = v(259) * v(103) / (figure * 4 / period);
    return q_result::done;
}

dmresult_t q_memory::calc_item_324(double& result) const
{
    const double interest = d(323);
    // A zero item 323 is taken as not there yet; the difference would otherwise come out as the
    // whole of item 322, negated.
    if (interest == 0)
        return not_computable;
    result = interest - d(322);
    return q_result::done;
}

dmresult_t q_memory::calc_item_337(uint8_t& result) const
{
    result = q_trade_nature(b(198), d(336), d(213));
    return q_result::done;
}

dmresult_t q_memory::calc_item_341(float& result) const
{
    const float reference = v(340);
    if (!valid(reference)) {
        // A caller that uses the result directly finds 0 here, while put leaves its field alone
        // because of the code.
        result = 0;
        return not_computable;
    }
    const float p = change_price();
    if (!valid(p))
        return not_computable;
    result = (p - reference) * 100 / reference;
    return q_result::done;
}

dmresult_t q_memory::calc_item_349(float& result) const
{
    if (!in_set_c() || m_owner->is_index())
        return not_computable;
    result = v(103) * v(259);
    return q_result::done;
}

dmresult_t q_memory::calc_item_350(float& result) const
{
    const float divisor = v(241);
    // A zero divisor gives a computed 0 here, whereas calc_item_224 to calc_item_226 report their
    // item as not computable.
    result = divisor == 0 ? 0 : v(240) / divisor;
    return q_result::done;
}

dmresult_t q_memory::calc_item_1108(float& result) const
{
    if (!in_set_c())
        return not_computable;
    result = v(1106) - v(1107);
    return q_result::done;
}

dmresult_t q_memory::calc_item_1123(float& result) const
{
    if (!in_set_c() || m_owner->is_index())
        return not_computable;
    result = v(103) * v(257);
    return q_result::done;
}

dmresult_t q_memory::calc_item_1124(float& result) const
{
    if (!in_set_c())
        return not_computable;
    const float value = v(1123);
    if (value == 0)
        return not_computable;
    // Both inputs are computed items themselves: 1108 is a difference and 1123 a price times item
    // 257, so the conditions of those two matter here too.
    result = v(1108) / value * 100;
    return q_result::done;
}

dmresult_t q_memory::calc_item_1129(float& result) const
{
    if (!in_set_c() || m_owner->is_index())
        return not_computable;
    const float base = v(319);
    // A base that is zero or negative gives 0 as a valid result. calc_item_1130 does the same
    // without the price, and so does not ask for set c.
    result = base > 0 ? v(103) * v(257) / base : 0;
    return q_result::done;
}

dmresult_t q_memory::calc_item_1130(float& result) const
{
    if (m_owner->is_index())
        return not_computable;
    const float base = v(319);
    result = base > 0 ? v(257) / base : 0;
    return q_result::done;
}
