// The current symbol, page and paging neighbours of every screen, and the symbol lists of the
// pages, built on demand from the quote module and the block store and cached. Window key: the
// screen index (0 for the main frame and for callers without a frame).
#pragma once

#include "app/lists/symbol_sort.h"
#include "app/blocks/symbol_names.h"
#include "app/shell/symbol_list.h"
#include "base/lock.h"
#include "modules/block/block_info.h"
#include "base/symbol_info.h"

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

// The lock is a spin lock held as a member (the spin lock class is final).
class CSymbolManager : public qen::lock::lockbase {
public:
    // Links the sort engine to the program's event dispatcher.
    CSymbolManager();

    void lock() override { m_lock.lock(); }
    bool trylock() override { return m_lock.trylock(); }
    void unlock() override { m_lock.unlock(); }

    struct _SMInfo_t {
        int key = 0;
        symbol_info current{1, "000001"};
        symbol_info previous;
        symbol_info next;
        int page = 0;
    };

    symbol_info GetCurrentSymbol(int key = 0);
    // An empty symbol does nothing; else the neighbours are taken from the screen's page.
    void SetCurrentSymbol(const symbol_info& symbol, int key = 0);
    void SetCurrentPage(int page, int key = 0);
    int GetCurrentPage(int key = 0);
    bool GetNextSymbol(const symbol_info& symbol, symbol_info& out, int key = 0);
    bool GetPrevSymbol(const symbol_info& symbol, symbol_info& out, int key = 0);

    bool GetSymbolList(int page, std::vector<symbol_info>& out);
    bool GetSortedSymbolList(int page, std::vector<symbol_info>& out);
    // The screen's page, or 1201 when it has none.
    bool GetCurrentSymbolList(std::vector<symbol_info>& out, int key = 0);
    // Replaces the cached list of a page with the order a view shows; an uncached page stays so.
    void SetSymbolList(int page, const std::vector<symbol_info>& symbols);
    // Drops a cached page; the screens on it go back to no page.
    void ResetSymbolList(int page);

    bool AddFeaturedSymbol(const symbol_info& symbol);
    bool AddIndustryLeader(const symbol_info& symbol);

    // The eleven watch lists, index 0 to 10: "自选股", "自选股1" to "自选股10".
    static std::string GetSelfBlockName(int index);
    static int GetSelfBlockIndex(const std::string& name);
    bool IsSelfSymbol(const symbol_info& symbol, int index);
    bool AddSelfSymbol(const symbol_info& symbol, int index);
    void RemoveSelfSymbol(const symbol_info& symbol, int index);
    // Empties the page cache; the first call of a run also creates the user's blocks and reads
    // their files. Answers whether the sort engine started.
    bool Load();
    // Writes the user's block files; false when one was not written (an unreadable file of this
    // run is never written).
    bool Save();
    // What went wrong reading the user's block files (one line each), emptied by the call.
    std::vector<std::string> TakeLoadProblems();

    bool RequestSortItem(int item);
    // The sort engine's first-value requests held back while the program's first page asks
    // for its rows, and let go.
    void HoldSortRequests(std::int64_t seconds);
    void ReleaseSortRequests();
    bool SortList(int item, std::vector<symbol_info>& symbols);
    void StopSort();

    // Callers hold the lock.
    bool GetWindowInfo(int key, std::shared_ptr<_SMInfo_t>& info);
    bool BuildSymbolList(int page, std::shared_ptr<CSymbolList>& out, bool create);
    void AddSymbolToList(int page, const symbol_info& symbol);
    void RemoveSymbolFromList(int page, const symbol_info& symbol);

private:
    // A missing file is no fault; an unreadable one is never written this run; a malformed one
    // is moved aside. Both are logged and named for the message after login.
    void LoadUserBlockFile(const char* name);
    bool SaveUserBlockFile(const char* name, const std::vector<std::string>& categories);
    bool GatherPage(int page, std::vector<symbol_info>& symbols);
    bool Neighbour(const symbol_info& symbol, symbol_info& out, int key, bool next);

    qen::lock::spin_lock m_lock;
    std::map<int, std::shared_ptr<CSymbolList>> m_pages;
    std::map<int, std::shared_ptr<_SMInfo_t>> m_windows;
    CSymbolSort m_sort;
    std::vector<symbol_info> m_featured;
    std::vector<symbol_info> m_industry_leaders;
    bool m_first_load = true;
    std::set<std::string> m_unwritable;
    std::vector<std::string> m_load_problems;
};

// Add members to a block, in front of the old ones when the user's option says so.
bool AddBlockMember(const block_info& block, const symbol_info& symbol);
bool AddBlockMembers(const block_info& block, const std::vector<symbol_info>& symbols);
