/*
 * Keeps the current symbol, page and both neighbours for each screen key, and caches one symbol
 * list per page number. A request for a page goes through BuildSymbolList, which answers from the
 * cache or lets GatherPage collect the symbols from the quote and block modules. Neighbours are
 * computed when a symbol is set, so a new page has to be set before the symbol if they are to come
 * from it. Screens, pages and the two symbol pools are shared between threads under the manager's
 * lock. Sorting is passed on to a separate engine that receives its events through a queue.
 */
#include "app/shell/symbol_manager.h"

#include "app/blocks/combo_blocks.h"
#include "app/shell/event_man.h"
#include "app/shell/cmd_ids.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"

#include <boost/serialization/singleton.hpp>

#include <initializer_list>

namespace {

constexpr std::uint8_t kAllStatus = 15;

// Both parts must be blank; this is also how a screen's record marks a neighbour that is not
// known.
bool IsEmpty(const symbol_info& s) { return s.market == 0 && s.code.empty(); }

// Each query gets a vector of its own, so what is already in out stays in front. The order of the
// markets is the order of the page: {1, 2} puts market 1 first.
void AddMarkets(std::vector<symbol_info>& out, std::initializer_list<std::uint8_t> markets) {
    for (std::uint8_t m : markets) {
        std::vector<symbol_info> v;
        QuoApi::GetMarketSymbolInfoVector(v, m, kAllStatus);
        out.insert(out.end(), v.begin(), v.end());
    }
}

void AddSections(std::vector<symbol_info>& out, std::initializer_list<std::uint16_t> sections) {
    for (std::uint16_t s : sections) {
        std::vector<symbol_info> v;
        QuoApi::GetSectionSymbolInfoVector(v, s, kAllStatus);
        out.insert(out.end(), v.begin(), v.end());
    }
}

using FuturesSource = void (*)(std::vector<symbol_info>&, std::uint8_t);
// The source chooses which contracts are asked for; the markets are the same for the three pages
// that use it, 5 to 9 and 11, without 10.
void AddFutures(std::vector<symbol_info>& out, FuturesSource source) {
    for (std::uint8_t m : {5, 6, 7, 8, 9, 11}) {
        std::vector<symbol_info> v;
        source(v, m);
        out.insert(out.end(), v.begin(), v.end());
    }
}

// The non-empty index symbols of a category's level-1 blocks, optionally only the blocks of one
// name.
void AddCategoryIndices(std::vector<symbol_info>& out, const char* category_utf8, const char* only_name_utf8 = nullptr) {
    std::vector<block_info> blocks;
    BlockApi::GetBlockList(XStr::UTF82GBK(category_utf8), blocks, false);
    // Block names are compared in code page 936, so the wanted name is converted once before the
    // loop.
    const std::string only = only_name_utf8 ? XStr::UTF82GBK(only_name_utf8) : std::string();
    for (const block_info& b : blocks) {
        if (only_name_utf8 && b.name != only) continue;
        const symbol_info index = BlockApi::GetBlockIndex(b);
        if (!IsEmpty(index)) out.push_back(index);
    }
}

void AddSymbols(std::vector<symbol_info>& out, std::initializer_list<symbol_info> symbols) {
    out.insert(out.end(), symbols.begin(), symbols.end());
}

// The sort engine's receiver: no owner window, so events are only queued for the engine's thread.
class DispatcherSortLink final : public CSortEventLink {
public:
    // The kinds are subscribed before the receiver is registered, so it is complete when the
    // dispatcher first sees it.
    bool Connect(const std::vector<int>& kinds) override {
        for (int kind : kinds) m_receiver.Subscribe(kind);
        return Dispatcher().AddReceiver(&m_receiver);
    }
    // At the process's end the dispatcher may be gone before the engine.
    void Disconnect() override {
        if (!boost::serialization::singleton<CEventMan>::is_destroyed()) Dispatcher().RemoveReceiver(&m_receiver);
    }
    bool PopEvent(std::shared_ptr<qen::evt::evtbase>& evt) override { return m_receiver.PopEvent(evt); }

private:
    static CEventMan& Dispatcher() { return boost::serialization::singleton<CEventMan>::get_mutable_instance(); }
    CEventReceiver m_receiver{nullptr};
};

}  // namespace

CSymbolManager::CSymbolManager() { m_sort.SetEventLink(std::make_unique<DispatcherSortLink>()); }

// Never fails: an unknown key gets a new record with the default symbol and page 0. The caller
// receives the shared record itself, not a copy, so changes through it are seen by later calls and
// need the lock.
bool CSymbolManager::GetWindowInfo(int key, std::shared_ptr<_SMInfo_t>& info) {
    auto& slot = m_windows[key];
    if (!slot) {
        slot = std::make_shared<_SMInfo_t>();
        slot->key = key;
    }
    info = slot;
    return true;
}

