// Installing the market configuration of a loopback market-data server into a client's tree.
#pragma once

#include <filesystem>
#include <string>

namespace frame_test {

// The markets' configuration files (names, hours, the fields each record kind stores) belong to
// the installation that goes with a server: scripts/run copies them from the loopback server's
// tree, and so does the test. Without them a market stores no snapshot field at all.
inline void copy_market_configuration(const std::string& server_sys, const std::string& client_sys)
{
    namespace fs = std::filesystem;
    for (const auto& market : fs::directory_iterator(server_sys)) {
        if (!market.is_directory()) continue;
        for (const auto& file : fs::directory_iterator(market.path())) {
            const std::string name = file.path().filename().string();
            if (!name.starts_with("Config_") && !name.starts_with("SectionConfig_") && !name.starts_with("OthSecTime_"))
                continue;
            const fs::path to = fs::path(client_sys) / market.path().filename();
            fs::create_directories(to);
            fs::copy_file(file.path(), to / name, fs::copy_options::skip_existing);
        }
    }
}

}  // namespace frame_test
