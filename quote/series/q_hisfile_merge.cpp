// Merging received records into a history file, writing it back, and repairing its order.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <cerrno>
#include <cstddef>
#include <vector>

#include "base/rsfile.h"
#include "platform/codec/dm_copy.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/series/q_day_file.h"
#include "quote/series/q_his_records.h"
#include "quote/series/q_hisfile.h"
#include "quote/series/q_history.h"

using qen::rs::recordset;

// Received records replace every file record dated from the period start of their first
// date to the period end of their last date; older records stay, and so do newer ones unless
// truncating.
dmresult_t q_hisfile::merge_records(const recordset& received, recordset& file, bool truncate) const
{
    if (!received.is_valid())
        return q_his_result::no_data;
    const uint32_t r_count = received.get_reccount();
    if (r_count == 0)
        return q_result::local_suffices;
    const uint32_t f_count = file.get_reccount();
    recordset out = empty_set();
    if (!out.set_capacity(f_count + r_count))
        return q_result::failed;
    if (f_count == 0)
        return copy_range(out, received, 0, static_cast<int>(r_count) - 1) ? (file = out, q_result::done)
                                                                           : q_result::failed;
    const qen::xdate first = record_date(received, 0);
    const qen::xdate last = record_date(received, static_cast<int>(r_count) - 1);
    if (file.get_fieldinfo_pos(102) < 0 || received.get_fieldinfo_pos(102) < 0 || !usable(first) || !usable(last))
        return q_his_result::no_date_item;
    const qen::xdate b = q_history::get_first_date_by_type(m_type, first);
    const qen::xdate e = q_history::get_last_date_by_type(m_type, last);
    const int d = date_bound(file, b, true);
    bool copied = copy_range(out, file, 0, d - 1) && copy_range(out, received, 0, static_cast<int>(r_count) - 1);
    if (!truncate) {
        const int g = date_bound(file, e, false);
        if (g >= d && g < static_cast<int>(f_count))
            copied = copied && copy_range(out, file, g, static_cast<int>(f_count) - 1);
    }
    if (!copied)
        return q_result::failed;
    file = out;
    return q_result::done;
}

dmresult_t q_hisfile::merge_and_save(const recordset& first, const recordset& second)
{
    const bool first_has = first.is_valid() && first.get_reccount() > 0;
    const bool second_has = second.is_valid() && second.get_reccount() > 0;
    if (!first_has && !second_has)
        return q_result::local_suffices;
    if (dmresult_t appended = 0; !second_has && append_after_end(first, appended))
        return appended;
    recordset file;
    const q_day_file_state state = load_whole(file);
    if (state == q_day_file_state::unreadable)
        return q_result::open_failed;  // rewriting it from the received records alone would lose it
    if (state != q_day_file_state::ok) {
        reset();
        file = empty_set();
    }
    for (const recordset* part : {&first, &second}) {
        if (part->get_reccount() == 0)
            continue;
        const dmresult_t r = merge_records(*part, file, false);
        if (!q_result::succeeded(r))
            return r;
    }
    if (file.get_reccount() == 0)
        return q_result::write_failed;
    return save_file(m_path, file) ? q_result::done : q_result::write_failed;
}

