// web-server: the loopback web services as a program.
//   web-server [--host H] [--port P] [--data FOLDER] [--cloud-users FILE | --cloud-any-user] [--seed S]
//              [--scale full|small]
// The company pages tell of the market the quote server makes from the same seed and scale (by
// default, as the quote server's: seed 1, the full market) as of today. It prints the port it
// listens on and each verification code it sends, then runs until
// SIGINT or SIGTERM. The cloud service answers only the users of the users file (see
// cloud_users.h), or with --cloud-any-user every user (as the loopback quote server's login does);
// with neither it refuses every request.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "tools/quote-server/generated_companies.h"
#include "tools/quote-server/local_clock.h"
#include "tools/web-server/cloud_users.h"
#include "tools/web-server/web_server.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
constexpr std::size_t kCloudSample = 30;

void on_signal(int) { g_stop = 1; }

int usage()
{
    std::fprintf(stderr, "usage: web-server [--host H] [--port P] [--data FOLDER] [--cloud-users FILE | --cloud-any-user]"
                         " [--seed S] [--scale full|small]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    web_server::server_options options;
    options.data_folder = "web-data";
    std::string cloud_users;
    quote_server::data_options market;
    // As the quote server makes it by default.
    market.market2_stocks = true;
    market.scale = quote_server::market_scale::full;
    market.histories_from_listing = true;
    bool any_cloud_user = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--cloud-any-user") {
            any_cloud_user = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage();
        const std::string value = argv[++i];
        if (flag == "--host") {
            options.host = value;
        } else if (flag == "--data") {
            options.data_folder = value;
        } else if (flag == "--cloud-users") {
            cloud_users = value;
        } else if (flag == "--seed") {
            char* end = nullptr;
            market.seed = std::strtoull(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0')
                return usage();
        } else if (flag == "--scale" && (value == "full" || value == "small")) {
            market.scale = value == "full" ? quote_server::market_scale::full : quote_server::market_scale::small;
        } else if (flag == "--port") {
            char* end = nullptr;
            const unsigned long n = std::strtoul(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || n > 65535)
                return usage();
            options.port = static_cast<uint16_t>(n);
        } else {
            return usage();
        }
    }

    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    // The full market takes seconds to derive: the other services answer at once, a company page
    // waits until it is there.
    const qen::xdate today = quote_server::local_date();
    std::shared_future<std::shared_ptr<const quote_server::generated_companies>> companies =
        std::async(std::launch::async, [market, today] {
            return std::make_shared<const quote_server::generated_companies>(market, today);
        }).share();
    options.companies = [companies](uint8_t id, const std::string& code) { return companies.get()->find(id, code); };
    web_server::web_server server(options);
    std::string error;
    if (any_cloud_user && !cloud_users.empty())
        return usage();
    server.cloud().accept_any_user(any_cloud_user);
    if (!cloud_users.empty() && !web_server::load_cloud_users(cloud_users, server.cloud(), error)) {
        std::fprintf(stderr, "web-server: %s\n", error.c_str());
        return 1;
    }
    if (!server.start()) {
        std::fprintf(stderr, "web-server: cannot start on %s:%u\n", options.host.c_str(), options.port);
        return 1;
    }
    std::printf("web-server listening on %s:%u\n", options.host.c_str(), server.port());
    std::fflush(stdout);
    // The strategies pick among the served market's stocks once it is derived: a sample spread
    // over the whole market, so that each strategy finds a handful that the terminal knows.
    std::thread cloud_stocks([companies, &server] {
        const auto stocks = companies.get()->stocks();
        std::vector<web_server::cloud_symbol> sample;
        const std::size_t step = std::max<std::size_t>(1, stocks.size() / kCloudSample);
        for (std::size_t i = 0; i < stocks.size() && sample.size() < kCloudSample; i += step)
            sample.push_back({stocks[i].first, stocks[i].second});
        if (!sample.empty())
            server.cloud().set_symbols(std::move(sample));
    });
    while (!g_stop)
        ::usleep(200000);
    server.stop();
    // A market still being derived is of no use any more: leave without waiting for it.
    if (companies.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        std::_Exit(0);
    cloud_stocks.join();
    return 0;
}
