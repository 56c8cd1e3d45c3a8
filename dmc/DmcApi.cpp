/*
 * Gives the program one shared event queue and one shared log. SetLogPath must run before the
 * first Log call, which fixes the folder.
 */
#include "dmc/DmcApi.h"

#include <mutex>

#include "dmc/dmc_evtque.h"
#include "dmc/logfile_asyn.h"

namespace {

constexpr unsigned long log_size_limit_mb = 20;
constexpr int log_days_kept = 5;

struct log_folder {
    std::mutex mutex;
    std::string path;
};

log_folder& folder()
{
    // Built on first use, so it works even during static initialization.
    static log_folder f;
    return f;
}

std::string folder_path()
{
    // Returns a copy made under the lock, which a concurrent SetLogPath cannot alter.
    std::lock_guard guard(folder().mutex);
    return folder().path;
}

}  // namespace

bool DmcApi::PushEvent(const std::shared_ptr<qen::evt::evtbase>& evt)
{
    return dmc_evtque::get_mutable_instance().push(evt);
}

bool DmcApi::PopEvent(std::shared_ptr<qen::evt::evtbase>& evt)
{
    return dmc_evtque::get_mutable_instance().pop(evt);
}

bool DmcApi::PopEvent(std::vector<std::shared_ptr<qen::evt::evtbase>>& events, int n)
{
    return dmc_evtque::get_mutable_instance().pop(events, n);
}

void DmcApi::SetEventArrivalHandler(std::function<void()> handler)
{
    dmc_evtque::get_mutable_instance().set_arrival_handler(std::move(handler));
}

void DmcApi::SetLogPath(const std::string& path)
{
    std::lock_guard guard(folder().mutex);
    folder().path = path;
}

qen::log::logfile& DmcApi::Log()
{
    // Constructed once, on the first call; a path set later does not reach it.
    static qen::log::logfile_asyn log("Poltra", qen::log::log_debug, folder_path(), log_size_limit_mb,
                                      log_days_kept);
    return log;
}
