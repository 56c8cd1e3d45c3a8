/*
 * Feeds a download run to the services a few requests at a time and follows it to its end. Begin
 * marks the types of the run in slots; Step moves one type at a time into the queue and sends from
 * it; the Send methods skip a symbol or enter a key in m_pending. OnEvent removes that key when
 * the answer comes and calls Step again, so answers drive the run, while Tick handles what is
 * overdue. The run state is shared under m_lock, which the answer handlers still hold when they
 * call Step.
 */
#include "app/account/download_engine.h"

#include "base/clock.h"
#include "base/common/text_codec.h"
#include "base/strutil.h"
#include "dmc/dmc_events.h"
#include "quote/module/q_events.h"

#include <algorithm>
#include <mutex>

namespace {

// Periods of a day or longer: asked for whole, the others in pieces.
bool IsDayPeriod(uint16_t period) { return (period >= 101 && period <= 106) || (period >= 2000 && period <= 2999); }

const wchar_t* PeriodName(uint16_t period)
{
    switch (period) {
    case 1: return L"1分钟";
    case 2: return L"5分钟";
    case 101: return L"日";
    case 102: return L"周";
    case 103: return L"月";
    default: return L"";
    }
}

// Whether a history answer carried bars, up to a valid last date.
bool CarriesBars(const date_range_t& range)
{
    // The end must be a valid date because OnHistoryAnswer writes it to the records, and a later
    // run starts from there.
    return !range.begin.isempty() && !range.end.isempty() && range.count != 0 && range.end.isvalid();
}

// Amounts passed to DownloadHistory in place of a start date, when neither the run nor the records
// give one.
constexpr int32_t kWholeDayHistory = 1000000;
constexpr int32_t kMinuteHistory = 4800;

}  // namespace

// The sender and the answer handler build this key separately, so both must use the same format.
// Market 1, code 600000 and period 101 give "01 600000 His 101"; the period at the end keeps the
// day and week requests of one symbol apart.
std::string HistoryKey(const symbol_info& symbol, uint16_t period)
{
    return qen::str::format("%02X %s His %d", symbol.market, symbol.code.c_str(), period);
}
std::string TodayBarsKey(const symbol_info& symbol)
{
    return qen::str::format("%02X %s Tmk", symbol.market, symbol.code.c_str());
}
std::string IntradayKey(const symbol_info& symbol)
{
    return qen::str::format("%02X %s Min", symbol.market, symbol.code.c_str());
}

// The 0 for other types makes SendHistory skip the task. TypeOfPeriod is the inverse, so a new
// period has to be added to both.
uint16_t CDownloadEngine::PeriodOfType(uint8_t type)
{
    switch (type) {
    case 2: return 101;
    case 3: return 102;
    case 4: return 103;
    case 5: return 1;
    case 6: return 2;
    default: return 0;
    }
}

uint8_t CDownloadEngine::TypeOfPeriod(uint16_t period)
{
    switch (period) {
    case 1: return 5;
    case 2: return 6;
    case 101: return 2;
    case 102: return 3;
    case 103: return 4;
    default: return 0;
    }
}

CDownloadEngine::CDownloadEngine(download_services& services, _DownloadInfo& records)
    : m_services(services), m_records(records)
{
}

// Slot i holds type i + 1, or 0 when that type is not wanted, so types go out in ascending order
// whatever the order of the run's list. Types 2 and 5 fill slots 0, 1, 4 and 6 with 1, 2, 5 and 7;
// with 10 symbols the total is 4 * 10 = 40.
void CDownloadEngine::Begin(const run_t& run)
{
    std::lock_guard guard(m_lock);
    m_slots = {};
    m_queue.clear();
    m_pending.clear();
    m_unstored.clear();
    m_timeouts = 0;
    m_history_size = kHistoryRequestSize;
    m_symbols = run.symbols;
    m_types = run.types;
    m_start = run.start;
    m_restart = run.restart;
    m_check_repair = run.check_repair;
    for (const uint8_t t : m_types) {
        // The type becomes an index below, so 0 or 9 would fall outside the eight slots.
        if (t < 1 || t > 8)
            continue;
        // The snapshot comes before the bars; today's minute bars follow the minute history.
        if (t >= 2 && t <= 4)
            m_slots[0] = 1;
        if (t == 5 || t == 6)
            m_slots[6] = 7;
        m_slots[t - 1] = t;
    }
    const auto slots = std::count_if(m_slots.begin(), m_slots.end(), [](uint8_t s) { return s != 0; });
    m_total = static_cast<int32_t>(slots * static_cast<int64_t>(m_symbols.size()));
    m_done = 0;
    m_status = L"开始下载";
}

