// The data-manager client's way in for the rest of the program: the event queue, and the
// library's log with the folder it is written in.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qen::evt {
class evtbase;
}
namespace qen::log {
class logfile;
}

class DmcApi {
public:
    DmcApi() = delete;

    // False only for a null event; past 100000 queued events the oldest is dropped.
    static bool PushEvent(const std::shared_ptr<qen::evt::evtbase>& evt);
    // The oldest event; false (evt untouched) when the queue is empty.
    static bool PopEvent(std::shared_ptr<qen::evt::evtbase>& evt);
    // Empties events, then takes up to n of the oldest in queue order; true when any was taken.
    static bool PopEvent(std::vector<std::shared_ptr<qen::evt::evtbase>>& events, int n);
    // Called on the pushing thread after every push (outside the queue's lock), for the queue's
    // reader to wake; empty: none. Once it returns the old handler no longer runs.
    static void SetEventArrivalHandler(std::function<void()> handler);

    // The folder of the library's log; read once, when the log is made by its first use.
    static void SetLogPath(const std::string& path);
    // The library's asynchronous log "Poltra", every level written.
    static qen::log::logfile& Log();
};
