// The user's own files (alerts, watch lists, marks, templates, drawings, formulas, pages,
// selection plans, the diary) as one package, for the cloud and for local snapshots. The file:
// version (u16, 1), date (u32 yyyymmdd), time (u32 hhmmss), CRC-64 of the body (u64), body
// length (u32), body; all little-endian. The body: entry count (u32), then per entry its id
// (u32), its name (a length byte, or 255 and a u32 length, then the bytes; a path relative to
// the installation folder with '/'), its data length (u32) and data.
#pragma once

#include "base/binbuffer.h"
#include "base/xdate.h"

#include <cstdint>
#include <string>
#include <vector>

struct CloudPackageEntry {
    uint32_t id = 0;
    std::string name;
    qen::binbuffer data;
};

class CCloudPackage {
public:
    static constexpr uint16_t kVersion = 1;
    // Version, date, time, crc and body length.
    static constexpr uint32_t kHeaderSize = 22;
    // The ids restored by an apply, in their order.
    static const std::vector<uint32_t>& RestoreOrder();

    CCloudPackage() { Reset(); }

    void Reset();
    // The user pages whose layout files are packed (8-bit names).
    void SetPageNames(const std::vector<std::string>& names) { m_pageNames = names; }
    // Every user file of the installation that exists and is not empty, in the packing order.
    bool CollectEntries();
    // The entry count and entries as the body, and its crc.
    bool SerialiseBody();
    // Collects and serialises, stamped with the current local date and time.
    void Build();
    bool Serialise(qen::binbuffer& out) const;
    // Written whole through "<path>.tmp"; the old file stays when that fails.
    bool SaveToFile(const std::string& path) const;

    // A package is taken only whole: version 1, the body of the length given and with the crc
    // given, and every entry of the count complete with no byte left over. False otherwise
    // (the entries read before a fault stay, for a look, but such a package is never applied).
    bool LoadFromBuffer(const void* bytes, uint32_t len);
    bool LoadFromBuffer(const qen::binbuffer& bytes) { return LoadFromBuffer(bytes.data(), bytes.size()); }
    bool ParseBody();
    bool LoadFromFile(const std::string& path);

    // Writes every entry of the id with a name and data over its file of the installation
    // (through "<file>.tmp"); true when at least one file was written. A package comes from
    // outside: an entry is written only to the user file its id stands for, so that no package
    // can replace a file of the installation (keys, the update program, the network settings).
    // Any other name is passed over and added to `skipped`.
    bool RestoreEntry(uint32_t id, std::vector<std::string>* skipped = nullptr) const;
    // Every entry, id by id in the restoring order; the names of the entries passed over, those
    // of ids that stand for no user file among them.
    std::vector<std::string> RestoreAll() const;
    // Whether the name (a path relative to the installation, '/' or '\' separated) is one of
    // the user files the id stands for; id 9 stands for "User/Pages/<page name>.xml".
    static bool IsUserFileOf(uint32_t id, const std::string& name);

    uint16_t GetVersion() const { return m_version; }
    const qen::xdatetime& GetTime() const { return m_time; }
    uint64_t GetCrc() const { return m_crc; }
    const qen::binbuffer& GetBody() const { return m_body; }
    const std::vector<CloudPackageEntry>& GetEntries() const { return m_entries; }
    const std::vector<std::string>& GetPageNames() const { return m_pageNames; }

private:
    // The whole file; false when it is missing, empty or cannot be read.
    static bool LoadEntryFile(const std::string& path, qen::binbuffer& data);
    void AddEntry(uint32_t id, const std::string& name);

    uint16_t m_version = kVersion;
    qen::xdatetime m_time;
    uint64_t m_crc = 0;
    qen::binbuffer m_body;
    std::vector<CloudPackageEntry> m_entries;
    std::vector<std::string> m_pageNames;
};
