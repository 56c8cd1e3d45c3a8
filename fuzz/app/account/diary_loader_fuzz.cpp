// Diary files from the input: the first two bytes give the index file's length, the rest is split into the
// index and the data file. The store must load or refuse them, list and read what it accepts, and take writes
// and a flush without reading or writing outside its buffers.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const size_t index_size = std::min<size_t>(static_cast<size_t>(data[0] | data[1] << 8), size - 2);
    std::filesystem::create_directories(Folder() + "/DIARY");
    WriteFile(Folder() + "/DIARY/diary.idx", data + 2, index_size);
    WriteFile(Folder() + "/DIARY/diary.dat", data + 2 + index_size, size - 2 - index_size);

    DiaryStore store;
    store.Open(Folder());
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
    return 0;
}
