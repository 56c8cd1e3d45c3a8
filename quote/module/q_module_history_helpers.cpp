// History type and ex-rights helpers of the module, answered by the history series and the
// ex-rights adjustment as they stand.
#include "quote/module/q_module.h"
#include "quote/series/q_dividen.h"
#include "quote/series/q_history.h"

// Offers period arithmetic and ex-rights price adjustment as module methods that look up no market
// or symbol. Questions about types and dates go to q_history, adjustments to free functions of the
// same names. The single-price forms return the adjusted price, while the record set forms return
// nothing and work on the caller's bars.
bool q_module::get_real_history_type(uint16_t type, uint16_t& base_type, int& multiplier)
{
    // q_history takes the multiplier before the base type, the reverse of this method's own
    // parameters.
    return q_history::get_real_type(type, multiplier, base_type);
}

int q_module::get_minbase_of_history_type(uint16_t type)
{
    return q_history::get_minbase_of_type(type);
}

qen::xdate q_module::get_first_date_by_type(uint16_t type, const qen::xdate& date)
{
    return q_history::get_first_date_by_type(type, date);
}

qen::xdate q_module::get_last_date_by_type(uint16_t type, const qen::xdate& date)
{
    return q_history::get_last_date_by_type(type, date);
}

bool q_module::is_same_date_group(uint16_t type, const qen::xdate& a, const qen::xdate& b)
{
    return q_history::is_same_date_group(type, a, b);
}

float q_module::div_backward(const qen::xdate& date, float price, const std::vector<XdrRecord>& events)
{
    // The leading :: selects the free function. Without it the name would resolve to this member,
    // which would call itself without end; the same holds for the wrappers below.
    return ::div_backward(date, price, events);
}

float q_module::div_forward(const qen::xdate& date, float price, const std::vector<XdrRecord>& events)
{
    return ::div_forward(date, price, events);
}

float q_module::undiv_backward(const qen::xdate& date, float price, const std::vector<XdrRecord>& events)
{
    return ::undiv_backward(date, price, events);
}

float q_module::undiv_forward(const qen::xdate& date, float price, const std::vector<XdrRecord>& events)
{
    return ::undiv_forward(date, price, events);
}

void q_module::div_backward(qen::rs::recordset& bars, const std::vector<XdrRecord>& events)
{
    ::div_backward(bars, events);
}

void q_module::div_forward(qen::rs::recordset& bars, const std::vector<XdrRecord>& events)
{
    ::div_forward(bars, events);
}

void q_module::undiv_from_multi_day(qen::rs::recordset& bars, const std::vector<XdrRecord>& events)
{
    ::undiv_from_multi_day(bars, events);
}

// Differs from the overload above only in handing pos on as given.
void q_module::undiv_from_multi_day(qen::rs::recordset& bars, int pos, const std::vector<XdrRecord>& events)
{
    ::undiv_from_multi_day(bars, pos, events);
}
