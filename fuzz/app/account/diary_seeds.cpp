// Writes the starting inputs of the diary fuzz target: diaries as the store itself writes them,
// laid out as the target reads its input (the index file's length in two bytes, little-endian,
// then the index and the data file):
//   diary_fuzz_seeds <corpus folder>
#include "app/account/diary_store.h"
#include "fuzz/support/scratch_folder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct diary {
    const char* name;
    std::function<bool(DiaryStore&)> fill;
};

bool write_entry(DiaryStore& store, uint32_t date, const std::string& key, const std::string& text)
{
    DiaryEntry entry{-1, date, key};
    return store.Write(entry, text);
}

const diary kDiaries[] = {
    {"empty", [](DiaryStore&) { return true; }},
    {"entries",
     [](DiaryStore& s) {
         return write_entry(s, 20240102, "", "\xBD\xF1\xC8\xD5\xCA\xD0\xB3\xA1") &&  // a general entry, code page 936
                write_entry(s, 20240103, DiaryStore::SymbolKey(1, "600000"), "buy at 10.5") &&
                write_entry(s, 20240104, DiaryStore::SymbolKey(2, "000001"), std::string(300, 'n'));
     }},
    // An entry that outgrew its slot: it moved to the end and its old index record stays, flagged.
    {"moved",
     [](DiaryStore& s) {
         DiaryEntry entry{-1, 20240105, DiaryStore::SymbolKey(1, "600036")};
         return s.Write(entry, "short") && write_entry(s, 20240106, "", "after") &&
                s.Write(entry, std::string(DiaryStore::kSlotUnit * 2, 'm'));
     }},
};

bool write_seed(const fs::path& corpus, const diary& d)
{
    const fuzz_support::scratch_folder user("qen-diary-seed");
    DiaryStore store;
    if (!store.Open(user.path()) || !d.fill(store) || !store.Flush())
        return false;
    const std::string index = read_file(store.GetIndexPath()), data = read_file(store.GetDataPath());
    store.Close();
    if (index.size() > 0xFFFF)
        return false;
    const char length[2] = {static_cast<char>(index.size() & 0xFF), static_cast<char>(index.size() >> 8)};
    std::ofstream out(corpus / (std::string("seed-") + d.name), std::ios::binary | std::ios::trunc);
    out.write(length, 2);
    out << index << data;
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: diary_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    fs::create_directories(argv[1]);
    bool ok = true;
    for (const diary& d : kDiaries)
        ok = write_seed(argv[1], d) && ok;
    if (!ok)
        std::fprintf(stderr, "diary_fuzz_seeds: not every seed could be written\n");
    return ok ? 0 : 1;
}
