// The diary's store: two files in the user's "DIARY" folder. "diary.idx" holds a 16-byte header (header size,
// record count, record size, bytes used in the data file; little-endian 32-bit) and fixed-size index records
// (flags: bit 0 in use, bit 1 deleted; slot offset; slot length). "diary.dat" holds the slots, each a multiple of
// 256 bytes, with one record: key offset 20, record length, key length, text length, date yyyymmdd, the key and
// the text (code page 936). A record that outgrows its slot moves to a new one at the end; the old index record
// keeps flags 3.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DiaryEntry {
    int id = -1;  // -1 until the entry is stored
    uint32_t date = 0;
    std::string key;  // empty for a general entry, else "<code>.<market byte>"
};

class DiaryStore {
public:
    static constexpr uint32_t kHeaderSize = 16;
    static constexpr uint32_t kIndexRecordSize = 9;
    // A record is 9 bytes; an index may carry longer ones, but one beyond this is no diary index
    // (with no record yet nothing else bounds it, and the first write would allocate that much).
    static constexpr uint32_t kMaxIndexRecordSize = 4096;
    static constexpr uint32_t kDataHeaderSize = 20;
    static constexpr uint32_t kSlotUnit = 256;

    DiaryStore() = default;
    ~DiaryStore();
    DiaryStore(const DiaryStore&) = delete;
    DiaryStore& operator=(const DiaryStore&) = delete;

    // Uses "<user folder>/DIARY" (made when missing); loads the files when both exist, else starts empty. False
    // when a file cannot be read or is not a diary file: the store then refuses every write and keeps the files.
    bool Open(const std::string& user_folder);
    // Appends an entry for every live record in id order whose key is empty or contains the filter (every key
    // when the filter is empty).
    void List(std::vector<DiaryEntry>& entries, const std::string& filter) const;
    bool ReadText(int id, std::string& text) const;
    // Appends (id -1: the entry gets its id) or updates the record; an update that outgrows its slot moves the
    // record and changes the entry's id.
    bool Write(DiaryEntry& entry, const std::string& text);
    // Writes both files (data first, each through a temporary file); clears the changed flag when both succeed.
    bool Flush();
    void Close();

    bool IsChanged() const { return m_changed; }
    bool IsUsable() const { return m_usable; }
    const std::string& GetLastError() const { return m_error; }
    const std::string& GetIndexPath() const { return m_indexPath; }
    const std::string& GetDataPath() const { return m_dataPath; }

    // The key of a symbol's entries: code, '.', the market as one raw byte; empty for market 0 with no code.
    static std::string SymbolKey(uint8_t market, const std::string& code);
    static uint32_t SlotLength(uint32_t record_length) { return (record_length / kSlotUnit + 1) * kSlotUnit; }

private:
    struct Slot {
        uint8_t flags = 0;
        uint32_t offset = 0, length = 0;
    };
    uint32_t HeaderSize() const { return Get(m_index, 0); }
    uint32_t Count() const { return Get(m_index, 4); }
    uint32_t RecordSize() const { return Get(m_index, 8); }
    uint32_t Used() const { return Get(m_index, 12); }
    // The index record of the id; false when the id is out of range.
    bool SlotOf(uint32_t id, Slot& slot) const;
    void PutSlot(uint32_t id, const Slot& slot);
    // The record's fields when it lies wholly inside its slot and the used data; false otherwise.
    bool RecordAt(const Slot& slot, uint32_t& date, std::string& key, std::string& text) const;
    bool Append(DiaryEntry& entry, const std::string& record);
    bool Update(DiaryEntry& entry, const std::string& record);
    bool Load(const std::string& path, std::vector<uint8_t>& buffer, uint64_t extra, const char* open_error);
    bool CheckLoaded();
    void StartEmpty();
    bool Fail(const std::string& error);

    static uint32_t Get(const std::vector<uint8_t>& b, uint64_t at);
    static void Put(std::vector<uint8_t>& b, uint64_t at, uint32_t value);

    std::string m_folder, m_indexPath, m_dataPath, m_error;
    std::vector<uint8_t> m_index, m_data;
    bool m_changed = false;
    bool m_usable = false;
};
