// Diary files from the input: the first two bytes give the index file's length, the rest is split into the
// index and the data file. The store must load or refuse them, list and read what it accepts, and take writes
// and a flush without reading or writing outside its buffers. An index whose header the store refuses goes in
// a second time with its header made to fit the files, so that mutated index records and slots are read, not
// only refused.
#include "app/account/diary_store.h"
#include "fuzz/support/scratch_folder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string& Folder()
{
    static const fuzz_support::scratch_folder folder("qen-diary-fuzz");
    return folder.path();
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

uint32_t Get(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

void Put(std::vector<uint8_t>& b, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The index header (header size, record count, record size, bytes used of the data file) brought within what
// the files hold; false when the index is too short for a header.
bool MakeHeaderFit(std::vector<uint8_t>& index, size_t data_size)
{
    if (index.size() < DiaryStore::kHeaderSize)
        return false;
    const uint32_t header = std::clamp<uint32_t>(Get(index, 0), DiaryStore::kHeaderSize, static_cast<uint32_t>(index.size()));
    const uint32_t record = std::clamp<uint32_t>(Get(index, 8), DiaryStore::kIndexRecordSize, DiaryStore::kMaxIndexRecordSize);
    Put(index, 0, header);
    Put(index, 4, std::min<uint32_t>(Get(index, 4), static_cast<uint32_t>((index.size() - header) / record)));
    Put(index, 8, record);
    Put(index, 12, static_cast<uint32_t>(std::min<size_t>(Get(index, 12), data_size)));
    return true;
}

// True when the store took the files.
bool Exercise(const uint8_t* index, size_t index_size, const uint8_t* data, size_t data_size, size_t size)
{
    std::filesystem::create_directories(Folder() + "/DIARY");
    WriteFile(Folder() + "/DIARY/diary.idx", index, index_size);
    WriteFile(Folder() + "/DIARY/diary.dat", data, data_size);

    DiaryStore store;
    const bool taken = store.Open(Folder());
    std::vector<DiaryEntry> entries;
    store.List(entries, "");
    std::string text;
    for (const DiaryEntry& e : entries) store.ReadText(e.id, text);
    for (int id = -1; id < 8; ++id) store.ReadText(id, text);
    if (!entries.empty()) store.Write(entries.front(), std::string(300, 'x'));
    DiaryEntry added{-1, 20240315, "600000.\x01"};
    store.Write(added, "new");
    DiaryEntry unknown{static_cast<int>(size % 16), 20240315, ""};
    store.Write(unknown, "y");
    store.Flush();
    store.Close();
    return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const size_t index_size = std::min<size_t>(static_cast<size_t>(data[0] | data[1] << 8), size - 2);
    const uint8_t* index = data + 2;
    const uint8_t* rest = data + 2 + index_size;
    const size_t rest_size = size - 2 - index_size;
    if (Exercise(index, index_size, rest, rest_size, size))
        return 0;
    std::vector<uint8_t> fitted(index, index + index_size);
    if (MakeHeaderFit(fitted, rest_size) && !std::equal(fitted.begin(), fitted.end(), index))
        Exercise(fitted.data(), fitted.size(), rest, rest_size, size);
    return 0;
}