// Clearing the slot before queuing means a type is queued once per run. The caller holds m_lock.
void CDownloadEngine::QueueNextType()
{
    const auto slot = std::find_if(m_slots.begin(), m_slots.end(), [](uint8_t s) { return s != 0; });
    if (slot == m_slots.end())
        return;
    const uint8_t type = *slot;
    *slot = 0;
    for (const symbol_info& s : m_symbols)
        m_queue.push_back({s, type});
}

void CDownloadEngine::Step()
{
    std::lock_guard guard(m_lock);
    // The next type is queued once the tasks of the one before have left the queue, even if some
    // of its requests are still unanswered.
    if (m_queue.empty())
        QueueNextType();
    if (m_pending.count(kMemoryKey))
        return;
    // Only requests that go out count against the limit: with 3 pending at the start, one send
    // stops the loop, while skipped or declined tasks let it run on to the next task.
    const std::size_t at_start = m_pending.size();
    std::size_t sent = 0;
    while (at_start + sent < kMaxPending && m_unstored.size() + at_start + sent < kMaxUnstored && !m_queue.empty()) {
        const task_t task = m_queue.front();
        m_queue.pop_front();
        switch (task.type) {
        case 1:
            if (SendSnapshotBatch(task))
                return;  // nothing else goes out while a snapshot batch is outstanding
            break;
        case 7: sent += SendTodayBars(task) ? 1 : 0; break;
        case 8: sent += SendIntraday(task) ? 1 : 0; break;
        default: sent += SendHistory(task) ? 1 : 0; break;
        }
    }
}

// The first task has already left the queue; the snapshot tasks behind it join the same request.
// 2500 symbols make batches of 1000, 1000 and 500.
bool CDownloadEngine::SendSnapshotBatch(const task_t& first)
{
    std::vector<symbol_info> batch{first.symbol};
    while (batch.size() < kSnapshotBatch && !m_queue.empty() && m_queue.front().type == 1) {
        batch.push_back(m_queue.front().symbol);
        m_queue.pop_front();
    }
    // Snapshots count as done when the batch is formed, which is why the two snapshot answers in
    // OnEvent leave m_done alone.
    m_done += static_cast<int32_t>(batch.size());
    if (!m_services.DownloadActMemory(batch, m_items))
        return false;
    AddPending(kMemoryKey);
    m_status = L"开始下载" + Name(first.symbol) + L"行情数据";
    return true;
}

bool CDownloadEngine::SendHistory(const task_t& task)
{
    const uint16_t period = PeriodOfType(task.type);
    if (period == 0)
        return false;
    const symbol_info& s = task.symbol;
    m_status = L"开始下载" + Name(s) + PeriodName(period) + L"线数据";
    // Done before the request, so that a repair does not run after new bars have been asked for.
    if (m_check_repair)
        m_services.CheckAndRepairHistoryFile(s, period);
    qen::xdate first;
    bool restart = false;
    // A start date given for the run applies to every symbol and bypasses the records; restart is
    // passed on only in that case.
    if (m_start.isempty()) {
        qen::xdate trade_date;
        if (!m_services.IsMarketStatusKnown(s.market) || !m_services.GetSymbolTradeDate(s, trade_date))
            return false;
        const uint32_t recorded = m_records.GetLastDate(s, task.type);
        if (trade_date.isvalid() && recorded == trade_date.get_date()) {
            ++m_done;  // up to date
            return false;
        }
        first = qen::xdate(recorded);
    } else {
        first = m_start;
        restart = m_restart;
    }
    // With no first date the request names an amount; otherwise it starts at the date and is
    // limited to m_history_size, and OnHistoryAnswer asks for the rest.
    const bool asked = first.isempty()
                           ? m_services.DownloadHistory(s, period, IsDayPeriod(period) ? kWholeDayHistory : kMinuteHistory,
                                                        restart)
                           : m_services.DownloadHistory(s, period, first, m_history_size, restart);
    // Declined: the local data cover it already, or it could not go out.
    if (asked)
        AddPending(HistoryKey(s, period));
    return asked;
}

