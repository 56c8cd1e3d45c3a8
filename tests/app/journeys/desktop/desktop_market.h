// The market the desktop journeys trade on: the full market as the quote-server program serves
// it (every security, histories written when first asked for, 20 days of minutes), but with day
// histories of the default length rather than from each listing day, which keeps the folder
// small. It is generated once per test run into a folder of the build tree (the ctest fixture
// that market/make_desktop_market.cpp runs) and linked from there into each journey's own
// scratch folder, so that no journey waits for a generation. The server makes a linked file its
// own before it writes it, so no journey sees another one's writes.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/quote-server/quote_server.h"

namespace desktop {

inline quote_server::data_options desktop_market_data()
{
    quote_server::data_options data;
    data.market2_stocks = true;
    data.scale = quote_server::market_scale::full;
    data.histories_on_demand = true;
    data.minute_history_days = 20;
    return data;
}

// The market's folders made again under `to`, each file a hard link to the market's (a copy where
// the two folders are on different file systems). Linking takes a fraction of a second where
// copying and later deleting the 230 MB took a good part of a journey under load. The logs of
// the server that made the market stay out: each server writes logs of its own.
inline void link_market(const std::filesystem::path& from, const std::filesystem::path& to)
{
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (auto entry = fs::recursive_directory_iterator(from); entry != fs::recursive_directory_iterator(); ++entry) {
        const fs::path target = to / fs::relative(entry->path(), from);
        if (entry->is_directory()) {
            if (entry.depth() == 0 && entry->path().filename() == "Log") {
                entry.disable_recursion_pending();
                continue;
            }
            fs::create_directories(target);
            continue;
        }
        std::error_code linked;
        fs::create_hard_link(entry->path(), target, linked);
        if (linked) fs::copy_file(entry->path(), target, fs::copy_options::overwrite_existing);
    }
}

// When each file of a linked tree that shares its data with another link was last written.
using linked_file_times = std::vector<std::pair<std::string, timespec>>;
inline linked_file_times times_of_linked_files(const std::filesystem::path& tree)
{
    namespace fs = std::filesystem;
    linked_file_times times;
    if (!fs::exists(tree)) return times;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree)) {
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1)
            times.emplace_back(entry.path().string(), st.st_mtim);
    }
    return times;
}

// The files of those that were written in place since: the write reached the shared market (and
// every journey after this one), where the server should have made the file its own first.
inline std::vector<std::string> written_through_links(const linked_file_times& before)
{
    std::vector<std::string> written;
    for (const auto& [path, when] : before) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && st.st_nlink > 1 &&
            (st.st_mtim.tv_sec != when.tv_sec || st.st_mtim.tv_nsec != when.tv_nsec))
            written.push_back(path);
    }
    return written;
}

}  // namespace desktop