symbol_info CSymbolManager::GetCurrentSymbol(int key) {
    qen::lock::scoped_lock hold(*this);
    std::shared_ptr<_SMInfo_t> info;
    GetWindowInfo(key, info);
    // The return value is copied while the lock is still held.
    return info->current;
}

void CSymbolManager::SetCurrentSymbol(const symbol_info& symbol, int key) {
    if (IsEmpty(symbol)) return;
    qen::lock::scoped_lock hold(*this);
    std::shared_ptr<_SMInfo_t> info;
    GetWindowInfo(key, info);
    info->current = symbol;
    // Cleared first because GetPrev and GetNext leave their output alone when the symbol is not in
    // the list. Without this, a screen with no page, or a symbol from outside it, would keep the
    // neighbours of the symbol before.
    info->previous = {};
    info->next = {};
    std::shared_ptr<CSymbolList> list;
    if (BuildSymbolList(info->page, list, true)) {
        list->GetPrev(symbol, info->previous);
        list->GetNext(symbol, info->next);
    }
}

void CSymbolManager::SetCurrentPage(int page, int key) {
    qen::lock::scoped_lock hold(*this);
    std::shared_ptr<_SMInfo_t> info;
    GetWindowInfo(key, info);
    // Only the page number changes; the stored neighbours stay until the next SetCurrentSymbol.
    info->page = page;
}

int CSymbolManager::GetCurrentPage(int key) {
    qen::lock::scoped_lock hold(*this);
    std::shared_ptr<_SMInfo_t> info;
    GetWindowInfo(key, info);
    return info->page;
}

// Tries three sources in turn: the neighbour stored with the screen, the list of the screen's
// page, and the list of the symbol's section. The out symbol is written only on success.
bool CSymbolManager::Neighbour(const symbol_info& symbol, symbol_info& out, int key, bool next) {
    qen::lock::scoped_lock hold(*this);
    std::shared_ptr<_SMInfo_t> info;
    GetWindowInfo(key, info);
    // Computed when the current symbol was set: the argument is not consulted.
    const symbol_info& known = next ? info->next : info->previous;
    if (!IsEmpty(known)) {
        out = known;
        return true;
    }
    auto step = [&](const CSymbolList& list) { return next ? list.GetNext(symbol, out) : list.GetPrev(symbol, out); };
    std::shared_ptr<CSymbolList> list;
    // Page 0 makes BuildSymbolList fail, so a screen without a page goes straight on to the
    // section.
    if (BuildSymbolList(info->page, list, true) && step(*list)) return true;
    // Not on the screen's page: page through the symbol's own section.
    info->page = GetSectionCmdId(QuoApi::GetSymbolSecid(symbol));
    return BuildSymbolList(info->page, list, true) && step(*list);
}

bool CSymbolManager::GetNextSymbol(const symbol_info& symbol, symbol_info& out, int key) {
    return Neighbour(symbol, out, key, true);
}

bool CSymbolManager::GetPrevSymbol(const symbol_info& symbol, symbol_info& out, int key) {
    return Neighbour(symbol, out, key, false);
}

// The symbols are appended to out, which is not cleared. The first request for a page gathers and
// caches it while the lock is held.
bool CSymbolManager::GetSymbolList(int page, std::vector<symbol_info>& out) {
    qen::lock::scoped_lock hold(*this);
    std::shared_ptr<CSymbolList> list;
    if (!BuildSymbolList(page, list, true)) return false;
    list->CopyTo(out);
    return true;
}

bool CSymbolManager::GetSortedSymbolList(int page, std::vector<symbol_info>& out) {
    qen::lock::scoped_lock hold(*this);
    std::shared_ptr<CSymbolList> list;
    if (!BuildSymbolList(page, list, true)) return false;
    list->CopySorted(out);
    return true;
}

// Takes no lock of its own, as both calls do; the screen's page may change between them, and the
// list is then that of the page read first.
bool CSymbolManager::GetCurrentSymbolList(std::vector<symbol_info>& out, int key) {
    int page = GetCurrentPage(key);
    return GetSymbolList(page ? page : 1201, out);
}

void CSymbolManager::SetSymbolList(int page, const std::vector<symbol_info>& symbols) {
    if (page == 0 || symbols.empty()) return;
    {
        qen::lock::scoped_lock hold(*this);
        if (!m_pages.count(page)) return;
    }
    // Filled outside the lock, so other threads do not wait while a long list is copied and
    // indexed.
    auto list = std::make_shared<CSymbolList>();
    list->AddList(symbols);
    qen::lock::scoped_lock hold(*this);
    // Looked up again because the page may have been reset while the lock was free; a dropped page
    // must not come back. The pointer is replaced rather than the list edited, so a holder of the
    // old list keeps it unchanged.
    if (auto it = m_pages.find(page); it != m_pages.end()) it->second = std::move(list);
}

