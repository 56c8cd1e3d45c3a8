// quote-server: the loopback market-data server as a program.
//   quote-server [--host H] [--port P] [--data FOLDER] [--push-ms N] [--log FOLDER] [--seed S]
//                [--scale full|small] [--symbols N] [--market2-stocks 0|1] [--session-time HH:MM]
// By default it serves the full market (every security of the exchanges' boards, their blocks
// and indexes); --scale small serves the small made-up market of the unit tests, where
// --symbols sets the number of plain stocks and --market2-stocks 0 leaves market 2's own
// stocks out. --session-time sets the server's clock to that time of the last trading day
// (today when the exchanges trade today), from where it runs on: a live session at any hour,
// for demonstrations.
// It prints the port it listens on, then runs until SIGINT or SIGTERM.
#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "base/clock.h"
#include "tools/quote-server/local_clock.h"
#include "tools/quote-server/quote_server.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void on_signal(int) { g_stop = 1; }

bool read_number(const char* text, unsigned long long limit, unsigned long long& out)
{
    char* end = nullptr;
    out = std::strtoull(text, &end, 10);
    return end != text && *end == '\0' && out <= limit;
}

// "HH:MM" of a day.
bool read_time_of_day(const std::string& text, qen::xtime& out)
{
    unsigned long long hour = 0, minute = 0;
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || text.size() - colon != 3 ||
        !read_number(text.substr(0, colon).c_str(), 23, hour) || !read_number(text.c_str() + colon + 1, 59, minute))
        return false;
    out = qen::xtime(static_cast<uint8_t>(hour), static_cast<uint8_t>(minute), 0);
    return true;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: quote-server [--host H] [--port P] [--data FOLDER] [--push-ms N] [--log FOLDER]"
                 " [--seed S] [--scale full|small] [--symbols N] [--market2-stocks 0|1] [--session-time HH:MM]"
                 " [--clock-rate N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // Every compressed message makes the transport's compressor allocate a work area of some
    // 70 KB and free it again; with the allocator's default limits the heap hands that memory
    // back to the system after some messages and faults it in again for the next. Memory at the
    // top of the heap is kept up to 32 MB and blocks below 1 MB come from the heap, so the work
    // area is reused. Measured (Release, the transport's loopback benchmark on a loaded 8-core
    // machine, three runs each): 16 KB messages 490 -> 740 MB/s, 1 KB messages 420 -> 550 MB/s,
    // page faults 60,000 -> 16,000 to 34,000. The server sends tables, history and files in
    // such messages; its push rounds of small snapshots showed no change beyond the noise
    // (about 40,000 packets/s either way).
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);

    quote_server::server_options options;
    options.data_folder = "quote-data";
    options.log_folder = "quote-data/Log";
    options.data.market2_stocks = true;
    options.data.scale = quote_server::market_scale::full;
    // The stocks' histories are written the first time a client asks for them, so that a large
    // market is ready within seconds; the last 20 trading days of minutes, as a terminal keeps.
    options.data.histories_on_demand = true;
    options.data.minute_history_days = 20;
    // Each stock's day history from its listing day, each index's from its base day.
    options.data.histories_from_listing = true;
    std::unique_ptr<quote_server::shifted_clock> session_clock;
    std::optional<qen::xtime> session_start;
    unsigned long long clock_rate = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc)
            return usage();
        const char* value = argv[++i];
        unsigned long long n = 0;
        if (flag == "--host")
            options.host = value;
        else if (flag == "--data")
            options.data_folder = value;
        else if (flag == "--log")
            options.log_folder = value;
        else if (flag == "--port" && read_number(value, 65535, n))
            options.port = static_cast<uint16_t>(n);
        else if (flag == "--push-ms" && read_number(value, 3600000, n))
            options.push_interval_ms = static_cast<uint32_t>(n);
        else if (flag == "--seed" && read_number(value, ~0ULL, n))
            options.data.seed = n;
        else if (flag == "--scale" && (std::strcmp(value, "full") == 0 || std::strcmp(value, "small") == 0))
            options.data.scale = value[0] == 'f' ? quote_server::market_scale::full : quote_server::market_scale::small;
        else if (flag == "--symbols" && read_number(value, 100000, n))
            options.data.stock_symbols = static_cast<int>(n);
        else if (flag == "--market2-stocks" && read_number(value, 1, n))
            options.data.market2_stocks = n == 1;
        else if (qen::xtime at; flag == "--session-time" && read_time_of_day(value, at))
            session_start = at;
        else if (flag == "--clock-rate" && read_number(value, 1000, n) && n > 0)
            clock_rate = n;
        else
            return usage();
    }
    if (session_start || clock_rate != 1) {
        const auto now = std::chrono::system_clock::now();
        session_clock = std::make_unique<quote_server::shifted_clock>(
            session_start ? quote_server::on_last_trading_day(now, *session_start) : now,
            static_cast<unsigned>(clock_rate));
    }

    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    // Every date and time the server serves comes from the process's clock: the snapshots, the
    // statuses, the day it generates and the pushes' pace alike.
    const qen::scoped_clock installed(session_clock ? static_cast<qen::clock&>(*session_clock) : qen::clock::current());
    quote_server::quote_server server(options);
    if (!server.start()) {
        std::fprintf(stderr, "quote-server: cannot start on %s:%u with data in %s\n", options.host.c_str(),
                     options.port, options.data_folder.c_str());
        return 1;
    }
    const quote_server::trading_clock_reading day = quote_server::trading_clock();
    std::printf("quote-server serves %s at %06u%s\n", day.day.tostr().c_str(), day.time.get_time(),
                day.live ? "" : ", closed");
    std::printf("quote-server listening on %s:%u\n", options.host.c_str(), server.port());
    std::fflush(stdout);
    // Signals only set the flag; the wait is a plain sleep that a signal cuts short.
    while (!g_stop) {
        timespec pause{0, 100 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    server.stop();
    std::printf("quote-server stopped\n");
    return 0;
}
