/*
 * Keeps a table in a file, with its header and index held in memory and its records read from disk
 * on demand. open() checks the whole index before accepting it. Inserts append their bytes to the
 * file at once, but index changes and removals stay in memory until close(), which writes a
 * compacted table to a temporary file and renames it over the old one. Until that rename the index
 * on disk describes the table of the last close, so no edit may overwrite the bytes it refers to.
 */
#include "base/dsfile.h"

#include "base/faultlog.h"
#include "base/sharemode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qen::ds {
namespace {

bool pread_all(int fd, void* dest, uint64_t len, uint64_t pos) {
    auto* p = static_cast<unsigned char*>(dest);
    while (len > 0) {
        const ssize_t n = ::pread(fd, p, len, static_cast<off_t>(pos));
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 means the file ended before the wanted length, which counts as a failure;
        // a short read just continues from where it stopped.
        if (n <= 0) return false;
        p += n, pos += static_cast<uint64_t>(n), len -= static_cast<uint64_t>(n);
    }
    return true;
}

bool pwrite_all(int fd, const void* bytes, uint64_t len, uint64_t pos) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    while (len > 0) {
        const ssize_t n = ::pwrite(fd, p, len, static_cast<off_t>(pos));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n, pos += static_cast<uint64_t>(n), len -= static_cast<uint64_t>(n);
    }
    return true;
}

// A sorted index of unique ids whose records lie inside the data area.
bool index_is_sound(const ds_head& head) {
    const uint32_t count = head.count();
    const uint64_t data_size = head.data_size();
    for (uint32_t i = 0; i < count; ++i) {
        const ds_index_t* e = head.get_index_by_pos(i);
        if (uint64_t{e->offset} + e->length > data_size) return false;
        // Strictly rising ids are what the binary search in lower_bound() depends on; an equal
        // neighbour would be a duplicate id.
        if (i > 0 && head.get_index_by_pos(i - 1)->id >= e->id) return false;
    }
    return true;
}

}  // namespace

dsfile::~dsfile() {
    // Edits still pending are written here, so destroying the object commits them just as an
    // explicit close() does.
    close();
    m_head = ds_head();
}

