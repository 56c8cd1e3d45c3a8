/*
 * Holds a symbol's identity, picks the market's field lists for it, and keeps its recent trade
 * days. Whether the symbol is an index follows from its section id alone, and that choice runs
 * through the price item and the field lists. During a push, a q_push_scope registers itself in a
 * thread-local pointer; find_section asks it first and goes to the market only when it holds
 * nothing for this symbol.
 */
#include "quote/module/q_symbol.h"

#include <algorithm>

#include "platform/codec/dm_rec_info.h"
#include "quote/module/q_market.h"
#include "quote/module/q_push_scope.h"
#include "quote/module/q_section.h"

// The market is kept as a raw pointer and used without a null test, so it must be valid and
// outlive the symbol.
q_symbol::q_symbol(std::string code, q_market* market, std::string name, uint16_t secid, uint8_t status,
                   uint16_t vol_unit, uint8_t price_digit, uint8_t auction)
    : m_market(market),
      m_code(std::move(code)),
      m_name(std::move(name)),
      m_secid(secid),
      m_status(status),
      m_vol_unit(vol_unit),
      m_price_digit(price_digit),
      m_auction(auction)
{
}

q_symbol::~q_symbol() = default;

symbol_info q_symbol::get_symbol_info() const
{
    return symbol_info{m_market->get_id(), m_code};
}

bool q_symbol::is_index_section(uint16_t secid)
{
    return secid == 0x0101 || secid == 0x0111 || secid == 0x0201 || secid == 0x020B;
}

uint16_t q_symbol::get_price_itemno() const
{
    return is_index() ? 229 : 103;
}

namespace {

// The outermost push scope of this thread: a plain pointer, so that reading it is one load from
// the static block of thread storage (the library is linked, not loaded later); a variable that
// needs constructing would add a guard read through the loader on every look-up.
thread_local const q_push_scope* t_pushing __attribute__((tls_model("initial-exec"))) = nullptr;

}  // namespace

q_push_scope::q_push_scope(const q_symbol& symbol)
{
    // An inner scope returns with m_symbol still null, which turns its hold_memory and destructor
    // into no-ops.
    if (t_pushing)
        return;
    symbol.get_market()->get_section(symbol.get_secid(), m_section);
    m_symbol = &symbol;
    // Published last, once the section and symbol are in place.
    t_pushing = this;
}

q_push_scope::~q_push_scope()
{
    // Only the scope that registered itself clears the pointer, so the end of an inner one does
    // not cut the outer one short. Destruction must happen on the thread that made the scope.
    if (m_symbol)
        t_pushing = nullptr;
}

void q_push_scope::hold_memory(const std::shared_ptr<q_memory>& memory)
{
    if (m_symbol)
        m_memory = memory;
}

// The pointer leads into the scope object, so it must not be kept beyond the push.
const std::shared_ptr<q_section>* q_push_scope::held_for(const q_symbol* symbol)
{
    const q_push_scope* scope = t_pushing;
    return scope && scope->m_symbol == symbol ? &scope->m_section : nullptr;
}

// Also null while no store has been handed over, which tells the caller to do its own look-up.
const std::shared_ptr<q_memory>* q_push_scope::memory_for(const q_symbol* symbol)
{
    const q_push_scope* scope = t_pushing;
    return scope && scope->m_symbol == symbol && scope->m_memory ? &scope->m_memory : nullptr;
}

std::shared_ptr<q_section> q_symbol::find_section() const
{
    // A held section that is null is returned as well, without asking the market again.
    if (const std::shared_ptr<q_section>* held = q_push_scope::held_for(this))
        return *held;
    std::shared_ptr<q_section> section;
    m_market->get_section(m_secid, section);
    return section;
}

namespace {

using list = q_rec_list;

}  // namespace

#define QEN_REC_INFO(getter, plain, index)                                       \
    std::shared_ptr<const dm_rec_info> q_symbol::getter() const                  \
    {                                                                            \
        return m_market->get_rec_info(is_index() ? list::index : list::plain);   \
    }

// The auction getter names the same list twice, so indexes and other symbols share it.
QEN_REC_INFO(get_active_memory_rec_info, active_memory, active_memory_i)
QEN_REC_INFO(get_static_memory_rec_info, static_memory, static_memory_i)
QEN_REC_INFO(get_tick_rec_info, tick, tick_i)
QEN_REC_INFO(get_min_rec_info, min, min_i)
QEN_REC_INFO(get_auc_rec_info, auc, auc)
QEN_REC_INFO(get_his_daily_rec_info, his_daily, his_daily_i)
QEN_REC_INFO(get_his_mult_days_rec_info, his_mult_days, his_mult_days_i)
QEN_REC_INFO(get_his_minute_rec_info, his_minute, his_minute_i)
QEN_REC_INFO(get_tmk_rec_info, tmk, tmk_i)
QEN_REC_INFO(get_ta_memory_rec_info, ta_memory, ta_memory_i)
QEN_REC_INFO(get_ta_his_rec_info, ta_his, ta_his_i)
QEN_REC_INFO(get_ta_tmk_rec_info, ta_tmk, ta_tmk_i)
#undef QEN_REC_INFO

std::shared_ptr<const dm_rec_info> q_symbol::get_shr_stru_rec_info() const
{
    return is_index() ? nullptr : m_market->get_rec_info(list::shr_stru);
}

std::shared_ptr<const dm_rec_info> q_symbol::get_qua_fin_rec_info() const
{
    return is_index() ? nullptr : m_market->get_rec_info(list::qua_fin);
}

std::shared_ptr<const dm_rec_info> q_symbol::get_history_rec_info(uint16_t type) const
{
    if (type == 101)
        return get_his_daily_rec_info();
    if ((type >= 102 && type <= 106) || (type >= 2000 && type <= 2999))
        return get_his_mult_days_rec_info();
    return get_his_minute_rec_info();
}

bool q_symbol::need_request_memory_itemno(uint16_t item) const
{
    if (item == 2 || item == 3 || item == 14 || item == 15)
        return false;
    const auto statics = get_static_memory_rec_info();
    // Without a static list the answer is false, so nothing is requested on its account.
    return statics && statics->get_fieldinfo_by_item(item) == nullptr;
}

// Days should come in ascending order, since get_lately_days takes the newest from the end.
void q_symbol::set_lately_days(const std::vector<qen::xdate>& days)
{
    qen::lock::scoped_lock guard(m_lock);
    m_lately_days = days;
}

void q_symbol::get_lately_days(int count, std::vector<qen::xdate>& days) const
{
    days.clear();
    // Read before m_lock is taken, so the clock look-up does not run under the spin lock.
    const qen::xdate today = get_trade_date();
    {
        qen::lock::scoped_lock guard(m_lock);
        // One place is left for today: count 5 with three stored days takes min(4, 3) = 3 and
        // returns at most four. A count of 1 or less yields today alone.
        const size_t wanted = count > 1 ? static_cast<size_t>(count - 1) : 0;
        const size_t take = std::min(wanted, m_lately_days.size());
        days.assign(m_lately_days.end() - static_cast<std::ptrdiff_t>(take), m_lately_days.end());
    }
    if (std::find(days.begin(), days.end(), today) == days.end())
        days.push_back(today);
    // Needed because today is appended at the end even if a listed day is later.
    std::sort(days.begin(), days.end());
}
