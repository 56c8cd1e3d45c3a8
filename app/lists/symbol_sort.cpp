#include "app/lists/symbol_sort.h"

#include "app/lists/symbol_sort_items.h"
#include "base/clock.h"
#include "base/threadbase.h"
#include "data/item_registry.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"

#include <algorithm>

namespace {

// Every symbol whose status meets any of the four status bits.
constexpr std::uint8_t kAllStatus = 15;


// The symbol whose snapshot layout tells whether an item must be asked from the servers: 000001
// of market 1, or the universe's first symbol where the market does not list that code (a young
// or a generated market): the quote module knows nothing of a symbol it does not list, and would
// answer that no item is ever asked for.
symbol_info LayoutProbe(const std::vector<symbol_info>& universe) {
    static const symbol_info usual{1, "000001"};
    if (universe.empty() || std::find(universe.begin(), universe.end(), usual) != universe.end()) return usual;
    return universe.front();
}

// A user-formula item number with its formula id and period type.
bool DecodeUserTA(unsigned short item, unsigned short& formula, unsigned short& period) {
    return ItemNoIsUserTA(item) && GetUserTAItemNoInfo(item, formula, period);
}

}  // namespace

// Ticks the engine every 50 ms; nothing else wakes it.
class CSymbolSort::_sort_thread final : public qen::thread::threadbase {
public:
    explicit _sort_thread(CSymbolSort& engine) : threadbase(kTickMs), m_engine(engine) {}
    ~_sort_thread() override { stop(); }

private:
    void on_timeout(bool&) override { m_engine.Run(); }
    CSymbolSort& m_engine;
};

CSymbolSort::CSymbolSort() = default;

CSymbolSort::~CSymbolSort() {
    Stop();
    // Joins a worker that outlasted the stop's wait, before the sorters go.
    m_thread.reset();
    qen::lock::scoped_lock hold(m_lock);
    m_queue.clear();
    m_sorters.clear();
    m_universe.clear();
}

void CSymbolSort::SetEventLink(std::unique_ptr<CSortEventLink> link) {
    if (m_connected && m_link) m_link->Disconnect();
    m_connected = false;
    m_link = std::move(link);
}

bool CSymbolSort::Start() {
    if (!m_thread) m_thread = std::make_unique<_sort_thread>(*this);
    m_stopping = false;
    if (!m_thread->start()) return false;
    if (m_link && !m_connected)
        m_connected = m_link->Connect({static_cast<int>(q_event_kind::update_market_status),
                                       static_cast<int>(q_event_kind::item_memory_recovery),
                                       static_cast<int>(q_event_kind::ta_item_memory_recovery)});
    return true;
}

void CSymbolSort::Stop() {
    // A tick under way ends between its steps; a sort already begun finishes, so no sorter
    // lock is ever left held.
    m_stopping = true;
    if (m_thread) m_thread->stop();
    if (m_connected && m_link) m_link->Disconnect();
    m_connected = false;
}

void CSymbolSort::Clear() {
    qen::lock::scoped_lock hold(m_lock);
    m_universe.clear();
    m_sorters.clear();
    m_first_asks.clear();
}

std::shared_ptr<_sortbase_t> CSymbolSort::FindSorter(unsigned short item) {
    qen::lock::scoped_lock hold(m_lock);
    for (const auto& sorter : m_sorters)
        if (sorter->Item() == item) return sorter;
    return nullptr;
}

bool CSymbolSort::BuildUniverse() {
    std::vector<std::uint8_t> markets;
    QuoApi::GetAllMarkets(markets);
    for (std::uint8_t market : markets) QuoApi::GetMarketSymbolInfoVector(m_universe, market, kAllStatus);
    return !m_universe.empty();
}