bool dsfile::open_file(const char* path, int flags) {
    if (!path) return false;
    const int fd = ::open(path, flags | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The descriptor and path are stored only after the share mode is granted, so a refusal leaves
    // the object without an open file.
    if (!acquire_share_mode(fd, !m_read_only, m_deny_write, m_deny_read)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_changed = false;
    return true;
}

uint64_t dsfile::file_size() const {
    struct stat st {};
    // A failed fstat gives 0, which read_head() and read_record() then refuse as too small.
    return ::fstat(m_fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

bool dsfile::open(const char* path) {
    if (isopened() || !open_file(path, m_read_only ? O_RDONLY : O_RDWR)) return false;
    if (!read_head(file_size())) {
        ::close(m_fd);
        m_fd = -1;
        m_path.clear();
        return false;
    }
    return true;
}

// Every size is checked against the file in 64 bits before the index is allocated and read.
bool dsfile::read_head(uint64_t size) {
    ds_header_t h{};
    if (size < sizeof(h) || !pread_all(m_fd, &h, sizeof(h), 0) || h.head_length != sizeof(h)) return false;
    const uint64_t head_bytes = ds_head_size(h.count);
    // With a count of 3 the head takes 16 + 3 * 18 = 70 bytes. Comparing this with the file size
    // first keeps a damaged count from causing a huge allocation.
    if (head_bytes > size) return false;
    ds_head head;
    if (!head.make_empty(h.count) || !pread_all(m_fd, head.buffer().data(), head_bytes, 0)) return false;
    if (!index_is_sound(head)) return false;
    m_head = head;
    // This stays fixed while the file is open, even when inserts enlarge the index in memory: the
    // data on disk still begins where the old index ends, and offsets count from there.
    m_data_start = static_cast<uint32_t>(head_bytes);
    const uint64_t committed = head_bytes + h.data_size;
    if (committed < size) drop_uncommitted(committed, size);
    // With a 70-byte head and 500 data bytes, 570 bytes are committed. A 600-byte file has 30
    // extra bytes; a 550-byte file still opens and its complete records can be read, but insert()
    // refuses to append to it.
    m_appendable = committed <= size;
    return true;
}

// The header and index on disk change only when a closing compaction replaces the whole file,
// so bytes past what they describe are records that an edit appended and never closed (the
// writer was killed, the machine went down): the table of the last close is whole before them.
// They are cut off when the file may be written, else left out; both are logged.
void dsfile::drop_uncommitted(uint64_t committed, uint64_t size) const {
    const unsigned long long extra = size - committed;
    if (!m_read_only && ::ftruncate(m_fd, static_cast<off_t>(committed)) == 0) {
        qen::log::fault("Table file %s: %llu bytes of an edit that was never closed cut off; the table as last "
                        "closed is kept", m_path.c_str(), extra);
    } else {
        qen::log::fault("Table file %s: %llu bytes of an edit that was never closed left out; the table as last "
                        "closed is read", m_path.c_str(), extra);
    }
}

bool dsfile::create(const char* path) {
    if (isopened() || m_read_only || !open_file(path, O_RDWR | O_CREAT | O_TRUNC)) return false;
    ds_head head;
    // An empty table is just the 16-byte header, written at once so that the new file can be
    // opened again even if nothing is ever inserted.
    if (!head.make_empty(0) || !write_at(0, head.buffer().data(), sizeof(ds_header_t))) {
        close();
        return false;
    }
    m_head = head;
    m_data_start = sizeof(ds_header_t);
    m_appendable = true;
    return true;
}

bool dsfile::write_at(uint64_t pos, const void* bytes, uint64_t len) const { return pwrite_all(m_fd, bytes, len, pos); }

bool dsfile::read_data(unsigned char* dest, const ds_index_t* entry) const {
    return entry && read_data(dest, entry->offset, entry->length);
}

bool dsfile::read_data(unsigned char* dest, uint32_t offset, uint32_t length) const {
    if (!dest || !isopened() || !m_head.exists()) return false;
    // This checks the range against the size in the header only; where the file itself is shorter,
    // pread_all() meets its end and fails.
    if (uint64_t{offset} + length > m_head.data_size()) return false;
    return length == 0 || pread_all(m_fd, dest, length, uint64_t{m_data_start} + offset);
}

bool dsfile::insert(uint64_t id, const unsigned char* data, uint32_t length) {
    if (!data || !length || !m_head.exists() || !isopened() || m_read_only) return false;
    const uint64_t end = uint64_t{m_head.data_size()} + length;
    // Offsets and the data size are stored in 32 bits, so the data area, replaced records
    // included, cannot grow past 4 GiB between two compactions.
    if (end > UINT32_MAX) return false;
    const uint32_t offset = m_head.data_size();
    if (!m_appendable) return false;
    const uint32_t pos = m_head.lower_bound(id);
    ds_index_t* e = m_head.entry(pos);
    const bool present = e && e->id == id;
    // Room in the index is made before anything is written. Enlarging it can move the entries, but
    // e is used afterwards only when the id is present, and then nothing is enlarged.
    if (!present && !m_head.reserve_entry()) return false;
    // New bytes go to the end even when the id exists and they would fit in its old place, since
    // the index on disk still refers to that place. With data starting at 70 and 500 bytes used,
    // 40 new bytes land at 570 and the used size becomes 540. If the write fails, the index is
    // untouched and the next insert starts at the same offset.
    if (!write_at(uint64_t{m_data_start} + offset, data, length)) return false;
    if (present) {
        e->offset = offset;
        e->length = length;
        e->flags &= ~DS_REMOVED;
    } else {
        m_head.insert_entry(pos, ds_index_t{id, 0, offset, length});
    }
    m_head.header()->data_size = static_cast<uint32_t>(end);
    m_changed = true;
    return true;
}

void dsfile::remove(uint64_t id) {
    // Only the flag in memory changes; the record leaves the file when close() compacts it.
    if (!m_read_only && m_head.mark_removed(id)) m_changed = true;
}

bool dsfile::read_record(const ds_index_t& e, uint64_t size, std::vector<unsigned char>& scratch) const {
    const uint64_t end = uint64_t{e.offset} + e.length;
    // The extent is checked against the real file size before the scratch buffer grows, so a wrong
    // length cannot demand memory for bytes that are not there.
    if (end > m_head.data_size() || m_data_start + end > size) return false;
    if (scratch.size() < e.length) scratch.resize(e.length);
    return pread_all(m_fd, scratch.data(), e.length, uint64_t{m_data_start} + e.offset);
}

dataset dsfile::copy(uint32_t start, uint32_t count) const {
    dataset out;
    if (!isopened()) return out;
    const uint64_t size = file_size();
    const uint64_t end = std::min<uint64_t>(uint64_t{start} + count, m_head.count());
    std::vector<unsigned char> scratch;
    for (uint64_t pos = start; pos < end; ++pos) {
        const ds_index_t* e = m_head.get_index_by_pos(static_cast<uint32_t>(pos));
        if (!e) return dataset();
        if ((e->flags & DS_REMOVED) || e->length == 0) continue;
        // One unreadable record gives an empty table, not a partial one that could pass for the
        // whole.
        if (!read_record(*e, size, scratch) || !out.insert(e->id, scratch.data(), e->length)) return dataset();
    }
    return out;
}

dataset dsfile::to_dataset() const { return m_head.exists() ? copy(0, m_head.count()) : dataset(); }

// Writes the live records contiguously in index order, then the head, to `tmp_path`; every
// write, the flush to disk and the close are checked.
bool dsfile::compact(const std::string& tmp_path) const {
    const uint32_t count = m_head.count();
    ds_head out;
    if (!out.make_empty(count)) return false;
    ds_header_t* h = out.header();
    h->flag = m_head.get_flag();
    h->version = m_head.get_version();
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ds_index_t* e = m_head.get_index_by_pos(i);
        if (e->flags & DS_REMOVED) continue;
        if (e->length == 0) return false;
        // The first pass only collects the live entries, because the start of the data depends on
        // how many are kept. Going through the old index in order keeps the new one sorted, so
        // each entry is appended; offsets are filled in below.
        out.insert_entry(kept++, ds_index_t{e->id, 0, 0, e->length});
    }
    const int fd = ::open(tmp_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const uint64_t size = file_size();
    // With one of three entries removed, data starts at 16 + 2 * 18 = 52 instead of 70.
    const uint64_t data_start = ds_head_size(kept);
    std::vector<unsigned char> scratch;
    uint64_t data_size = 0;
    bool ok = true;
    for (uint32_t i = 0; ok && i < kept; ++i) {
        ds_index_t* e = out.entry(i);
        // The old entry is found by id because positions in the two indexes differ once a removed
        // entry has been dropped.
        const ds_index_t* old = m_head.get_index_by_id(e->id);
        ok = data_size + e->length <= UINT32_MAX && read_record(*old, size, scratch) &&
             pwrite_all(fd, scratch.data(), e->length, data_start + data_size);
        e->offset = static_cast<uint32_t>(data_size);
        data_size += e->length;
    }
    h->data_size = static_cast<uint32_t>(data_size);
    // The flush must succeed before close() renames this file over the old one; otherwise a power
    // failure could leave the new name on incomplete contents.
    ok = ok && pwrite_all(fd, out.buffer().data(), data_start, 0) && ::fsync(fd) == 0;
    // close comes first in the condition so that the descriptor is released even when an earlier
    // step failed.
    return ::close(fd) == 0 && ok;
}

void dsfile::close() {
    if (!isopened()) return;
    if (m_changed) {
        const std::string tmp = m_path + ".tmp";
        // compact() reads the old records through m_fd, so it must run before the descriptor is
        // closed. If it fails, the old file stays in place with its last closed index, and the
        // appended bytes count as uncommitted at the next open.
        const bool compacted = compact(tmp);
        ::close(m_fd);
        // rename replaces the old file in one step: the table is never without a copy on
        // disk. When it fails, the compacted table stays in the temporary file.
        if (!compacted) ::unlink(tmp.c_str());
        else ::rename(tmp.c_str(), m_path.c_str());
    } else {
        ::close(m_fd);
    }
    // m_head is not reset here; read_data(), insert() and copy() test isopened() and so refuse to
    // use it with a closed file.
    m_fd = -1;
    m_path.clear();
    m_changed = false;
}

}  // namespace qen::ds
