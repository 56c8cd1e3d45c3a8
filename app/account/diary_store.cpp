/*
 * Keeps the diary in two byte buffers laid out like the index and data files, and reads or changes
 * their little-endian fields in place. Open fills the buffers from disk, or with an empty header,
 * and decides whether the store is usable. List and ReadText go from an id to its slot and from
 * the slot to the record. Write builds a whole record and hands it to Append or Update, which
 * change memory only and set the changed flag. Flush puts the used part of both buffers on disk,
 * and Close flushes pending changes before it frees them.
 */
#include "app/account/diary_store.h"

#include "base/replace_file.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <new>

namespace {

// An id is a position in the index, so an outgrown record is marked and left in place; cutting it
// out would renumber the records behind it.
constexpr uint8_t kInUse = 1, kDeleted = 2;
// Spare zero bytes kept behind the data so that small entries need no resize. CheckLoaded
// subtracts the same amount to get the file's length back, so Load has to be given this value.
constexpr uint64_t kDataGrowth = 1024;

bool IsLive(uint8_t flags) { return (flags & kInUse) && !(flags & kDeleted); }

}  // namespace

DiaryStore::~DiaryStore() = default;

// An offset beyond the buffer reads as 0, so the header getters report no records while the
// buffers are empty.
uint32_t DiaryStore::Get(const std::vector<uint8_t>& b, uint64_t at)
{
    if (at + 4 > b.size()) return 0;
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(b[at + 3]) << 24;
}