bool CSymbolSort::AddSortItem(unsigned short item) {
    if (item == 0) return false;
    qen::lock::scoped_lock hold(m_lock);
    if (const auto sorter = FindSorter(item)) {
        // The answer's data event queues the sort.
        if (qen::clock::wall_seconds() - sorter->LastSortTime() >= kRerequestSeconds) RequestAgain(item);
        return true;
    }
    if (m_universe.empty() && !BuildUniverse()) return false;
    unsigned char data_type = 0;
    unsigned char data_size = 0;
    if (!GetItemNoTypeInfo(item, data_type, data_size)) return false;
    const auto sorter = CreateSorter(item, data_type);
    if (!sorter) return false;
    for (const symbol_info& symbol : m_universe) sorter->AddSymbol(symbol);
    sorter->SetLastSortTime(0);
    m_sorters.push_back(sorter);
    GiveFirstValues(*sorter, data_type, data_size);
    return true;
}

void CSymbolSort::GiveFirstValues(_sortbase_t& sorter, unsigned char data_type, unsigned char data_size) {
    const unsigned short item = sorter.Item();
    unsigned short formula = 0;
    unsigned short period = 0;
    if (item == item_range::industry_name || item == item_range::industry_name_l2) {
        FillExtendedItem(sorter, data_type, data_size);
    } else if (item == 3) {
        qen::rs::recordset records;
        if (QuoApi::GetMemoryRecordsetByItemno(records, m_universe, {item}) == 0)
            sorter.UpdateFromRecordset(m_universe, records);
    } else if (ItemNoIsUserTA(item)) {
        // Event 1134 queues the sort.
        if (DecodeUserTA(item, formula, period)) NetApi::RequestTAMemory(m_universe, period, formula);
        return;
    } else if (NetApi::IsConnected() && QuoApi::NeedRequestMemoryItemno(LayoutProbe(m_universe), item)) {
        // Asked on the next tick together with the other new sorters; event 1108 queues the sort.
        m_first_asks.push_back(item);
        return;
    } else {
        qen::rs::recordset records;
        QuoApi::GetMemoryRecordsetByItemno(records, m_universe, {item});
        sorter.UpdateFromRecordset(m_universe, records);
    }
    m_queue.push_front(item);
}

void CSymbolSort::HoldFirstValues(std::int64_t seconds) {
    qen::lock::scoped_lock hold(m_lock);
    m_hold_first_asks_until = qen::clock::wall_seconds() + seconds;
}

void CSymbolSort::ReleaseFirstValues() {
    qen::lock::scoped_lock hold(m_lock);
    m_hold_first_asks_until = 0;
}

void CSymbolSort::AskFirstValues() {
    qen::lock::scoped_lock hold(m_lock);
    if (m_first_asks.empty() || qen::clock::wall_seconds() < m_hold_first_asks_until) return;
    const std::vector<std::uint16_t> items(m_first_asks.begin(), m_first_asks.end());
    m_first_asks.clear();
    if (!NetApi::ReqeustActMemory(m_universe, items)) return;
    // The values just asked for are as fresh as a refresh would make them.
    m_last_refresh = qen::clock::wall_seconds();
}

void CSymbolSort::FillExtendedItem(_sortbase_t& sorter, unsigned char data_type, unsigned char data_size) {
    const qen::rs::rs_fieldinfo_t info{sorter.Item(), data_type, 0, data_size};
    const auto count = static_cast<std::uint32_t>(m_universe.size());
    qen::rs::recordset records(1, &info, count);
    if (!records.set_reccount(count) || records.get_fieldinfo_pos(sorter.Item()) < 0) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        qen::rs::field field = records.get_field(static_cast<int>(i), 0);
        GetXItemNoRecordField(m_universe[i], sorter.Item(), field);
    }
    sorter.UpdateFromRecordset(m_universe, records);
}

void CSymbolSort::RequestAgain(unsigned short item) {
    unsigned short formula = 0;
    unsigned short period = 0;
    if (DecodeUserTA(item, formula, period)) {
        NetApi::RequestTAMemory(m_universe, period, formula);
    } else if (!m_universe.empty() && QuoApi::NeedRequestMemoryItemno(LayoutProbe(m_universe), item)) {
        NetApi::DownloadActMemory(m_universe, {item});
    }
}

