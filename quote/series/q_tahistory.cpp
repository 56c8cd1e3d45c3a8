/*
 * Hands out one symbol's bar stores and history files, creating each on first request and sharing
 * it afterwards. A type is mapped to a fixed slot, and the slot is read and filled under a
 * process-wide lock, one for stores and one for files. save_history() goes through the files and
 * has each write its day's data.
 */
#include "quote/series/q_tahistory.h"

#include <mutex>

#include "quote/series/q_tahisfile.h"
#include "quote/series/q_tatmkfile.h"

namespace {

// One creation lock for all bar stores and one for all history files of the process.
std::mutex& tatmk_creation_lock()
{
    static std::mutex lock;
    return lock;
}

std::mutex& tahis_creation_lock()
{
    static std::mutex lock;
    return lock;
}

// The position in this list is the slot in m_tahisfiles, so type 101 is slot 4.
constexpr uint16_t history_types[6] = {2, 3, 4, 5, 101, 102};

int history_slot(uint16_t type)
{
    for (int i = 0; i < 6; ++i)
        if (history_types[i] == type)
            return i;
    return -1;
}

int bar_slot(uint16_t type)
{
    return type >= 2 && type <= 5 ? type - 2 : -1;
}

}  // namespace

q_tahistory::~q_tahistory() = default;

bool q_tahistory::get_tatmkfile(uint16_t bar_type, std::shared_ptr<q_tatmkfile>& out)
{
    const int slot = bar_slot(bar_type);
    if (slot < 0)
        return false;
    // Held over both the test and the creation, so two threads cannot make two stores for one
    // slot.
    std::lock_guard<std::mutex> guard(tatmk_creation_lock());
    auto& store = m_tatmkfiles[static_cast<size_t>(slot)];
    if (!store)
        store = std::make_shared<q_tatmkfile>(bar_type, *this);
    out = store;
    return true;
}

std::shared_ptr<q_tatmkfile> q_tahistory::find_tatmkfile(uint16_t bar_type) const
{
    const int slot = bar_slot(bar_type);
    if (slot < 0)
        return nullptr;
    std::lock_guard<std::mutex> guard(tatmk_creation_lock());
    return m_tatmkfiles[static_cast<size_t>(slot)];
}

bool q_tahistory::get_tahisfile(uint16_t ta_type, std::shared_ptr<q_tahisfile>& out)
{
    const int slot = history_slot(ta_type);
    if (slot < 0)
        return false;
    std::lock_guard<std::mutex> guard(tahis_creation_lock());
    auto& file = m_tahisfiles[static_cast<size_t>(slot)];
    // The constructor checks the file's format, so file work can happen under this lock.
    if (!file)
        file = std::make_shared<q_tahisfile>(ta_type, *this);
    out = file;
    return true;
}

// Results of the single files are ignored, so one failure does not stop the others.
dmresult_t q_tahistory::save_history()
{
    std::shared_ptr<q_tahisfile> file;
    for (uint16_t type : {2, 3, 4, 5})
        if (get_tahisfile(type, file))
            file->write_min_base();
    for (uint16_t type : {101, 102})
        if (get_tahisfile(type, file))
            file->write_daily();
    return q_result::done;
}
