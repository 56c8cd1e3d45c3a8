// Writes the starting inputs of the record-set fuzz targets from the record-set files of a small
// generated market (day, week, month and minute histories, analysis histories, share and
// financial tables), each cut to its first records so that a run mutates small inputs:
//   recordset_seeds records <corpus folder>   the period byte of the records target, then the image
//   recordset_seeds image <corpus folder>     the image alone
// Every seed is loaded back before it is kept.
#include "base/clock.h"
#include "base/recordset.h"
#include "fuzz/support/scratch_folder.h"
#include "tools/quote-server/market_data_generator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kRecordsKept = 24;
constexpr int kFilesPerFolder = 2;

// The records target picks its period by its first byte, as an index into its table of periods
// (1, 2, 3, 6, 101, 102, 103, 2003, 201): a history folder's files go in with the period they hold.
uint8_t period_byte(const fs::path& folder)
{
    static const std::map<std::string, uint8_t> bytes{{"1", 0}, {"5", 1}, {"D", 4}, {"W", 5}, {"M", 6}};
    const auto found = bytes.find(folder.filename().string());
    return found == bytes.end() ? 4 : found->second;
}

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The record-set files of the tree, at most a few from each folder, in a fixed order.
std::vector<fs::path> record_files(const fs::path& root)
{
    std::map<fs::path, std::vector<fs::path>> by_folder;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            by_folder[entry.path().parent_path()].push_back(entry.path());
    std::vector<fs::path> files;
    for (auto& [folder, inside] : by_folder) {
        std::sort(inside.begin(), inside.end());
        int taken = 0;
        for (const fs::path& file : inside) {
            qen::rs::recordset records;
            if (taken < kFilesPerFolder && records.load(file.c_str()) && records.get_fieldcount() > 0) {
                files.push_back(file);
                ++taken;
            }
        }
    }
    return files;
}

std::string seed_name(const fs::path& root, const fs::path& file)
{
    std::string name = fs::relative(file, root).string();
    std::replace(name.begin(), name.end(), '/', '-');
    return "seed-" + name;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc == 3 ? argv[1] : "";
    if (kind != "records" && kind != "image") {
        std::fprintf(stderr, "usage: recordset_seeds records|image <corpus folder>\n");
        return 2;
    }
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    clock.set_local(2024, 3, 15, 10, 0, 0);
    quote_server::data_options options;
    options.seed = 5;
    options.stock_symbols = 2;
    options.futures_symbols = 1;
    options.day_history_days = 60;
    options.minute_history_days = 1;
    const fuzz_support::scratch_folder tree("qen-recordset-seed");
    if (!quote_server::generate_market_data(tree.path(), options, qen::xdate(20240315u))) {
        std::fprintf(stderr, "recordset_seeds: the market could not be generated\n");
        return 1;
    }
    const fs::path corpus = argv[2];
    fs::create_directories(corpus);
    const fs::path cut = fs::path(tree.path()) / "cut";
    int written = 0;
    for (const fs::path& file : record_files(tree.path())) {
        qen::rs::recordset records;
        if (!records.load(file.c_str()))
            continue;
        records.set_reccount(std::min(records.get_reccount(), kRecordsKept));
        qen::rs::recordset again;
        if (!records.save(cut.c_str()) || !again.load(cut.c_str()))
            continue;
        std::string bytes = read_file(cut);
        if (kind == "records")
            bytes.insert(bytes.begin(), static_cast<char>(period_byte(file.parent_path())));
        std::ofstream(corpus / seed_name(tree.path(), file), std::ios::binary | std::ios::trunc) << bytes;
        ++written;
    }
    if (written == 0) {
        std::fprintf(stderr, "recordset_seeds: the market held no record-set file\n");
        return 1;
    }
    return 0;
}
