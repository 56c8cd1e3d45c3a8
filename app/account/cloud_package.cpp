/*
 * Packs the user's settings files into one checksummed buffer and writes them back from such a
 * buffer. Build collects the files that can be read, stamps the time and lays the entries out as
 * the body; Serialise puts the header in front. Loading goes the other way and checks version,
 * length and checksum before it parses entries. Restoring compares each entry with the table used
 * for packing, so a package cannot name other files to overwrite.
 */
#include "app/account/cloud_package.h"

#include "base/binstream.h"
#include "base/common/xpath.h"
#include "base/crc.h"
#include "base/replace_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>

namespace {

// The user files, in the order they are packed; id 9 stands for the page layouts.
constexpr uint32_t kPageLayoutId = 9;
// A null name marks the row that stands for the page list instead of one file.
struct PackedFile {
    uint32_t id;
    const char* name;
};
// Id 5 covers two files, so an entry is identified by id and name together. The names are relative
// to the installation folder and use forward slashes.
constexpr PackedFile kFiles[] = {
    {1, "User/Alert.xml"},
    {16, "User/ComboAlert.xml"},
    {2, "User/SelfSymbol.xml"},
    {10, "User/SymbolMark.xml"},
    {3, "User/TA_Template.xml"},
    {4, "User/UserDraw.xml"},
    {5, "User/UserDrawV1.udd"},
    {5, "User/UserDrawV2.xml"},
    {6, "TAF/UserTA.taf"},
    {7, "TAF/TAParam.taf"},
    {8, "User/Pages/pages.xml"},
    {kPageLayoutId, nullptr},
    {11, "User/UserSelectPlan.xml"},
    {12, "User/YunSelSymbolPlan.xml"},
    {17, "User/YunSelSymbolCfg.xml"},
    {13, "User/StaringSelFilterCfg.xml"},
    {14, "User/DIARY/diary.idx"},
    {15, "User/DIARY/diary.dat"},
};

// Writes the package's little-endian numbers and blocks into a buffer sized beforehand (the
// encodings of qen::binwriter).
struct LittleEndianOut {
    // The next byte to write. Nothing checks the end of the buffer, so the size computed
    // beforehand must match the writes exactly.
    unsigned char* at;
    void u8(uint8_t v) { *at++ = v; }
    void u32(uint32_t v)
    {
        // Low byte first on any host: 0x01020304 is written as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void bytes(const void* p, std::size_t n)
    {
        // memcpy must not be given a null pointer even for zero bytes, and an empty block may have
        // one.
        if (n)
            std::memcpy(at, p, n);
        at += n;
    }
};

std::string WithSlashes(std::string name)
{
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name;
}

// A page's layout file is named by the page alone: no folder, no "." or "..", no NUL that would
// cut the path short.
bool IsPageFileName(const std::string& name)
{
    constexpr std::string_view kFolder = "User/Pages/", kExtension = ".xml";
    // The prefix and extension take 11 + 4 = 15 characters. Requiring more refuses an empty page
    // name and keeps the substr length below from wrapping.
    if (name.size() <= kFolder.size() + kExtension.size() || !name.starts_with(kFolder) || !name.ends_with(kExtension))
        return false;
    const std::string page = name.substr(kFolder.size(), name.size() - kFolder.size() - kExtension.size());
    // The explicit length 2 keeps the NUL in the search set. Backslashes count too, because the
    // caller has already turned them into slashes.
    return page != "." && page != ".." && page.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

std::string InstallationFile(const std::string& name) { return XPath::CombinePath(XPath::GetMainPath(), name); }

}  // namespace

const std::vector<uint32_t>& CCloudPackage::RestoreOrder()
{
    // Holds each id of kFiles once. An id added there must be added here as well, or RestoreAll
    // reports its files as skipped.
    static const std::vector<uint32_t> order{1, 2, 10, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17};
    return order;
}

// The page names are left alone, because Build resets first and then collects the layouts they
// name.
void CCloudPackage::Reset()
{
    m_version = kVersion;
    m_time.clear();
    m_crc = 0;
    m_body = qen::binbuffer();
    m_entries.clear();
}

bool CCloudPackage::LoadEntryFile(const std::string& path, qen::binbuffer& data)
{
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // A file the u32 length of an entry cannot carry is left out like an unreadable one.
    if (ec || size == 0 || size > std::numeric_limits<uint32_t>::max() - 1024)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    qen::binbuffer bytes = qen::binbuffer::uninitialized(static_cast<uint32_t>(size));
    // A file that shrank since its size was taken gives a short read and is refused.
    const bool read = bytes.size() == size && std::fread(bytes.data(), 1, size, file) == size;
    std::fclose(file);
    if (!read)
        return false;
    data = bytes;
    return true;
}

void CCloudPackage::AddEntry(uint32_t id, const std::string& name)
{
    CloudPackageEntry entry;
    // A missing, empty or unreadable file is simply left out of the package.
    if (!LoadEntryFile(InstallationFile(name), entry.data))
        return;
    entry.id = id;
    entry.name = name;
    m_entries.push_back(std::move(entry));
}

bool CCloudPackage::CollectEntries()
{
    m_entries.clear();
    for (const PackedFile& f : kFiles) {
        if (f.name) {
            AddEntry(f.id, f.name);
            continue;
        }
        for (const std::string& page : m_pageNames)
            AddEntry(f.id, "User/Pages/" + page + ".xml");
    }
    return true;
}

bool CCloudPackage::SerialiseBody()
{
    m_crc = 0;
    // The body is sized once and each file copied into it once: a package of megabytes is never
    // moved while it grows.
    uint64_t size = 4;
    // Each term matches a write below: id, name length, name, data length, data. "User/Alert.xml"
    // with 100 bytes takes 4 + 1 + 14 + 4 + 100 = 123, and the leading count makes the body 127.
    // The sum is 64-bit so that it cannot wrap before the limit is tested.
    for (const CloudPackageEntry& e : m_entries)
        size += 4 + (e.name.size() <= 254 ? 1 : 5) + e.name.size() + 4 + e.data.size();
    if (size > std::numeric_limits<uint32_t>::max() - kHeaderSize)
        return false;
    qen::binbuffer body = qen::binbuffer::uninitialized(static_cast<uint32_t>(size));
    if (body.size() != size)
        return false;
    LittleEndianOut out{body.data()};
    out.u32(static_cast<uint32_t>(m_entries.size()));
    for (const CloudPackageEntry& e : m_entries) {
        out.u32(e.id);
        // Lengths up to 254 fit in one byte; 255 announces a u32 length.
        if (e.name.size() <= 254) {
            out.u8(static_cast<uint8_t>(e.name.size()));
        } else {
            out.u8(255);
            out.u32(static_cast<uint32_t>(e.name.size()));
        }
        out.bytes(e.name.data(), e.name.size());
        out.u32(e.data.size());
        out.bytes(e.data.data(), e.data.size());
    }
    m_body = body;
    // The checksum covers the body only, not the version or time in the header.
    m_crc = qen::crc64(0, m_body.data(), m_body.size());
    return true;
}

void CCloudPackage::Build()
{
    Reset();
    CollectEntries();
    m_time = qen::xdatetime::get_curdatetime();
    SerialiseBody();
}

bool CCloudPackage::Serialise(qen::binbuffer& out) const
{
    // The fields before the body take 2 + 4 + 4 + 8 + 4 = 22 bytes, which kHeaderSize must equal.
    qen::binbuffer bytes = qen::binbuffer::uninitialized(kHeaderSize + m_body.size());
    if (bytes.size() != kHeaderSize + m_body.size())
        return false;
    LittleEndianOut w{bytes.data()};
    w.u8(static_cast<uint8_t>(m_version));
    w.u8(static_cast<uint8_t>(m_version >> 8));
    w.u32(m_time.get_date().get_date());
    w.u32(m_time.get_time().get_time());
    w.u32(static_cast<uint32_t>(m_crc));
    w.u32(static_cast<uint32_t>(m_crc >> 32));
    w.u32(m_body.size());
    w.bytes(m_body.data(), m_body.size());
    out = bytes;
    return true;
}

bool CCloudPackage::SaveToFile(const std::string& path) const
{
    qen::binbuffer bytes;
    return Serialise(bytes) && qen::replace_file(path, bytes.to_string());
}

bool CCloudPackage::LoadFromBuffer(const void* bytes, uint32_t len)
{
    Reset();
    if (!bytes || len < kHeaderSize)
        return false;
    qen::binreader in(bytes, len);
    uint32_t body_len = 0;
    if (!(in.read(m_version) && in.read(m_time) && in.read(m_crc) && in.read(body_len)))
        return false;
    // The length must match exactly, so both a truncated package and one with trailing bytes are
    // refused.
    if (m_version != kVersion || body_len != in.unread_size())
        return false;
    // Starts again and stops 4 bytes before the body, because reading a buffer takes its length
    // prefix along with its bytes.
    in.reset(bytes, len);
    in.read_buffer(kHeaderSize - 4);
    if (!in.read(m_body) || qen::crc64(0, m_body.data(), m_body.size()) != m_crc)
        return false;
    return ParseBody();
}

bool CCloudPackage::ParseBody()
{
    m_entries.clear();
    qen::binreader in(m_body.data(), m_body.size());
    uint32_t count = 0;
    if (!in.read(count))
        return false;
    // The count comes from outside: entries are read one by one, never reserved by it.
    for (uint32_t i = 0; i < count; ++i) {
        CloudPackageEntry e;
        if (!(in.read(e.id) && in.read(e.name) && in.read(e.data)))
            return false;
        m_entries.push_back(std::move(e));
    }
    // Bytes left over mean that the count and the contents disagree.
    return in.unread_size() == 0;
}

bool CCloudPackage::LoadFromFile(const std::string& path)
{
    Reset();
    qen::binbuffer bytes;
    return LoadEntryFile(path, bytes) && LoadFromBuffer(bytes);
}

bool CCloudPackage::IsUserFileOf(uint32_t id, const std::string& name)
{
    const std::string path = WithSlashes(name);
    if (id == kPageLayoutId)
        return IsPageFileName(path);
    // Id and name must match in the same row: id 1 with "User/SelfSymbol.xml" is refused. The null
    // test comes before the comparison because of the page row.
    return std::any_of(std::begin(kFiles), std::end(kFiles),
                       [&](const PackedFile& f) { return f.id == id && f.name && path == f.name; });
}

// True when at least one file was written. `skipped` receives the refused names, not failed
// writes, and may be null.
bool CCloudPackage::RestoreEntry(uint32_t id, std::vector<std::string>* skipped) const
{
    bool written = false;
    for (const CloudPackageEntry& e : m_entries) {
        if (e.id != id || e.name.empty() || e.data.size() == 0)
            continue;
        if (!IsUserFileOf(id, e.name)) {
            if (skipped)
                skipped->push_back(e.name);
            continue;
        }
        // Written under the same slash form that was checked.
        if (qen::replace_file(InstallationFile(WithSlashes(e.name)), e.data.to_string()))
            written = true;
    }
    return written;
}

std::vector<std::string> CCloudPackage::RestoreAll() const
{
    std::vector<std::string> skipped;
    for (const uint32_t id : RestoreOrder())
        RestoreEntry(id, &skipped);
    const std::vector<uint32_t>& order = RestoreOrder();
    // Entries with an id outside the order never reached RestoreEntry, so they are reported here.
    for (const CloudPackageEntry& e : m_entries) {
        if (std::find(order.begin(), order.end(), e.id) == order.end())
            skipped.push_back(e.name);
    }
    return skipped;
}
