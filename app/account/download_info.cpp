/*
 * Remembers, per symbol, the last date received for each bar type and keeps it in a binary file.
 * The constructor loads the file, SetLastDate marks the records as changed, and the destructor or
 * a switch to another file writes them back. The methods with Locked in their names expect the
 * caller to hold m_lock. Format and Parse define the file layout and must change together.
 */
#include "app/account/download_info.h"

#include "base/binstream.h"
#include "base/common/xpath.h"
#include "base/replace_file.h"

#include <boost/serialization/singleton.hpp>

#include <fstream>
#include <iterator>
#include <mutex>

namespace {

// The record word of a download type; -1 for a type without one.
int WordOfType(uint8_t type)
{
    // These positions are also the order of the words in the file, so changing one would make
    // existing files read wrongly.
    switch (type) {
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    case 5: return 0;
    case 6: return 1;
    default: return -1;
    }
}

// The header is a version word and an entry count.
constexpr std::size_t kHeaderSize = 8;

std::string UserRecordsFile() { return XPath::CombinePath(XPath::GetUserPath(), "DownloadInfo.dn"); }

}  // namespace

_DownloadInfo::_DownloadInfo() : _DownloadInfo(UserRecordsFile()) {}

_DownloadInfo::_DownloadInfo(std::string file) : m_file(std::move(file)) { Load(); }

_DownloadInfo::~_DownloadInfo()
{
    if (m_changed)
        Save();
}

bool _DownloadInfo::Load()
{
    std::lock_guard guard(m_lock);
    return LoadLocked();
}

bool _DownloadInfo::LoadLocked()
{
    if (m_loaded)
        return true;
    // Set before reading, so a missing or unreadable file is tried once and the records simply
    // start empty.
    m_loaded = true;
    m_records.clear();
    std::ifstream in(m_file, std::ios::binary);
    if (!in)
        return false;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < kHeaderSize)
        return false;
    // Parse fills m_records directly: if the file breaks off, the entries before the break stay in
    // use.
    return Parse(bytes.data(), bytes.size(), m_records);
}

bool _DownloadInfo::Save()
{
    std::lock_guard guard(m_lock);
    return SaveLocked();
}

bool _DownloadInfo::SaveLocked()
{
    if (!qen::replace_file(m_file, Format(m_records)))
        return false;
    // Cleared only after the file was replaced, so after a failed write the destructor tries
    // again.
    m_changed = false;
    return true;
}

void _DownloadInfo::UseFile(const std::string& file)
{
    std::lock_guard guard(m_lock);
    if (file == m_file)
        return;
    // Must come before m_file changes, or one user's dates would be written to another user's
    // file.
    if (m_changed)
        SaveLocked();
    m_file = file;
    m_changed = false;
    m_loaded = false;
    LoadLocked();
}

uint32_t _DownloadInfo::GetLastDate(const symbol_info& symbol, uint8_t type)
{
    const int word = WordOfType(type);
    std::lock_guard guard(m_lock);
    const auto it = m_records.find(symbol);
    // 0 stands for no date, both for an unknown symbol and for a type without a word, such as 7.
    return word < 0 || it == m_records.end() ? 0 : it->second[static_cast<std::size_t>(word)];
}

void _DownloadInfo::SetLastDate(const symbol_info& symbol, uint8_t type, uint32_t date)
{
    const int word = WordOfType(type);
    std::lock_guard guard(m_lock);
    // An existing record is kept, so setting the week date leaves the day date as it was; a new
    // one starts with zeros.
    record_t& record = m_records.try_emplace(symbol, record_t{}).first->second;
    if (word >= 0)
        record[static_cast<std::size_t>(word)] = date;
    m_changed = true;
}

std::string _DownloadInfo::Format(const records_t& records)
{
    qen::binwriter out(static_cast<uint32_t>(kHeaderSize + records.size() * 40));
    out.write(kVersion);
    out.write(static_cast<uint32_t>(records.size()));
    for (const auto& [symbol, record] : records) {
        out.write(symbol.market);
        out.write(symbol.code);
        for (const uint32_t word : record)
            out.write(word);
    }
    return std::string(reinterpret_cast<const char*>(out.buffer()), out.len());
}

bool _DownloadInfo::Parse(const void* bytes, std::size_t len, records_t& records)
{
    // The reader takes a 32-bit length, and the cast below would cut a larger one short.
    if (len > UINT32_MAX)
        return false;
    qen::binreader in(bytes, static_cast<uint32_t>(len));
    uint32_t version = 0;
    uint32_t count = 0;
    if (!in.read(version) || !in.read(count) || version != kVersion)
        return false;
    // The count comes from the file: entries are read one by one, never reserved for.
    for (uint32_t i = 0; i < count; ++i) {
        symbol_info symbol;
        record_t record{};
        // The first failed read stops the rest of the entry, and a partly read entry is not added.
        bool whole = in.read(symbol.market) && in.read(symbol.code);
        for (uint32_t& word : record)
            whole = whole && in.read(word);
        if (!whole)
            return false;
        records[symbol] = record;
    }
    return true;
}

_DownloadInfo& UserDownloadRecords()
{
    _DownloadInfo& records = boost::serialization::singleton<_DownloadInfo>::get_mutable_instance();
    // Repeated on each call, so a change of user path takes effect at the next call; references
    // handed out earlier see the new records too.
    records.UseFile(UserRecordsFile());
    return records;
}