// Unlike Get this has no bounds check: the caller must already have made room for the four bytes.
void DiaryStore::Put(std::vector<uint8_t>& b, uint64_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) b[at + static_cast<uint64_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// The market goes in as a raw byte, not as digits, so a key for market 0 ends in a NUL. Keys
// therefore go by their stored length and not as C strings.
std::string DiaryStore::SymbolKey(uint8_t market, const std::string& code)
{
    if (market == 0 && code.empty()) return {};
    return code + '.' + static_cast<char>(market);
}

bool DiaryStore::Fail(const std::string& error)
{
    m_error = error;
    return false;
}

// Leaves 25 index bytes: the 16-byte header and room for one 9-byte record. Record count and used
// bytes keep the zeros from assign. With the changed flag clear, closing an untouched new diary
// writes no files.
void DiaryStore::StartEmpty()
{
    m_index.assign(kHeaderSize + kIndexRecordSize, 0);
    Put(m_index, 0, kHeaderSize);
    Put(m_index, 8, kIndexRecordSize);
    m_data.assign(kDataGrowth, 0);
    m_usable = true;
    m_changed = false;
}

// Takes the length from the end position and counts a shorter read as a failure, so a partly read
// file is never taken for the diary. On success the buffer holds the file followed by the extra
// zero bytes.
bool DiaryStore::Load(const std::string& path, std::vector<uint8_t>& buffer, uint64_t extra, const char* open_error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(open_error);
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    if (length < 0) return Fail("读文件出错");
    try {
        buffer.assign(static_cast<size_t>(length) + extra, 0);
    } catch (const std::bad_alloc&) {
        return Fail("内存不足");
    } catch (const std::length_error&) {
        return Fail("内存不足");
    }
    in.read(reinterpret_cast<char*>(buffer.data()), length);
    if (in.gcount() != length) return Fail("读文件出错");
    buffer.resize(static_cast<size_t>(length));
    buffer.resize(static_cast<size_t>(length) + extra, 0);
    return true;
}

// The header must describe what the files hold; records whose slots lie outside the data are only skipped.
bool DiaryStore::CheckLoaded()
{
    // Both buffers still carry the padding Load added; counted in, it could let a file that was
    // cut short pass.
    const uint64_t index_length = m_index.size() - kIndexRecordSize;
    const uint64_t data_length = m_data.size() - kDataGrowth;
    // The 64-bit product cannot wrap for any 32-bit count. With a 16-byte header and three records
    // of 9 bytes the index needs at least 16 + 27 = 43 bytes; a longer file is accepted.
    if (index_length < kHeaderSize || HeaderSize() < kHeaderSize || RecordSize() < kIndexRecordSize ||
        RecordSize() > kMaxIndexRecordSize ||
        uint64_t{HeaderSize()} + uint64_t{Count()} * RecordSize() > index_length || Used() > data_length)
        return Fail("索引文件格式错误");
    return true;
}

bool DiaryStore::Open(const std::string& user_folder)
{
    m_folder = user_folder + "/DIARY";
    m_indexPath = m_folder + "/diary.idx";
    m_dataPath = m_folder + "/diary.dat";
    // Stays false on every failing return below, which keeps a later Flush from replacing files
    // that could not be read.
    m_usable = false;
    m_changed = false;
    m_index.clear();
    m_data.clear();
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    const bool has_index = std::filesystem::is_regular_file(m_indexPath, ec);
    const bool has_data = std::filesystem::is_regular_file(m_dataPath, ec);
    if (!has_index && !has_data) {
        StartEmpty();
        return true;
    }
    // One file without the other: starting afresh would write over what is left of the diary.
    if (has_index != has_data) return Fail(has_index ? "不能打开数据文件" : "不能打开索引文件");
    if (!Load(m_indexPath, m_index, kIndexRecordSize, "不能打开索引文件") ||
        !Load(m_dataPath, m_data, kDataGrowth, "不能打开数据文件") || !CheckLoaded()) {
        m_index.clear();
        m_data.clear();
        return false;
    }
    m_usable = true;
    return true;
}

// Steps by the header's record size, not by 9, so an index with longer records works too. With the
// usual sizes id 2 lies at 16 + 2 * 9 = 34.
bool DiaryStore::SlotOf(uint32_t id, Slot& slot) const
{
    if (!m_usable || id >= Count()) return false;
    const uint64_t at = uint64_t{HeaderSize()} + uint64_t{id} * RecordSize();
    if (at + kIndexRecordSize > m_index.size()) return false;
    slot.flags = m_index[at];
    slot.offset = Get(m_index, at + 1);
    slot.length = Get(m_index, at + 5);
    return true;
}

// Does not check the id: Append grows the index before calling this, and Update has had SlotOf
// accept the id.
void DiaryStore::PutSlot(uint32_t id, const Slot& slot)
{
    const uint64_t at = uint64_t{HeaderSize()} + uint64_t{id} * RecordSize();
    m_index[at] = slot.flags;
    Put(m_index, at + 1, slot.offset);
    Put(m_index, at + 5, slot.length);
}

bool DiaryStore::RecordAt(const Slot& slot, uint32_t& date, std::string& key, std::string& text) const
{
    // Added in 64 bits, since the offset and length of a damaged index record could wrap in 32
    // bits and seem to lie in range.
    const uint64_t end = uint64_t{slot.offset} + slot.length;
    if (slot.length < kDataHeaderSize || end > Used() || end > m_data.size()) return false;
    const uint64_t at = slot.offset;
    const uint32_t key_offset = Get(m_data, at), length = Get(m_data, at + 4);
    const uint32_t key_length = Get(m_data, at + 8), text_length = Get(m_data, at + 12);
    // The lengths must add up exactly: a key of 8 bytes and a text of 100 need a record length of
    // 128. The slot may be longer, because slots are rounded up and a shortened entry keeps its
    // slot.
    if (key_offset != kDataHeaderSize || length > slot.length ||
        uint64_t{kDataHeaderSize} + key_length + text_length != length)
        return false;
    date = Get(m_data, at + 16);
    const auto* base = reinterpret_cast<const char*>(m_data.data() + at + kDataHeaderSize);
    key.assign(base, key_length);
    text.assign(base + key_length, text_length);
    return true;
}

void DiaryStore::List(std::vector<DiaryEntry>& entries, const std::string& filter) const
{
    const uint32_t count = m_usable ? Count() : 0;
    for (uint32_t id = 0; id < count; ++id) {
        Slot slot;
        DiaryEntry entry;
        std::string text;
        if (!SlotOf(id, slot) || !IsLive(slot.flags) || !RecordAt(slot, entry.date, entry.key, text)) continue;
        if (!entry.key.empty() && !filter.empty() && entry.key.find(filter) == std::string::npos) continue;
        entry.id = static_cast<int>(id);
        entries.push_back(std::move(entry));
    }
}

bool DiaryStore::ReadText(int id, std::string& text) const
{
    Slot slot;
    uint32_t date = 0;
    std::string key;
    if (id < 0 || !SlotOf(static_cast<uint32_t>(id), slot) || !IsLive(slot.flags)) return false;
    return RecordAt(slot, date, key, text);
}

bool DiaryStore::Write(DiaryEntry& entry, const std::string& text)
{
    if (!m_usable) return Fail(m_error.empty() ? "日记文件不可用" : m_error);
    const uint64_t length = uint64_t{kDataHeaderSize} + entry.key.size() + text.size();
    // Tested before the lengths are narrowed to 32 bits below, and low enough that rounding up to
    // a slot length cannot overflow.
    if (length > std::numeric_limits<uint32_t>::max() / 2) return Fail("内存不足");
    std::string record(kDataHeaderSize, '\0');
    auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) record[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
    };
    put(0, kDataHeaderSize);
    put(4, static_cast<uint32_t>(length));
    put(8, static_cast<uint32_t>(entry.key.size()));
    put(12, static_cast<uint32_t>(text.size()));
    put(16, entry.date);
    record += entry.key;
    record += text;
    return entry.id == -1 ? Append(entry, record) : Update(entry, record);
}

