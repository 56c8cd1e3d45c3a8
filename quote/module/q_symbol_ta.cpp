// The symbol's analysis snapshot, analysis bars and history, and cloud stores: made on first
// demand under the symbol's lock and handed out by shared pointer. Also the day-change release
// of the company-information page objects.
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/c_cloud.h"
#include "quote/series/q_tahisfile.h"
#include "quote/series/q_tahistory.h"
#include "quote/series/q_tamemory.h"
#include "quote/series/q_tatmkfile.h"

// With the module's flag off this returns null even when a snapshot object was made earlier.
// Otherwise the test and the creation happen under one hold of the lock, so two threads asking at
// once get the same object.
std::shared_ptr<q_tamemory> q_symbol::get_tamemory(bool create)
{
    if (!m_market->get_module()->get_proc_ta_memory_flag())
        return nullptr;
    qen::lock::scoped_lock guard(m_lock);
    if (!m_tamemory && create)
        m_tamemory = std::make_shared<q_tamemory>(*this);
    return m_tamemory;
}

std::shared_ptr<q_tahistory> q_symbol::get_tahistory(bool create)
{
    if (!m_market->get_module()->get_proc_ta_memory_flag() || get_ta_his() == 0)
        return nullptr;
    // A symbol without history fields gets no history object, whatever `create` says; this is
    // settled before the lock is taken.
    const auto fields = get_ta_his_rec_info();
    if (!fields || fields->empty())
        return nullptr;
    qen::lock::scoped_lock guard(m_lock);
    if (!m_tahistory && create)
        m_tahistory = std::make_shared<q_tahistory>(*this);
    return m_tahistory;
}

// `create` decides only whether the history set may be made; an existing set is asked for the bars
// either way. Null means no set, or none filled in for this type.
std::shared_ptr<q_tatmkfile> q_symbol::get_tatmkfile(bool create, uint16_t bar_type)
{
    std::shared_ptr<q_tatmkfile> store;
    if (const auto set = get_tahistory(create))
        set->get_tatmkfile(bar_type, store);
    return store;
}

std::shared_ptr<q_tahisfile> q_symbol::get_tahisfile(uint16_t ta_type)
{
    std::shared_ptr<q_tahisfile> file;
    if (const auto set = get_tahistory(true))
        set->get_tahisfile(ta_type, file);
    return file;
}

std::shared_ptr<c_cloud> q_symbol::get_cloud()
{
    qen::lock::scoped_lock guard(m_lock);
    if (!m_cloud)
        m_cloud = std::make_shared<c_cloud>(*this);
    return m_cloud;
}

// The snapshot takes the packet first, and a failure there returns before the bars are touched. A
// not_found from the bars step comes after the snapshot has already accepted the packet.
dmresult_t q_symbol::recv_new_ta_memory(const ta_memory_broadcast_pkt2& pkt)
{
    const auto tamemory = get_tamemory(true);
    if (!tamemory)
        return q_result::not_found;
    if (const dmresult_t r = tamemory->recv_new(pkt); !q_result::succeeded(r))
        return r;
    const auto bars = get_tatmkfile(true, pkt.type);
    if (!bars)
        return q_result::not_found;  // day and week snapshots have no bars
    bars->write_ta_memory();
    return q_result::done;
}

// Selecting never creates a snapshot: a symbol without one simply does not match.
bool q_symbol::select_ta_memory(const taselect_t* conditions, int count, bool all)
{
    const auto tamemory = get_tamemory(false);
    return tamemory && tamemory->select(conditions, count, all);
}

// Reads the member directly, so neither the module's flag nor the field list is consulted and
// nothing is created. The copied pointer keeps the set alive while the checks run without the
// symbol's lock.
void q_symbol::check_ta_tmk_data()
{
    std::shared_ptr<q_tahistory> set;
    {
        qen::lock::scoped_lock guard(m_lock);
        set = m_tahistory;
    }
    if (!set)
        return;
    for (uint16_t type : {2, 3, 4, 5})
        if (const auto bars = set->find_tatmkfile(type))
            bars->check_rt_data();
}

dmresult_t q_symbol::save_ta_history()
{
    // Null here also covers the flag being off or the symbol having no history fields, so
    // create_failed is returned for those too.
    const auto set = get_tahistory(true);
    return set ? set->save_history() : q_result::create_failed;
}

void q_symbol::release_F10_pages()
{
    // Declared outside the inner block so that it outlives the guard.
    std::vector<std::shared_ptr<q_F10file>> released;
    {
        qen::lock::scoped_lock guard(m_lock);
        released.swap(m_F10files);
    }
    // The pages go here, outside the lock; a caller still holding one keeps it alive.
}
