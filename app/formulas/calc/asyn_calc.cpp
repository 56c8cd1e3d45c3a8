/*
 * Runs formula calculations in the background for views, which add requests and later fetch
 * results. AddTask files a task under a text key, records who holds it and queues it in front. The
 * worker thread calls OnTimer, which first turns market events into dirty marks and then pops
 * queued tasks and runs them. The dirty flag, not the queue, is the lasting record of work: a
 * popped task that has to wait stays dirty and is queued again once the queue is empty. Views and
 * the worker share the maps under m_mapLock and the queue under m_queueLock; where both are needed
 * the map lock is taken first.
 */
#include "app/formulas/calc/asyn_calc.h"

#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

using Lock = qen::lock::scoped_lock;

CEventMan& EventMan() { return boost::serialization::singleton<CEventMan>::get_mutable_instance(); }

// The events that make tasks dirty, in the order they are subscribed.
constexpr int kWatchedKinds[] = {1106, 1107, 1113, 1114, 1116, 1126, 1127, 1129, 1128, 1130};

// The shortest text that reads back to the same double.
std::string ExactNumber(double v)
{
    // Printing six digits would give 0.1234567 and 0.1234568 the same text, and two different
    // requests would share one task.
    char text[32];
    const auto r = std::to_chars(text, text + sizeof(text), v);
    return std::string(text, r.ptr);
}

// The symbol an event names (every watched kind names one first after its base).
const symbol_info* EventSymbol(const qen::evt::evtbase& e)
{
    // The kind decides the cast, so a new kind needs a case here as well as an entry in
    // kWatchedKinds. The pointer leads into the event and lasts only as long as the event does.
    switch (e.kind()) {
        case 1106: return &static_cast<const dm_evt_new_memory&>(e).symbol;
        case 1107: return &static_cast<const dm_evt_memory_recovery&>(e).symbol;
        case 1113: return &static_cast<const dm_evt_tmk_recovery&>(e).symbol;
        case 1114: return &static_cast<const dm_evt_new_tmk&>(e).symbol;
        case 1116: return &static_cast<const dm_evt_history_recovery&>(e).symbol;
        case 1126: return &static_cast<const dm_evt_new_ta_memory&>(e).symbol;
        case 1127: return &static_cast<const dm_evt_ta_memory_recovery&>(e).symbol;
        case 1128: return &static_cast<const dm_evt_new_ta_tmk&>(e).symbol;
        case 1129: return &static_cast<const dm_evt_ta_tmk_recovery&>(e).symbol;
        case 1130: return &static_cast<const dm_evt_ta_history_recovery&>(e).symbol;
        default: return nullptr;
    }
}

// The base type that a period's bars are built from, or the period itself when the lookup fails.
// History events name a base type, so periods are compared through this.
uint16_t RealHistoryType(uint16_t period)
{
    uint16_t base = 0;
    int multiplier = 0;
    return QuoApi::GetRealHistoryType(period, base, multiplier) ? base : period;
}

}  // namespace

// m_thread is the last member, so it is made after the maps, queue and locks its worker uses and
// is destroyed before them.
TAF_AsynCalc::TAF_AsynCalc() : m_thread(*this) {}

TAF_AsynCalc::~TAF_AsynCalc()
{
    // The worker is stopped before the maps and queue it reads are emptied.
    Stop();
    Clear();
}

TAF_AsynCalcTagging::TAF_AsynCalcTagging()
{
    // One counted run per 200 ms pass means at most about five runs a second from the timer.
    SetPeriod(200);
    SetTasksPerPass(1);
}

TAF_AsynCalcMatrix::TAF_AsynCalcMatrix() { SetTasksPerPass(10); }

