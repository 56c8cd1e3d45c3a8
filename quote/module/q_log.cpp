/*
 * Guards the log folder with a mutex and builds the single log on first call; static
 * initialisation is thread-safe, so the folder is read just once.
 */
#include "quote/module/q_log.h"

#include <memory>
#include <mutex>

#include "base/logfile.h"

namespace {

std::mutex g_mutex;
std::string g_folder = "./Log/";

}  // namespace

void q_set_log_folder(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    g_folder = folder;
}

std::string q_log_folder()
{
    std::lock_guard<std::mutex> guard(g_mutex);
    return g_folder;
}

qen::log::logfile& q_logfile()
{
    static qen::log::logfile log("QUOTN", qen::log::log_debug, q_log_folder(), 20, 5);
    return log;
}