void CSymbolManager::ResetSymbolList(int page) {
    qen::lock::scoped_lock hold(*this);
    auto it = m_pages.find(page);
    if (it == m_pages.end()) return;
    // Reached only for a cached page; for an uncached one the screens keep their page number. The
    // next request gathers the page afresh.
    for (auto& [key, info] : m_windows)
        if (info->page == page) info->page = 0;
    m_pages.erase(it);
}

// Changes the cached list in place, so whoever shares it sees the change. An uncached page is
// skipped, not built.
void CSymbolManager::AddSymbolToList(int page, const symbol_info& symbol) {
    if (auto it = m_pages.find(page); it != m_pages.end()) it->second->Add(symbol);
}

void CSymbolManager::RemoveSymbolFromList(int page, const symbol_info& symbol) {
    if (auto it = m_pages.find(page); it != m_pages.end()) it->second->Remove(symbol);
}

bool CSymbolManager::AddFeaturedSymbol(const symbol_info& symbol) {
    if (IsEmpty(symbol)) return false;
    // Under the lock: other threads build the pool's page meanwhile.
    qen::lock::scoped_lock hold(*this);
    // The pool may hold a symbol twice; CSymbolList drops the repeat when the page is built. A
    // page that is already cached does not change.
    m_featured.push_back(symbol);
    return true;
}

bool CSymbolManager::AddIndustryLeader(const symbol_info& symbol) {
    if (IsEmpty(symbol)) return false;
    qen::lock::scoped_lock hold(*this);
    m_industry_leaders.push_back(symbol);
    return true;
}

// This and the next four calls go straight to the sort engine without taking the manager's lock.
bool CSymbolManager::RequestSortItem(int item) { return m_sort.AddSortItem(item); }

void CSymbolManager::HoldSortRequests(std::int64_t seconds) { m_sort.HoldFirstValues(seconds); }

void CSymbolManager::ReleaseSortRequests() { m_sort.ReleaseFirstValues(); }

bool CSymbolManager::SortList(int item, std::vector<symbol_info>& symbols) { return m_sort.SortList(item, symbols); }

void CSymbolManager::StopSort() { m_sort.Stop(); }

// Returns the cached list if there is one; otherwise gathers it when create is set. The result is
// the shared cached list, so the lock must cover its use as well as the call.
bool CSymbolManager::BuildSymbolList(int page, std::shared_ptr<CSymbolList>& out, bool create) {
    if (page == 0) return false;
    if (auto it = m_pages.find(page); it != m_pages.end()) {
        out = it->second;
        return true;
    }
    if (!create) return false;
    out = std::make_shared<CSymbolList>();
    std::vector<symbol_info> symbols;
    // An unknown page is not cached, but out already points to an empty list by then, so callers
    // must go by the return value.
    if (!GatherPage(page, symbols)) return false;
    // Gathered symbols may repeat; the first occurrence decides the place on the page.
    out->AddList(symbols);
    m_pages[page] = out;
    return true;
}