bool DiaryStore::Append(DiaryEntry& entry, const std::string& record)
{
    const uint32_t slot_length = SlotLength(static_cast<uint32_t>(record.size()));
    const uint64_t used = Used();
    if (used + slot_length > std::numeric_limits<uint32_t>::max() || Count() == std::numeric_limits<uint32_t>::max())
        return Fail("内存不足");
    const uint64_t index_needed = uint64_t{HeaderSize()} + (uint64_t{Count()} + 1) * RecordSize();
    // Both buffers grow before any field changes, so a failed allocation leaves the records as
    // they were. For example, a 300-byte record takes a 512-byte slot; with 768 of 1024 bytes
    // used, 1280 are needed and the data buffer becomes 2304 bytes.
    try {
        if (m_data.size() < used + slot_length) m_data.resize(used + slot_length + kDataGrowth, 0);
        if (m_index.size() < index_needed) m_index.resize(index_needed + kIndexRecordSize, 0);
    } catch (const std::bad_alloc&) {
        return Fail("内存不足");
    }
    const uint32_t id = Count();
    // A record larger than 9 bytes in an index written elsewhere keeps its extra bytes zero.
    std::fill(m_index.begin() + static_cast<std::ptrdiff_t>(index_needed - RecordSize()),
              m_index.begin() + static_cast<std::ptrdiff_t>(index_needed), 0);
    PutSlot(id, Slot{kInUse, static_cast<uint32_t>(used), slot_length});
    Put(m_index, 4, id + 1);
    Put(m_index, 12, static_cast<uint32_t>(used + slot_length));
    // A loaded data file may be longer than its used size, so the new slot can hold old bytes;
    // they are zeroed before the record goes in.
    std::fill(m_data.begin() + static_cast<std::ptrdiff_t>(used), m_data.begin() + static_cast<std::ptrdiff_t>(used + slot_length), 0);
    std::copy(record.begin(), record.end(), m_data.begin() + static_cast<std::ptrdiff_t>(used));
    entry.id = static_cast<int>(id);
    m_changed = true;
    return true;
}

bool DiaryStore::Update(DiaryEntry& entry, const std::string& record)
{
    Slot slot;
    if (entry.id < 0 || !SlotOf(static_cast<uint32_t>(entry.id), slot) || uint64_t{slot.offset} + slot.length > Used())
        return Fail("更新失败, 不存在的记录");
    if ((slot.flags & (kInUse | kDeleted)) == (kInUse | kDeleted)) return Fail("更新失败, 已删除的记录");
    // The limit is the slot, not the old record: a 300-byte record in a 512-byte slot may grow to
    // 512 bytes and keep its id. Beyond that the new copy is appended first and the old one marked
    // only after that worked, so a failed move leaves the old record live.
    if (record.size() > slot.length) {
        DiaryEntry moved = entry;
        moved.id = -1;
        if (!Append(moved, record)) return false;
        slot.flags |= kDeleted;
        PutSlot(static_cast<uint32_t>(entry.id), slot);
        entry.id = moved.id;
        return true;
    }
    slot.flags = kInUse;
    PutSlot(static_cast<uint32_t>(entry.id), slot);
    // Bytes of a longer earlier text may remain behind the new record; RecordAt stops at the
    // record's own length.
    std::copy(record.begin(), record.end(), m_data.begin() + static_cast<std::ptrdiff_t>(slot.offset));
    m_changed = true;
    return true;
}

// Writes only the used part of each buffer, without the spare bytes. If either write fails the
// changed flag keeps its value, so pending edits still count as unsaved.
bool DiaryStore::Flush()
{
    if (!m_usable) return Fail(m_error.empty() ? "日记文件不可用" : m_error);
    const uint64_t index_length = uint64_t{HeaderSize()} + uint64_t{Count()} * RecordSize();
    // The data first: an index never points past the data written before it.
    const std::string data(m_data.begin(), m_data.begin() + static_cast<std::ptrdiff_t>(Used()));
    if (!qen::replace_file(m_dataPath, data)) return Fail("写数据文件出错");
    const std::string index(m_index.begin(), m_index.begin() + static_cast<std::ptrdiff_t>(index_length));
    if (!qen::replace_file(m_indexPath, index)) return Fail("写索引文件出错");
    m_changed = false;
    return true;
}

void DiaryStore::Close()
{
    if (m_changed) Flush();
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<uint8_t>().swap(m_index);
    std::vector<uint8_t>().swap(m_data);
    m_usable = false;
}