std::string TAF_AsynCalc::GetTaskKey(const TAF_CalcRequest& r)
{
    char head[64];
    std::snprintf(head, sizeof(head), "%02X_", r.symbol.market);
    std::string key = head + r.symbol.code + ":" + r.formula;
    char tail[96];
    std::snprintf(tail, sizeof(tail), ",%d,%d,%d", r.kind, r.period, r.divMode.mode);
    key += tail;
    // Two adjustments to different reference dates are different prices.
    if (!r.divMode.date.isempty()) {
        std::snprintf(tail, sizeof(tail), "@%08u", r.divMode.date.get_date());
        key += tail;
    }
    std::snprintf(tail, sizeof(tail), " %d(", r.historyOnly);
    key += tail;
    for (size_t i = 0; i < r.params.size(); ++i) key += (i ? "," : "") + ExactNumber(r.params[i]);
    return key + ")";
}

bool TAF_AsynCalc::Start()
{
    // If the thread does not start, nothing has been registered and there is nothing to undo.
    if (!m_thread.start()) return false;
    for (int kind : kWatchedKinds) m_receiver.Subscribe(kind);
    EventMan().AddReceiver(&m_receiver);
    m_registered = true;
    return true;
}

void TAF_AsynCalc::Stop()
{
    // At the end of the process the dispatcher may be gone before the calculators.
    if (m_registered && !boost::serialization::singleton<CEventMan>::is_destroyed()) EventMan().RemoveReceiver(&m_receiver);
    // The destructor calls Stop again after an explicit one; the cleared flag keeps the receiver
    // from being removed twice.
    m_registered = false;
    m_thread.stop();
}

void TAF_AsynCalc::Clear()
{
    // These locals outlive the inner block, so the tasks are released after both spin locks are
    // free.
    std::deque<TAF_CalcTaskPtr> queued;
    std::map<std::string, TAF_CalcTaskPtr> active, parked;
    {
        Lock hold(m_mapLock);
        active.swap(m_active);
        parked.swap(m_parked);
        m_bySymbol.clear();
        m_holders.clear();
        Lock hold_queue(m_queueLock);
        queued.swap(m_queue);
    }
}

void TAF_AsynCalc::PushFront(const TAF_CalcTaskPtr& task)
{
    Lock hold(m_queueLock);
    // A push into a full queue is dropped, but the task stays dirty and RunTasks picks it up from
    // m_active once the queue is empty.
    if (m_queue.size() < kQueueLimit) m_queue.push_front(task);
}

bool TAF_AsynCalc::PushBack(const TAF_CalcTaskPtr& task)
{
    Lock hold(m_queueLock);
    if (m_queue.size() >= kQueueLimit) return false;
    m_queue.push_back(task);
    return true;
}