bool CDownloadEngine::SendTodayBars(const task_t& task)
{
    const symbol_info& s = task.symbol;
    m_status = L"开始下载" + Name(s) + L"当日分钟线数据";
    qen::xdate trade_date;
    // No request goes out, so no answer will count this symbol; it is counted here, as in the
    // other early returns below.
    if (!TradeDateOf(s, trade_date)) {
        ++m_done;
        return false;
    }
    // The first minute type in the run's list decides: with types 5 and 6 in that order, only the
    // one-minute bars are looked at.
    const auto minute = std::find_if(m_types.begin(), m_types.end(), [](uint8_t t) { return t == 5 || t == 6; });
    qen::xdate last;
    if (minute != m_types.end() && m_services.GetLastBarDate(s, PeriodOfType(*minute), last) && last == trade_date) {
        ++m_done;  // the minute history reaches today already
        return false;
    }
    if (!m_services.DownloadTmk(s, trade_date)) {
        ++m_done;
        return false;
    }
    AddPending(TodayBarsKey(s));
    return true;
}

bool CDownloadEngine::TradeDateOf(const symbol_info& symbol, qen::xdate& date)
{
    // Before the market's status has come the trade date is empty: a request for that day is
    // never answered and would only wait out its time-out, symbol after symbol.
    return m_services.GetSymbolTradeDate(symbol, date) && !date.isempty() && date.isvalid();
}

bool CDownloadEngine::SendIntraday(const task_t& task)
{
    const symbol_info& s = task.symbol;
    m_status = L"开始下载" + Name(s) + L"当日分时数据";
    qen::xdate trade_date;
    if (!TradeDateOf(s, trade_date)) {
        ++m_done;
        return false;
    }
    if (!m_services.DownloadMin(s, trade_date))
        return false;
    AddPending(IntradayKey(s));
    return true;
}

bool CDownloadEngine::OnEvent(const qen::evt::evtbase& evt)
{
    switch (evt.kind()) {
    case dm_evt_memory_download::KIND: {
        std::lock_guard guard(m_lock);
        m_pending.erase(kMemoryKey);
        Step();
        return true;
    }
    case dm_evt_item_memory_recovery::KIND: {
        std::lock_guard guard(m_lock);
        // Only an answer with this engine's item numbers is the answer to its batch.
        const auto& e = static_cast<const dm_evt_item_memory_recovery&>(evt);
        if (e.records.get_fieldcount() == m_items.size()) {
            m_pending.erase(kMemoryKey);
            Step();
        }
        return true;
    }
    case dm_evt_min_download::KIND: {
        std::lock_guard guard(m_lock);
        ++m_done;
        m_pending.erase(IntradayKey(static_cast<const dm_evt_min_download&>(evt).symbol));
        Step();
        return true;
    }
    case dm_evt_tmk_download::KIND: {
        std::lock_guard guard(m_lock);
        ++m_done;
        m_pending.erase(TodayBarsKey(static_cast<const dm_evt_tmk_download&>(evt).symbol));
        Step();
        return true;
    }
    case dm_evt_history_download::KIND: OnHistoryAnswer(evt); return true;
    default: return false;
    }
}