bool CSymbolSort::SortList(unsigned short item, std::vector<symbol_info>& list) {
    if (list.size() < 2) return false;
    const auto sorter = FindSorter(item);
    return sorter && sorter->ReorderList(list);
}

void CSymbolSort::Run() {
    if (m_stopping) return;
    ProcessEvents();
    if (m_stopping) return;
    AskFirstValues();
    if (m_stopping) return;
    SortNext();
    if (m_stopping) return;
    {
        qen::lock::scoped_lock hold(m_lock);
        // First values still to be asked would make a refresh ask for them twice.
        if (!m_queue.empty() || !m_first_asks.empty() || qen::clock::wall_seconds() - m_last_refresh < kRefreshSeconds)
            return;
    }
    RefreshAll();
    qen::lock::scoped_lock hold(m_lock);
    m_last_refresh = qen::clock::wall_seconds();
}

void CSymbolSort::ProcessEvents() {
    if (!m_link) return;
    std::shared_ptr<qen::evt::evtbase> evt;
    while (!m_stopping && m_link->PopEvent(evt)) {
        if (!evt) continue;
        if (evt->kind() == q_event_kind::item_memory_recovery) {
            const auto& e = static_cast<const dm_evt_item_memory_recovery&>(*evt);
            OnItemMemory(e.symbols, e.records, nullptr);
        } else if (evt->kind() == q_event_kind::ta_item_memory_recovery) {
            const auto& e = static_cast<const dm_evt_ta_item_memory_recovery&>(*evt);
            OnItemMemory(e.symbols, e.records, &e.type);
        }
        // Every other kind, the market status update included, is dropped.
    }
}

void CSymbolSort::OnItemMemory(const std::vector<symbol_info>& symbols, const qen::rs::recordset& records,
                               const std::uint16_t* ta_period) {
    if (!RecordsetHasData(records) || records.get_reccount() != symbols.size()) return;
    qen::lock::scoped_lock hold(m_lock);
    for (const auto& sorter : m_sorters) {
        const bool took = ta_period ? sorter->UpdateFromUserTA(symbols, *ta_period, records)
                                    : sorter->UpdateFromRecordset(symbols, records);
        if (!took) continue;
        // A sorter never sorted goes first, so that a new column is ordered at once.
        if (sorter->LastSortTime() <= 0) {
            m_queue.push_front(sorter->Item());
        } else {
            m_queue.push_back(sorter->Item());
        }
    }
}

void CSymbolSort::SortNext() {
    std::shared_ptr<_sortbase_t> sorter;
    {
        qen::lock::scoped_lock hold(m_lock);
        if (m_queue.empty()) return;
        const unsigned short item = m_queue.front();
        m_queue.pop_front();
        // A copy of the pointer: a Clear meanwhile cannot free the sorter under the sort.
        sorter = FindSorter(item);
    }
    // Outside the engine lock: a long sort blocks neither AddSortItem nor the events.
    if (!sorter) return;
    sorter->Sort();
    sorter->SetLastSortTime(qen::clock::wall_seconds());
}

void CSymbolSort::RefreshAll() {
    if (!NetApi::IsConnected()) return;
    qen::lock::scoped_lock hold(m_lock);
    std::vector<std::uint16_t> items;
    for (const auto& sorter : m_sorters) {
        const unsigned short item = sorter->Item();
        unsigned short formula = 0;
        unsigned short period = 0;
        if (DecodeUserTA(item, formula, period)) {
            NetApi::RequestTAMemory(m_universe, period, formula);
        } else if (QuoApi::NeedRequestMemoryItemno(LayoutProbe(m_universe), item)) {
            items.push_back(item);
        }
    }
    if (!items.empty()) NetApi::DownloadActMemory(m_universe, items);
}