// Maps a page number to its symbols: 1501 to 3000 are sections, 10001 to 15000 are blocks, and the
// rest are the fixed pages of the switch. False means that the number has no page; a known page
// without symbols answers true and is cached empty.
bool CSymbolManager::GatherPage(int page, std::vector<symbol_info>& s) {
    if (page >= 1501 && page <= 3000) {
        const int section = GetSectionByCmdId(page);
        if (section == 0) return false;
        AddSections(s, {static_cast<std::uint16_t>(section)});
        return true;
    }
    if (page >= 10001 && page <= 15000) {
        const block_info block = GetBlockByCmdId(page);
        // A block with neither category nor name means that no block belongs to this number.
        if (block.category.empty() && block.name.empty()) return false;
        if (block.category == XStr::UTF82GBK("QEN实战")) {
            BlockApi::GetPrivBlockMemberList(block, s);
            // For these two names the members just read are replaced by the pools filled through
            // AddFeaturedSymbol and AddIndustryLeader.
            if (block.name == "daze") s = m_featured;
            else if (block.name == XStr::UTF82GBK("行业龙头")) s = m_industry_leaders;
        } else {
            BlockApi::GetMemberList(block, s);
        }
        return true;
    }
    switch (page) {
    case 1201: AddMarkets(s, {1, 2}); return true;
    case 1202: AddMarkets(s, {2}); return true;
    case 1203: AddMarkets(s, {1}); return true;
    // Joins the sections of 1216 and then those of 1215; page 1238 adds 2562 at the end.
    case 1204: AddSections(s, {258, 261, 272, 514, 527}); return true;
    case 1205: AddSections(s, {270, 524}); return true;
    case 1206: AddSections(s, {267, 520}); return true;
    case 1207: {
        // Both markets are fetched whole and then filtered, so the page keeps the market order.
        std::vector<symbol_info> all;
        AddMarkets(all, {1, 2});
        for (const symbol_info& x : all)
            if (QuoApi::SymbolIsST(x)) s.push_back(x);
        return true;
    }
    case 1208: AddSections(s, {527}); return true;
    case 1209: AddSections(s, {261}); return true;
    case 1210: AddSections(s, {272}); return true;
    case 1211: AddCategoryIndices(s, "区域板块"); return true;
    case 1212: AddCategoryIndices(s, "行业板块"); return true;
    case 1213: AddCategoryIndices(s, "概念板块"); return true;
    case 1214:
        // These members go in first: one that also occurs in the sections keeps its place at the
        // top, because later repeats are dropped.
        BlockApi::GetMemberList({XStr::UTF82GBK("置顶商品"), "1214"}, s);
        AddSections(s, {257, 513});
        return true;
    case 1215: AddSections(s, {514, 527}); return true;
    case 1216: AddSections(s, {258, 261, 272}); return true;
    case 1217: AddSections(s, {524}); return true;
    case 1218: AddSections(s, {270}); return true;
    case 1219: AddSections(s, {513}); return true;
    case 1220: AddSections(s, {257}); return true;
    case 1221: AddCategoryIndices(s, "统计指数"); return true;
    case 1222: case 1223: case 1224: case 1225: case 1226:
        // Five pages in a row map to markets 5 to 9: page 1224 gives 5 + 1224 - 1222 = 7.
        AddMarkets(s, {static_cast<std::uint8_t>(5 + page - 1222)});
        return true;
    case 1228: AddFutures(s, &QuoApi::GetMarketContinuousSymbolVector); return true;
    case 1229: AddFutures(s, &QuoApi::GetMarketMainSymbolVector); return true;
    case 1230: AddFutures(s, &QuoApi::GetMarketFuturesIndexVector); return true;
    case 1231:
        // The fixed indices lead the page; if a category below brings one of them again, it is not
        // listed twice.
        AddSymbols(s, {{2, "000001"}, {1, "399001"}, {2, "000010"}, {2, "000016"}, {2, "000688"}, {2, "000300"},
                       {1, "399903"}, {1, "399005"}, {1, "399006"}});
        AddCategoryIndices(s, "统计指数");
        AddCategoryIndices(s, "QEN行业");
        AddCategoryIndices(s, "区域板块");
        return true;
    case 1232: AddCategoryIndices(s, "QEN行业"); return true;
    case 1235: AddSections(s, {518, 264}); return true;
    case 1236: AddCategoryIndices(s, "申万行业"); return true;
    case 1237: {
        std::vector<block_info> blocks;
        // Without a list of combo blocks the page is still valid, only empty.
        if (!GetComboBlockList(blocks)) return true;
        for (const block_info& b : blocks) {
            const symbol_info index = GetComboIndexSymbol(b.name);
            if (!IsEmpty(index)) s.push_back(index);
        }
        return true;
    }
    case 1238: AddSections(s, {258, 261, 272, 514, 527, 2562}); return true;
    case 1239: AddSections(s, {2562}); return true;
    case 1240: AddSections(s, {274, 528}); return true;
    // Gathers nothing but counts as a known page, so it is cached; SetSymbolList and
    // AddSymbolToList work only on cached pages and can then fill it.
    case 1241: return true;
    case 1242: AddMarkets(s, {16}); return true;
    case 1243:
        // Takes only the blocks of this one name from the category; page 1221 shows the whole
        // category.
        AddCategoryIndices(s, "统计指数", "平均股价");
        AddSymbols(s, {{2, "000001"}, {1, "399001"}, {1, "399006"}});
        return true;
    case 1247: AddMarkets(s, {11}); return true;
    case 1248: {
        std::vector<block_info> blocks;
        BlockApi::GetBlockList(XStr::UTF82GBK("申万行业"), blocks, false);
        for (const block_info& b : blocks) {
            std::vector<block_info> children;
            // One level below page 1236: the indices of the children, not of the blocks
            // themselves. A block whose children cannot be read is skipped and the rest go on.
            if (BlockApi::GetBlockChildren(b, children) != 0) continue;
            for (const block_info& c : children) {
                const symbol_info index = BlockApi::GetBlockIndex(c);
                if (!IsEmpty(index)) s.push_back(index);
            }
        }
        return true;
    }
    case 1250: AddSymbols(s, {{2, "000001"}, {1, "399001"}, {1, "399006"}, {2, "000688"}}); return true;
    // Numbers without a case, such as 1227 or 1233, end here and are never cached.
    default: return false;
    }
}