// Here "carried" is what this answer brought and "held" is what remains to be fetched. An empty
// held range ends the symbol's period, at once or when its bars are stored; otherwise the next
// piece is requested from held.begin.
void CDownloadEngine::OnHistoryAnswer(const qen::evt::evtbase& evt)
{
    const auto& e = static_cast<const dm_evt_history_download&>(evt);
    std::lock_guard guard(m_lock);
    if (!e.carried.begin.isempty()) {
        const uint8_t type = TypeOfPeriod(e.type);
        // Recorded for each piece, not just the last, so a run broken off midway can resume from
        // the last piece received.
        if (type != 0 && CarriesBars(e.carried))
            m_records.SetLastDate(e.symbol, type, e.carried.end.get_date());
        m_status = L"成功下载 " + Name(e.symbol) + L" " + PeriodName(e.type) + L"线数据 " +
                   qen::text::utf8_to_wide(qen::str::format("%08d-%08d", static_cast<int>(e.carried.begin.get_date()),
                                                            static_cast<int>(e.carried.end.get_date())));
    }
    const std::string key = HistoryKey(e.symbol, e.type);
    // Settles earlier answers first, which makes room under kMaxUnstored before this one may be
    // added.
    CountStoredAnswers();
    if (e.held.begin.isempty() || e.held.end.isempty() || e.held.count == 0) {
        if (CarriesBars(e.carried) && !m_services.HoldsHistoryUpTo(e.symbol, e.type, e.carried.end)) {
            // Told before it was stored (the client stores right after it tells): the request is
            // answered, so the next one goes out now rather than after the next tick's look; the
            // answer waits, under the time-out, for its bars.
            m_unstored[key] = {e.symbol, e.type, e.carried.end, qen::clock::wall_seconds()};
            m_pending.erase(key);
            Step();
            return;
        }
        // Reached when the answer brought no bars or its bars are already stored, so there is
        // nothing left to wait for.
        HistoryDone(key);
        return;
    }
    // More bars are held: the next piece goes out under the same key.
    m_services.DownloadHistory(e.symbol, e.type, e.held.begin, m_history_size, false);
    // Writes a new time under the key, so each piece has its own 30 seconds.
    AddPending(key);
}

void CDownloadEngine::HistoryDone(const std::string& key)
{
    ++m_done;
    m_pending.erase(key);
    Step();
}

// Runs under the caller's lock. The predicate also does the counting, which works because erase_if
// tests each entry once.
void CDownloadEngine::CountStoredAnswers()
{
    std::erase_if(m_unstored, [this](const auto& entry) {
        const unstored_t& u = entry.second;
        if (!m_services.HoldsHistoryUpTo(u.symbol, u.period, u.end))
            return false;
        ++m_done;
        return true;
    });
}

// An answer given at second 100 is dropped at 130. It adds to the time-outs and not to m_done, and
// so also helps to shrink later requests.
void CDownloadEngine::DropUnstored(int64_t now)
{
    std::erase_if(m_unstored, [&](const auto& entry) {
        if (now - entry.second.answered < kTimeoutSeconds)
            return false;
        ++m_timeouts;
        return true;
    });
}

bool CDownloadEngine::Tick()
{
    std::lock_guard guard(m_lock);
    // Comes before DropUnstored, so bars stored just in time count as done and not as a time-out.
    CountStoredAnswers();
    const int64_t now = qen::clock::wall_seconds();
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (now - it->second >= kTimeoutSeconds) {
            m_pending.erase(it);
            ++m_timeouts;
            // The erased iterator must not be advanced, so the loop ends here and another overdue
            // request waits for the next tick.
            break;
        }
    }
    DropUnstored(now);
    // The higher limit is tested first because it also satisfies the lower one: 21 time-outs give
    // 12000, 41 give 6000.
    if (m_timeouts > 40)
        m_history_size = 6000;
    else if (m_timeouts > 20)
        m_history_size = 12000;
    Step();
    return IsComplete();
}

// The slots are checked too, since the queue and both tables can be empty between two types. The
// call may raise m_done.
bool CDownloadEngine::IsComplete()
{
    std::lock_guard guard(m_lock);
    CountStoredAnswers();
    return m_pending.empty() && m_unstored.empty() && m_queue.empty() &&
           std::all_of(m_slots.begin(), m_slots.end(), [](uint8_t s) { return s == 0; });
}

void CDownloadEngine::Stop()
{
    std::lock_guard guard(m_lock);
    m_queue.clear();
}

namespace {

// Copies the keys, so the caller's list stays usable after the lock is released.
template <class Map>
std::vector<std::string> keys_of(const Map& map)
{
    std::vector<std::string> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

}  // namespace

std::vector<std::string> CDownloadEngine::GetPendingKeys()
{
    std::lock_guard guard(m_lock);
    return keys_of(m_pending);
}

std::vector<std::string> CDownloadEngine::GetUnstoredKeys()
{
    std::lock_guard guard(m_lock);
    return keys_of(m_unstored);
}

void CDownloadEngine::AddPending(const std::string& key) { m_pending[key] = qen::clock::wall_seconds(); }

std::wstring CDownloadEngine::Name(const symbol_info& symbol)
{
    return qen::text::gbk_to_wide(m_services.GetSymbolName(symbol));
}