// On an empty queue `task` keeps its old value, so a caller's pointer may still hold the task
// popped before.
bool TAF_AsynCalc::PopFront(TAF_CalcTaskPtr& task)
{
    Lock hold(m_queueLock);
    if (m_queue.empty()) return false;
    task = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

size_t TAF_AsynCalc::QueuedCount()
{
    Lock hold(m_queueLock);
    return m_queue.size();
}

size_t TAF_AsynCalc::ActiveCount()
{
    Lock hold(m_mapLock);
    return m_active.size();
}

size_t TAF_AsynCalc::ParkedCount()
{
    Lock hold(m_mapLock);
    return m_parked.size();
}

// Call under the map lock. The search keeps a task from being listed, and so queued, twice for one
// event.
void TAF_AsynCalc::IndexTask(const TAF_CalcTaskPtr& task)
{
    std::vector<TAF_CalcTaskPtr>& tasks = m_bySymbol[task->Request().symbol];
    if (std::find(tasks.begin(), tasks.end(), task) == tasks.end()) tasks.push_back(task);
}

void TAF_AsynCalc::UnindexTask(const TAF_CalcTaskPtr& task)
{
    auto it = m_bySymbol.find(task->Request().symbol);
    if (it == m_bySymbol.end()) return;
    std::erase(it->second, task);
    // Dropping the emptied entry keeps m_bySymbol limited to symbols that have active tasks.
    if (it->second.empty()) m_bySymbol.erase(it);
}

size_t TAF_AsynCalc::HolderCount(const TAF_CalcRequest& request)
{
    Lock hold(m_mapLock);
    const auto it = m_holders.find(GetTaskKey(request));
    return it == m_holders.end() ? 0 : it->second.size();
}

bool TAF_AsynCalc::AddTask(const TAF_CalcRequest& request, const void* holder)
{
    if ((request.symbol.market == 0 && request.symbol.code.empty()) || request.formula.empty() ||
        request.period == 0 || (request.kind != kCalcTagging && request.kind != kCalcMatrix))
        return false;
    const std::string key = GetTaskKey(request);
    TAF_CalcTaskPtr task;
    {
        // Lookup and insertion share one lock, so two views asking for the same key at once get
        // the same task.
        Lock hold(m_mapLock);
        if (auto it = m_active.find(key); it != m_active.end()) {
            task = it->second;
        } else {
            // A parked task comes back with the results of its last run, which can be read before
            // the next run ends.
            if (auto parked = m_parked.find(key); parked != m_parked.end()) task = parked->second;
            else if (request.kind == kCalcTagging) task = boost::make_shared<TAF_CalcTagging>(request);
            else task = boost::make_shared<TAF_CalcMatrix>(request);
            m_active[key] = task;
            IndexTask(task);
        }
        // Holders form a set: a view that adds the same request twice holds it once, and one
        // RemoveTask lets it go.
        m_holders[key].insert(holder);
    }
    // The newest request sets the start date for all holders. It is stored before m_dirty because
    // Run clears that flag before the date is read, so a change is either seen by the run or
    // leaves the task dirty.
    task->m_fromDate = request.fromDate.get_date();
    task->m_enabled = 1;
    task->m_dirty = 1;
    task->m_runCount = 0;
    PushFront(task);
    return true;
}

void TAF_AsynCalc::ParkTask(std::map<std::string, TAF_CalcTaskPtr>::iterator active)
{
    // Copies of the task may still be in the queue; with m_enabled at 0, Run skips them when they
    // are popped.
    active->second->m_enabled = 0;
    m_parked[active->first] = active->second;
    UnindexTask(active->second);
    // The key is read through the iterator, so the m_active entry has to be erased last.
    m_holders.erase(active->first);
    m_active.erase(active);
}

void TAF_AsynCalc::RemoveTask(const TAF_CalcRequest& request, const void* holder)
{
    const std::string key = GetTaskKey(request);
    Lock hold(m_mapLock);
    auto it = m_active.find(key);
    if (it == m_active.end()) return;
    auto holders = m_holders.find(key);
    if (holders != m_holders.end()) {
        holders->second.erase(holder);
        // While another holder remains, the task stays active, also when the caller never held it.
        if (!holders->second.empty()) return;
    }
    ParkTask(it);
}

void TAF_AsynCalc::ReleaseHolder(const void* holder)
{
    Lock hold(m_mapLock);
    for (auto holders = m_holders.begin(); holders != m_holders.end();) {
        // ParkTask erases this m_holders entry, so the next position is taken beforehand.
        const auto next = std::next(holders);
        if (holders->second.erase(holder) != 0 && holders->second.empty()) {
            if (auto it = m_active.find(holders->first); it != m_active.end()) ParkTask(it);
            else m_holders.erase(holders);
        }
        holders = next;
    }
}

void TAF_AsynCalc::RemoveAllTasks()
{
    Lock hold(m_mapLock);
    for (auto& [key, task] : m_active) {
        task->m_enabled = 0;
        m_parked[key] = task;
    }
    m_active.clear();
    m_bySymbol.clear();
    m_holders.clear();
}

bool TAF_AsynCalc::GetTaggingResult(const TAF_CalcRequest& request, uint8_t& polylines,
                                    std::vector<TAF_TaggingResult>& out)
{
    // The kind is checked because the cast below relies on it. True means that the task is active,
    // not that a run has finished; parked tasks give false.
    if (request.kind != kCalcTagging) return false;
    Lock hold(m_mapLock);
    auto it = m_active.find(GetTaskKey(request));
    if (it == m_active.end()) return false;
    static_cast<TAF_CalcTagging&>(*it->second).GetResult(polylines, out);
    return true;
}

bool TAF_AsynCalc::GetMatrixResult(const TAF_CalcRequest& request, std::vector<TAF_MatrixResult>& out)
{
    if (request.kind != kCalcMatrix) return false;
    Lock hold(m_mapLock);
    auto it = m_active.find(GetTaskKey(request));
    if (it == m_active.end()) return false;
    static_cast<TAF_CalcMatrix&>(*it->second).GetResult(out);
    return true;
}

template <class Match>
void TAF_AsynCalc::MarkSymbol(const symbol_info& symbol, Match match, bool run_at_once)
{
    auto it = m_bySymbol.find(symbol);
    if (it == m_bySymbol.end()) return;
    for (const TAF_CalcTaskPtr& task : it->second) {
        if (!match(task->Request().period)) continue;
        // Zero counts as never run, so Run does not apply its minimum interval.
        if (run_at_once) task->m_lastRun = 0;
        task->m_dirty = 1;
        PushBack(task);
    }
}

void TAF_AsynCalc::ProcessEvents()
{
    // The limit keeps a burst of events from holding up the calculations; the rest wait in the
    // receiver for the next pass.
    for (int n = 0; n < kEventsPerPass; ++n) {
        std::shared_ptr<qen::evt::evtbase> evt;
        if (!m_receiver.PopEvent(evt)) break;
        const symbol_info* symbol = EventSymbol(*evt);
        if (!symbol) continue;
        // Locked for each event separately, so views can get at the maps between events.
        Lock hold(m_mapLock);
        switch (evt->kind()) {
            case 1106: case 1107: case 1126: case 1127:
                MarkSymbol(*symbol, [](uint16_t) { return true; }, false);
                break;
            case 1113: case 1114: case 1128: case 1129:
                // The same ranges as taf_calc::IsMinutePeriod; change them together.
                MarkSymbol(*symbol, [](uint16_t p) { return (p >= 1 && p <= 6) || (p >= 1000 && p <= 1999); }, false);
                break;
            case 1116: case 1130: {
                const uint16_t type = evt->kind() == 1116 ? static_cast<const dm_evt_history_recovery&>(*evt).type
                                                          : static_cast<const dm_evt_ta_history_recovery&>(*evt).type;
                // If a period's base type is 5, an event of type 5 marks it whatever its
                // multiplier.
                MarkSymbol(*symbol, [type](uint16_t p) { return RealHistoryType(p) == type; }, true);
                break;
            }
            default: break;
        }
    }
}

void TAF_AsynCalc::RunTasks()
{
    int attempts = 0;
    TAF_CalcTaskPtr task;
    while (attempts < m_tasksPerPass && PopFront(task)) {
        const uint32_t from = task->m_fromDate;
        const TAF_CalcOutcome outcome = task->Run();
        // Skipped tasks do not use up the pass. A task queued three times runs once, and the other
        // copies are found clean unless new data came in.
        if (outcome == TAF_CalcOutcome::skipped) continue;
        ++attempts;
        // AddTask changed the date during the run, so the result covers the old range. The run has
        // just set m_lastRun; zeroing it lets the new range be read without waiting out the
        // interval.
        if (outcome == TAF_CalcOutcome::done && task->m_fromDate != from) {
            task->m_dirty = 1;
            task->m_lastRun = 0;
        }
    }
    // Gives up the last popped task before the map lock is taken, as this may be its final
    // reference.
    task.reset();
    if (QueuedCount() != 0) return;
    Lock hold(m_mapLock);
    // With a 20 second interval, a task last run at second 100 and marked at 110 is skipped and
    // queued again here until second 120.
    for (const auto& [key, active] : m_active)
        if (active->m_dirty) PushBack(active);
}

void TAF_AsynCalc::OnTimer()
{
    // Events go first, so a task they mark can run in the same pass.
    ProcessEvents();
    RunTasks();
}