namespace {

bool write_at(int fd, const unsigned char* bytes, uint64_t len, uint64_t offset)
{
    while (len > 0) {
        const ssize_t n = ::pwrite(fd, bytes, len, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        len -= static_cast<uint64_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

}  // namespace

// A download of a long history arrives in chunks, each after the last, and the next day's
// download of every symbol begins with the day the file ends with: rewriting the whole file
// for each would cost the square of its size, or a file written anew and synced for every
// symbol. The chunk's records go after the file's last record (over it when the chunk begins
// with its period) and the header's count is written last, so that until it is the file reads
// as it was, but for a newer copy of its last record; a failed write is undone. Nothing is
// synced here: a file cut short by a power loss holds fewer records than its count tells, which
// opening it finds, and the data can be downloaded again.
bool q_hisfile::append_after_end(const recordset& received, dmresult_t& result)
{
    if (!m_layout || received.get_fieldinfo_pos(102) < 0)
        return false;
    const int r_count = static_cast<int>(received.get_reccount());
    const qen::xdate first = record_date(received, 0);
    if (!usable(first) || !usable(record_date(received, r_count - 1)))
        return false;
    qen::rs::rsfile file(true);
    if (!file.open(m_path.c_str()))
        return false;
    const uint32_t count = file.get_reccount();
    const uint16_t fields = file.get_fieldcount();
    const uint64_t recsize = file.get_recsize();
    const uint64_t headlen = 14 + 6ull * fields + file.get_exheadlen();
    bool same_layout = fields == m_layout->fieldinfo_count() && recsize == m_layout->record_size();
    for (int i = 0; same_layout && i < fields; ++i)
        same_layout = std::memcmp(file.get_fieldinfo(i), m_layout->get_fieldinfo() + i, sizeof(qen::rs::rs_fieldinfo_t)) == 0;
    qen::xdate last;
    if (count == 0 || !same_layout || !file.last() || !file.get_field(file.get_fieldinfo_pos(102)).get(last) || !usable(last))
        return false;
    file.close();
    const qen::xdate first_period = q_history::get_first_date_by_type(m_type, first);
    const bool over_last = !(last < first_period) && q_history::get_first_date_by_type(m_type, last) == first_period;
    if (!(last < first_period) && !over_last)
        return false;
    recordset tail = empty_set();
    if (!copy_range(tail, received, 0, r_count - 1))
        return false;

    const int fd = ::open(m_path.c_str(), O_RDWR | O_CLOEXEC);
    struct stat st;
    const uint64_t end = headlen + recsize * count;
    if (fd < 0 || ::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) != end) {
        if (fd >= 0)
            ::close(fd);
        return false;  // not exactly head and records: left to the rewrite
    }
    const uint64_t at = over_last ? end - recsize : end;
    std::vector<unsigned char> held(over_last ? recsize : 0);
    if (over_last && ::pread(fd, held.data(), recsize, static_cast<off_t>(at)) != static_cast<ssize_t>(recsize)) {
        ::close(fd);
        return false;
    }
    const uint32_t new_count = count - (over_last ? 1 : 0) + static_cast<uint32_t>(r_count);
    unsigned char count_bytes[4];
    for (int i = 0; i < 4; ++i)
        count_bytes[i] = static_cast<unsigned char>(new_count >> (8 * i));
    const bool ok = write_at(fd, tail.get_record_buffer(0), recsize * static_cast<uint64_t>(r_count), at) &&
                    write_at(fd, count_bytes, 4, offsetof(qen::rs::rs_header_t, reccount));
    if (!ok) {
        if (over_last)
            (void)!write_at(fd, held.data(), recsize, at);
        (void)!::ftruncate(fd, static_cast<off_t>(end));
    }
    const bool closed = ::close(fd) == 0;
    result = ok && closed ? q_result::done : q_result::write_failed;
    return true;
}

dmresult_t q_hisfile::import_records(const recordset& records)
{
    qen::lock::scoped_lock guard(m_lock);
    if (svr_mode())
        drop_cache();
    const dmresult_t r = merge_and_save(records, recordset());
    if (q_result::succeeded(r) && r != q_result::local_suffices)
        load_summary();
    return r;
}

// Drops every record not later (by date, then time) than the last one kept.
dmresult_t q_hisfile::check_and_repair()
{
    // Under the file's lock, so that a repair cannot interleave with a merge of the same file.
    qen::lock::scoped_lock guard(m_lock);
    recordset file;
    if (load_whole(file) != q_day_file_state::ok)
        return q_result::done;
    const int date_pos = file.get_fieldinfo_pos(102);
    if (date_pos < 0)
        return load_summary();
    const int time_pos = file.get_fieldinfo_pos(101);
    const int count = static_cast<int>(file.get_reccount());
    recordset kept = empty_set();
    if (!kept.set_capacity(static_cast<uint32_t>(count)))
        return q_result::failed;
    qen::xdatetime last_kept;
    bool dropped = false;
    int run_start = 0;
    for (int i = 0; i < count; ++i) {
        qen::xdate date;
        qen::xtime time;
        file.get_field(i, date_pos).get(date);
        if (time_pos >= 0)
            file.get_field(i, time_pos).get(time);
        const qen::xdatetime at(date, time);
        if (at <= last_kept) {
            // Copy the run of kept records that ends here, then skip this one.
            copy_range(kept, file, run_start, i - 1);
            run_start = i + 1;
            dropped = true;
            continue;
        }
        last_kept = at;
    }
    if (!dropped)
        return q_result::done;
    copy_range(kept, file, run_start, count - 1);
    if (kept.get_reccount() > 0 && !save_file(m_path, kept))
        return q_result::write_failed;
    return load_summary();
}
