// The column sort engine of the quote lists. For every item number a list has asked to sort by,
// it keeps the item's value for every symbol of every market, sorted on a worker thread of its
// own, so that a list of any length is put in order by a lookup instead of value comparisons on
// the UI thread. It takes its values from the local snapshot and from the snapshot-item (1108)
// and user-formula-item (1134) data events, asks the servers for missing data, and raises
// app_evt_itemno_sort after every sort. One engine is a member of the symbol manager.
#pragma once

#include "base/evtbase.h"
#include "base/lock.h"
#include "base/symbol_info.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class _sortbase_t;
namespace qen::rs {
class recordset;
}

// Raised after every sort of an item; the quote lists re-order their rows on it.
class app_evt_itemno_sort : public qen::evt::evtbase {
public:
    static constexpr std::uint32_t KIND = 20002;
    explicit app_evt_itemno_sort(std::uint16_t sorted_item) : evtbase(KIND), item(sorted_item) {}

    std::uint16_t item;
};

// The engine's way to the program's event dispatcher, which sits above this library: the
// shell hands one in before the engine starts. Events of the connected kinds are only queued
// here (no window is woken); the engine's own thread takes them out.
class CSortEventLink {
public:
    virtual ~CSortEventLink() = default;
    // Subscribes the kinds and registers with the dispatcher.
    virtual bool Connect(const std::vector<int>& kinds) = 0;
    // Unregisters from the dispatcher; the subscriptions stay for a later Connect.
    virtual void Disconnect() = 0;
    // The oldest queued event; false when none is queued.
    virtual bool PopEvent(std::shared_ptr<qen::evt::evtbase>& evt) = 0;
};

class CSymbolSort {
public:
    // How often the worker ticks.
    static constexpr std::uint32_t kTickMs = 50;
    // An existing sorter asks for its data again only this long after its last sort.
    static constexpr std::int64_t kRerequestSeconds = 10;
    // The period of the refresh of every sorter's data while nothing waits to be sorted.
    static constexpr std::int64_t kRefreshSeconds = 60;

    CSymbolSort();
    // Stops the worker, disconnects and releases the sorters.
    ~CSymbolSort();
    CSymbolSort(const CSymbolSort&) = delete;
    CSymbolSort& operator=(const CSymbolSort&) = delete;

    // The engine keeps the link; set it before Start. A connected old link is disconnected.
    void SetEventLink(std::unique_ptr<CSortEventLink> link);

    // Starts the worker (at once when it runs already), then connects to the events 1102,
    // 1108 and 1134; false, connecting nothing, when the worker cannot be started.
    bool Start();
    // Stops the worker cooperatively (bounded wait; a worker that does not end in time is
    // logged and left to finish its tick, never killed) and disconnects. Sorters and queue
    // stay, so a later Start resumes.
    void Stop();
    // Forgets the universe and every sorter; the queue stays (its items are skipped).
    void Clear();

    // True when the item has a sorter now (existing or created); asks for the item's data.
    bool AddSortItem(unsigned short item);
    // Keeps the first-value requests of new sorters back until ReleaseFirstValues, or for
    // `seconds` on the clock at most: a whole universe's answer ahead of the first page's own
    // rows on the connection would keep that page blank until it came.
    void HoldFirstValues(std::int64_t seconds);
    void ReleaseFirstValues();
    // Puts two or more symbols in the ascending order of the item's values: symbols the sorter
    // does not know come after the known ones, by market then code; each symbol stays as often
    // as it stands in the list. False, leaving the list, with fewer than two symbols or no
    // sorter of the item. A descending order is the result reversed.
    bool SortList(unsigned short item, std::vector<symbol_info>& list);

    // One tick of the worker: takes the queued events, asks for the first values of the sorters
    // created since the last tick (one request for all of them), sorts the next queued item, and
    // when nothing waits refreshes every sorter's data once a minute. Public so that the tick can be
    // driven by hand without the worker.
    void Run();

private:
    class _sort_thread;

    void ProcessEvents();
    void SortNext();
    void RefreshAll();
    // Copies the pointer of the item's sorter, or null; takes the engine lock.
    std::shared_ptr<_sortbase_t> FindSorter(unsigned short item);
    // The values of a 1108 (ta_period null) or 1134 event: offered to every sorter, and each
    // sorter that takes them is queued.
    void OnItemMemory(const std::vector<symbol_info>& symbols, const qen::rs::recordset& records,
                      const std::uint16_t* ta_period);
    // The rest hold the engine lock.
    bool BuildUniverse();
    void GiveFirstValues(_sortbase_t& sorter, unsigned char data_type, unsigned char data_size);
    // Sends the first-value requests gathered since the last tick as one request.
    void AskFirstValues();
    void FillExtendedItem(_sortbase_t& sorter, unsigned char data_type, unsigned char data_size);
    void RequestAgain(unsigned short item);

    qen::lock::spin_lock m_lock;
    std::vector<symbol_info> m_universe;
    std::vector<std::shared_ptr<_sortbase_t>> m_sorters;
    std::deque<unsigned short> m_queue;
    // Items of new sorters whose first values the servers are still to be asked for: the login
    // creates several sorters at once, and each request costs the server the whole universe.
    std::vector<unsigned short> m_first_asks;
    std::int64_t m_hold_first_asks_until = 0;
    std::int64_t m_last_refresh = 0;
    std::unique_ptr<_sort_thread> m_thread;
    std::unique_ptr<CSortEventLink> m_link;
    bool m_connected = false;
    // Set while a stop is under way: the tick ends between its steps.
    std::atomic<bool> m_stopping{false};
};
