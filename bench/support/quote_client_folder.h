// The quote client of a benchmark program over a scratch folder of its own. The client writes its
// share structures into the folder as it stops, and a client still running at exit stops after
// whatever removed the folder, so the folder came back: the client is stopped and the folder
// removed once the benchmarks have run, while both are alive.
#pragma once

#include "bench/support/bench_run.h"
#include "dmc/QuoApi.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace bench_support {

inline void stop_quote_client_and_remove_before_exit(const std::string& folder)
{
    close_before_exit([folder] {
        QuoApi::Uninitialize();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
}

}  // namespace bench_support
