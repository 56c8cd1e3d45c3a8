// Makes the desktop journeys' market folder (desktop_market.h), or leaves it when it holds the
// market of today already: a server started over it generates what is missing, then stops.
#include "tests/app/journeys/desktop/desktop_market.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_desktop_market FOLDER\n");
        return 2;
    }
    quote_server::server_options options;
    options.data_folder = argv[1];
    options.push_interval_ms = 0;
    options.data = desktop::desktop_market_data();
    quote_server::quote_server server(options);
    if (!server.start()) {
        std::fprintf(stderr, "make_desktop_market: no market in %s\n", argv[1]);
        return 1;
    }
    server.stop();
    return 0;
}
