/*
 * Works on a record-set file in place, holding only its head and one current record in memory.
 * open and create leave the position at npos, before the first record; the moves then load a
 * record into m_record, where callers read or change it through buffers and field views. Edits,
 * appends and changes of flag or version wait in memory until flush, so flush must come before a
 * move for the record and before close for all of them. truncate and remove change the file
 * directly.
 */
#include "base/rsfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/sharemode.h"

namespace qen::rs {
namespace {

constexpr uint32_t k_header = sizeof(rs_header_t);
// The most bytes remove shifts in one step, which bounds its buffer.
constexpr uint64_t k_move_chunk = 1 << 16;

// The descriptors follow the fixed header directly. The head must hold at least k_header bytes, so
// callers ask isopened first or have just read the head.
const rs_fieldinfo_t* infos_in(const std::vector<unsigned char>& head)
{
    return reinterpret_cast<const rs_fieldinfo_t*>(head.data() + k_header);
}

}  // namespace

rsfile::rsfile(bool readonly, bool denywrite, bool denyread)
    : m_readonly(readonly), m_denywrite(denywrite), m_denyread(denyread)
{
}

// What has not been flushed by now is lost, as close writes nothing.
rsfile::~rsfile()
{
    close();
}

// ---- raw file access ----

namespace {
// Moves all `len` bytes at `offset`, through short transfers and interruptions.
template <typename Transfer, typename Byte> bool transfer_all(Transfer io, int fd, uint64_t offset, Byte* p, uint64_t len)
{
    while (len > 0) {
        // The offset goes with each call, so reads and writes do not depend on a file position
        // left by an earlier one.
        const ssize_t n = io(fd, p, len, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes means the end of the file: a record that is only partly there counts
        // as a failure, even though some of its bytes were copied.
        if (n <= 0)
            return false;
        p += n;
        offset += static_cast<uint64_t>(n);
        len -= static_cast<uint64_t>(n);
    }
    return true;
}
}  // namespace

bool rsfile::read_at(uint64_t offset, void* bytes, uint64_t len) const
{
    return transfer_all(::pread, m_fd, offset, static_cast<unsigned char*>(bytes), len);
}

bool rsfile::write_at(uint64_t offset, const void* bytes, uint64_t len)
{
    return transfer_all(::pwrite, m_fd, offset, static_cast<const unsigned char*>(bytes), len);
}

// The head goes out whole, descriptors and extra head included.
bool rsfile::write_head()
{
    return write_at(0, m_head.data(), m_head.size());
}

uint64_t rsfile::record_offset(uint32_t recno) const
{
    // Computed in 64 bits, as a 32-bit record number times the record size can pass 4 GB. With a
    // head of 26 bytes and records of 12, record 3 starts at 26 + 36 = 62.
    return header()->headlen + uint64_t{recno} * header()->recsize;
}

// ---- open, create, close ----

bool rsfile::start(const char* path, int flags)
{
    // One object holds one file at a time; a second open is refused until close.
    if (isopened() || !path)
        return false;
    const int fd = ::open(path, flags | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // The sharing mode is settled before m_fd is set, so a refusal leaves the object closed with
    // nothing to undo but the descriptor.
    if (!acquire_share_mode(fd, !m_readonly, m_denywrite, m_denyread)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    return true;
}

bool rsfile::open(const char* path)
{
    if (!start(path, m_readonly ? O_RDONLY : O_RDWR))
        return false;
    struct stat st;
    rs_header_t h;
    // The order matters: the head length is looked at only after the fixed header was read in
    // full, and must cover at least that header before a buffer is sized from it.
    bool ok = ::fstat(m_fd, &st) == 0 && read_at(0, &h, sizeof h) && h.headlen >= k_header;
    if (ok) {
        m_head.resize(h.headlen);
        // Only the head is in memory, but the size passed is that of the whole file, so the record
        // count is checked against the real length without reading the records. This works only
        // while image_is_sound reads nothing behind the head.
        ok = read_at(0, m_head.data(), h.headlen) &&
             image_is_sound(m_head.data(), static_cast<uint64_t>(st.st_size));
    }
    if (ok) {
        // The widths must add up to the record size (which also keeps every field inside it).
        uint32_t widths = 0;
        for (uint16_t i = 0; i < h.fieldcount; ++i)
            widths += infos_in(m_head)[i].width;
        ok = widths == h.recsize;
    }
    if (!ok) {
        close();
        return false;
    }
    // m_record gets its size here and keeps it until close; the later reads and writes take their
    // length from it.
    m_record.assign(h.recsize, 0);
    m_header_changed = m_edited = m_appending = false;
    // No record is loaded yet: the caller has to move first, for instance with next, which goes to
    // record 0.
    m_recno = npos;
    return true;
}

bool rsfile::create(const char* path, uint16_t fieldcount, const rs_fieldinfo_t* infos, uint16_t exheadlen)
{
    uint32_t headlen = 0;
    uint32_t recsize = 0;
    // The layout is worked out before the disk is touched, so bad descriptors neither create nor
    // empty a file.
    if (isopened() || m_readonly || !detail::new_layout(fieldcount, infos, exheadlen, headlen, recsize))
        return false;
    // Emptied only once the sharing mode is granted, so a file held by another is not cut.
    if (!start(path, O_RDWR | O_CREAT) || ::ftruncate(m_fd, 0) != 0) {
        close();
        return false;
    }
    // Filled with zeros because write_new_head does not write the extra head.
    m_head.assign(headlen, 0);
    detail::write_new_head(m_head.data(), fieldcount, infos, headlen, recsize);
    if (!write_head()) {
        close();
        return false;
    }
    m_record.assign(recsize, 0);
    m_header_changed = m_edited = m_appending = false;
    m_recno = npos;
    return true;
}

// May be called in any state, also twice; open and create use it to back out halfway.
void rsfile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // With the head empty, header() answers null and the getters give their values for a closed
    // file, such as version 0xFFFF.
    m_head.clear();
    m_head.shrink_to_fit();
    m_record.clear();
    m_record.shrink_to_fit();
    m_path.clear();
    m_header_changed = m_edited = m_appending = false;
    m_recno = npos;
}

// ---- header ----

rs_header_t* rsfile::header()
{
    return m_head.size() >= k_header ? reinterpret_cast<rs_header_t*>(m_head.data()) : nullptr;
}

const rs_header_t* rsfile::header() const
{
    return m_head.size() >= k_header ? reinterpret_cast<const rs_header_t*>(m_head.data()) : nullptr;
}

uint16_t rsfile::get_flag() const { return header() ? header()->flag : 0; }
uint16_t rsfile::get_version() const { return header() ? header()->version : 0xFFFF; }
uint16_t rsfile::get_recsize() const { return header() ? header()->recsize : 0; }
uint16_t rsfile::get_fieldcount() const { return header() ? header()->fieldcount : 0; }
uint32_t rsfile::get_reccount() const { return header() ? header()->reccount : 0; }

// Changes the head in memory only; the mark makes the next flush write it.
void rsfile::set_flag(uint16_t flag)
{
    if (rs_header_t* h = header()) {
        h->flag = flag;
        m_header_changed = true;
    }
}

void rsfile::set_version(uint16_t version)
{
    if (rs_header_t* h = header()) {
        h->version = version;
        m_header_changed = true;
    }
}

// Counts by the file's length and not by the header. With a head of 26 bytes, records of 12 and a
// file of 70 bytes it gives 44 / 12 = 3; the 8 bytes of an incomplete record do not count.
uint32_t rsfile::get_reccount_byfilelen() const
{
    struct stat st;
    if (!isopened() || ::fstat(m_fd, &st) != 0 || static_cast<uint64_t>(st.st_size) < header()->headlen)
        return 0;
    const uint64_t count = (static_cast<uint64_t>(st.st_size) - header()->headlen) / header()->recsize;
    return count < npos ? static_cast<uint32_t>(count) : npos;
}

const rs_fieldinfo_t* rsfile::get_fieldinfo(int index) const
{
    return isopened() ? detail::fieldinfo_at(infos_in(m_head), get_fieldcount(), index) : nullptr;
}

int rsfile::get_fieldinfo_pos(uint16_t itemno) const
{
    return isopened() ? detail::fieldinfo_pos(infos_in(m_head), get_fieldcount(), itemno) : -1;
}

const rs_fieldinfo_t* rsfile::get_fieldinfo_by_item(uint16_t itemno) const
{
    // An unknown item gives position -1, which get_fieldinfo turns into null.
    return get_fieldinfo(get_fieldinfo_pos(itemno));
}

uint16_t rsfile::get_exheadlen() const
{
    // What the header and the descriptors leave of the head: with a head of 40 bytes and two
    // fields, 40 - 14 - 12 = 14.
    return isopened() ? static_cast<uint16_t>(header()->headlen - k_header - 6u * header()->fieldcount) : 0;
}

// Points into m_head, so it must not be used after close.
unsigned char* rsfile::get_exheadptr()
{
    return isopened() ? m_head.data() + k_header + 6u * header()->fieldcount : nullptr;
}

// ---- the current record ----

bool rsfile::current_exists() const
{
    // During an append the buffer counts as a record though the file has none yet. npos is above
    // any count, so standing before the first record fails this test just as standing behind the
    // last does.
    return isopened() && (m_appending || m_recno < get_reccount());
}

record rsfile::get_record()
{
    if (!isopened() || get_fieldcount() == 0)
        return record();
    // The view looks into m_head and m_record: after a move it shows the new record, and after
    // close it must not be used.
    return record(get_fieldcount(), infos_in(m_head), m_record.data(), get_recsize());
}

unsigned char* rsfile::get_record_buffer()
{
    return current_exists() ? m_record.data() : nullptr;
}

unsigned char* rsfile::get_field_buffer(int field_index)
{
    return current_exists() ? get_record().get_field_buffer(field_index) : nullptr;
}

unsigned char* rsfile::get_field_buffer_by_item(uint16_t itemno)
{
    return get_field_buffer(get_fieldinfo_pos(itemno));
}

bool rsfile::set_field_buffer(int field_index, const void* source)
{
    unsigned char* at = get_field_buffer(field_index);
    if (!at || !source)
        return false;
    // The source must hold as many bytes as the field is wide. Writing here does not mark the
    // record as changed; for an existing record begin_edit must be called as well, or flush will
    // not write it.
    std::memmove(at, source, get_fieldinfo(field_index)->width);
    return true;
}

bool rsfile::set_field_buffer_by_item(uint16_t itemno, const void* source)
{
    return set_field_buffer(get_fieldinfo_pos(itemno), source);
}

field rsfile::get_field(int field_index)
{
    return current_exists() ? get_record().get_field(field_index) : field();
}

// ---- blocks ----

int rsfile::get_record_block(binbuffer& block, int count)
{
    if (!current_exists() || count <= 0 || m_recno >= get_reccount())
        return 0;
    // Cut to the records left: with 10 records, position 7 and a count of 5, 3 are read. The
    // position does not move, and an unflushed edit is not seen because the bytes come from the
    // file.
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(count), get_reccount() - m_recno);
    const uint64_t len = uint64_t{n} * get_recsize();
    if (len > UINT32_MAX)
        return 0;
    // A new block: a block shared with others is never written into.
    binbuffer fresh(static_cast<uint32_t>(len));
    if (fresh.size() != len || !read_at(record_offset(m_recno), fresh.data(), len))
        return 0;
    // Assigned only after a full read, so on a return of 0 the caller's block is as before.
    block = fresh;
    return static_cast<int>(n);
}

recordset rsfile::to_recordset() const
{
    if (!isopened())
        return recordset();
    const uint64_t len = header()->headlen + uint64_t{header()->recsize} * header()->reccount;
    if (len > UINT32_MAX)
        return recordset();
    binbuffer image(static_cast<uint32_t>(len));
    if (image.size() != len || !read_at(0, image.data(), len))
        return recordset();
    // The head in memory is the file's as this object sees it, flushed or not.
    std::memcpy(image.data(), m_head.data(), m_head.size());
    return recordset(image);
}

// ---- moving ----

bool rsfile::load_record()
{
    m_edited = false;
    // Before the first and behind the last record are legal positions: the buffer is zeroed and
    // the move succeeds.
    if (m_recno == npos || m_recno >= get_reccount()) {
        std::fill(m_record.begin(), m_record.end(), 0);
        return true;
    }
    return read_at(record_offset(m_recno), m_record.data(), m_record.size());
}

// Every move drops an edit or append that was not flushed.
bool rsfile::move_to(uint32_t recno)
{
    m_edited = m_appending = false;
    // The position changes before the read, so a failed read leaves the object at the new record.
    m_recno = recno;
    return load_record();
}

bool rsfile::first()
{
    // In an empty file position 0 is already the end; the answer is still true, so test eof and
    // not the result.
    return isopened() && move_to(0);
}

bool rsfile::last()
{
    // An empty file has no last record, and the position goes before the first.
    return isopened() && move_to(get_reccount() == 0 ? npos : get_reccount() - 1);
}

bool rsfile::next()
{
    if (!isopened())
        return false;
    if (m_recno == npos)
        return move_to(0);
    // With 3 records, next goes from npos to 0, 1, 2 and then 3, the end, and answers true each
    // time if the reads succeed; only a call made at the end answers false.
    if (m_recno >= get_reccount()) {
        m_edited = m_appending = false;
        return false;
    }
    return move_to(m_recno + 1);
}

bool rsfile::prev()
{
    if (!isopened())
        return false;
    if (m_recno == npos) {
        m_edited = m_appending = false;
        return false;
    }
    if (m_recno < get_reccount())
        return move_to(m_recno == 0 ? npos : m_recno - 1);
    // From the end back to the last record. In an empty file 0 - 1 wraps around to npos, which is
    // the position before the first.
    return move_to(get_reccount() - 1);
}

bool rsfile::moveto(uint32_t recno)
{
    if (!isopened())
        return false;
    // Too large a number stops at the end: 50 in a file of 10 records gives 10. npos is kept
    // apart, as the minimum would turn it into the end as well.
    return move_to(recno == npos ? npos : std::min(recno, get_reccount()));
}

bool rsfile::bof() const
{
    return isopened() && m_recno == npos;
}

bool rsfile::eof() const
{
    if (!isopened())
        return true;
    // npos is also above the count, so it has to be ruled out by name. A closed file answers true,
    // which ends a loop that runs until eof.
    return m_recno != npos && m_recno >= get_reccount();
}

// ---- editing ----

void rsfile::make_blank()
{
    // An append is written whole by flush and needs no mark; an existing record must be marked as
    // edited or the blanks would stay in memory.
    if (m_appending) {
        std::fill(m_record.begin(), m_record.end(), 0);
    } else if (current_exists()) {
        std::fill(m_record.begin(), m_record.end(), 0);
        m_edited = true;
    }
}

void rsfile::begin_edit()
{
    if (isopened() && !m_appending && current_exists())
        m_edited = true;
}

void rsfile::begin_append()
{
    // A second call during an append keeps what was already filled in. m_recno stays where it was
    // until flush gives the new record its number.
    if (!isopened() || m_appending)
        return;
    std::fill(m_record.begin(), m_record.end(), 0);
    m_edited = false;
    m_appending = true;
}

bool rsfile::flush()
{
    if (!isopened())
        return false;
    if (m_appending) {
        const uint32_t count = get_reccount();
        // The count must stay below npos, which stands for the position before the first record.
        // The record is written before the count is raised, so a failed write leaves the old
        // count, and the append stays pending for another flush.
        if (count >= npos - 1 || !write_at(record_offset(count), m_record.data(), m_record.size()))
            return false;
        m_recno = count;
        header()->reccount = count + 1;
        m_appending = m_edited = false;
        m_header_changed = true;
    }
    if (m_header_changed) {
        // If this fails the mark stays set, and the next flush writes the head again without
        // adding the record twice, since m_appending is already cleared.
        if (!write_head())
            return false;
        m_header_changed = false;
    }
    if (m_edited) {
        if (m_recno < get_reccount() && !write_at(record_offset(m_recno), m_record.data(), m_record.size()))
            return false;
        m_edited = false;
    }
    return true;
}

bool rsfile::truncate(uint32_t count)
{
    if (!isopened() || count == npos)
        return false;
    // Records added by lengthening read as zero.
    if (::ftruncate(m_fd, static_cast<off_t>(record_offset(count))) != 0)
        return false;
    header()->reccount = count;
    if (!write_head())
        return false;
    std::fill(m_record.begin(), m_record.end(), 0);
    // write_head has just sent the whole head, with any waiting flag or version change, so nothing
    // is left for flush; a waiting edit or append is dropped.
    m_header_changed = m_edited = m_appending = false;
    m_recno = npos;
    return true;
}

bool rsfile::remove(uint32_t pos, uint32_t count)
{
    if (!isopened())
        return false;
    const uint32_t total = get_reccount();
    // Nothing to remove counts as success, and the position and a waiting edit stay.
    if (count == 0 || pos >= total)
        return true;
    uint32_t remaining = pos;
    // Added in 64 bits so that a huge count cannot wrap around. With 10 records, position 6 and a
    // count of 9 the run reaches the end, nothing moves and 6 records remain.
    if (uint64_t{pos} + count < total) {
        // Records after the removed run move down, in increasing order, a chunk at a time.
        const uint32_t recsize = get_recsize();
        // Whole records only: at 12 bytes each, 65536 / 12 gives 5461 per step.
        const uint64_t per_chunk = std::max<uint64_t>(1, k_move_chunk / recsize);
        std::vector<unsigned char> chunk(per_chunk * recsize);
        for (uint32_t from = pos + count; from < total;) {
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(per_chunk, total - from));
            const uint64_t len = uint64_t{n} * recsize;
            // With 10 records, position 2 and a count of 3, records 5 to 9 go to 2 to 6 and 7
            // remain. The target lies below the source, so going upward overwrites only records
            // that are removed or already copied.
            if (!read_at(record_offset(from), chunk.data(), len) ||
                !write_at(record_offset(from - count), chunk.data(), len))
                return false;
            from += n;
        }
        remaining = total - count;
    }
    // Cuts off the leftover tail, writes the new count and puts the position before the first
    // record.
    return truncate(remaining);
}

}  // namespace qen::rs
