#include "app/alerts/tas_selector.h"

#include "app/alerts/tas_ta_study.h"
#include "base/common/text_codec.h"
#include "base/strutil.h"
#include "base/threadbase.h"
#include "dmc/QuoApi.h"

#include <algorithm>
#include <chrono>

namespace {

// The worker's period: one step every 2 ms. The steps keep to a 2 ms grid set by the first one:
// the wait after a step is what is left until the next is due, so the time a step takes does not
// stretch the pace, and the processor is still free for the rest of each period.
constexpr uint32_t kStepPeriodMs = 2;

enum : uint8_t { kUndecided = 0, kNotSelected = 1, kSelected = 2 };

std::string Gbk(const wchar_t* text) { return qen::text::wide_to_gbk(text); }

}  // namespace

// One worker: a step on each period; the loop ends after the closing line.
class TAS_Selector::_SelectThread : public qen::thread::threadbase {
public:
    _SelectThread(TAS_Selector& owner, int index, uint32_t stop_wait_ms)
        : threadbase(kStepPeriodMs), m_owner(owner), m_index(index)
    {
        m_stop_wait_ms = stop_wait_ms;
    }
    ~_SelectThread() override { stop(); }
    void SetStopWait(uint32_t ms) { m_stop_wait_ms = ms; }

protected:
    // Every run starts with a whole period before its first step, which sets the grid.
    int run() override
    {
        m_timeout_ms = kStepPeriodMs;
        m_paced = false;
        return threadbase::run();
    }
    void on_timeout(bool& stop) override { Step(stop); }
    void on_event(bool& stop) override { Step(stop); }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kPeriod{kStepPeriodMs};

    void Step(bool& stop)
    {
        const Clock::time_point begun = Clock::now();
        // A step more than a period late (the machine was busy) starts the grid again: the steps
        // after a stall do not run back to back to catch up.
        if (!m_paced || begun - m_due > kPeriod) m_due = begun;
        m_paced = true;
        if (m_owner.RunStep(m_index)) {
            stop = true;
            return;
        }
        m_due += kPeriod;
        // The base waits whole milliseconds: rounded up, so that no step starts before it is due.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_due - Clock::now());
        m_timeout_ms = left.count() <= 0 ? 0 : static_cast<uint32_t>(left.count());
    }

    Clock::time_point m_due{};  // when the next step is due
    bool m_paced = false;       // the grid is set (by the run's first step)
    TAS_Selector& m_owner;
    const int m_index;
};

TAS_Selector::TAS_Selector(HWND owner, int threads) : m_owner(owner) { SetThreadCount(threads); }

TAS_Selector::~TAS_Selector()
{
    // The workers use the lists below: they end before anything else goes.
    Stop();
    m_workers.clear();
}

void TAS_Selector::Clear()
{
    m_conditions.clear();
    m_candidates.clear();
    qen::lock::scoped_lock hold(m_lock);
    m_results.clear();
}

void TAS_Selector::SetConfig(const TAS_SelectConfig& config) { m_config = config; }

void TAS_Selector::AddCondition(const TAS_StudyPtr& condition)
{
    if (condition) m_conditions.push_back(condition);
}

void TAS_Selector::SetCandidates(const std::vector<symbol_info>& candidates) { m_candidates = candidates; }

void TAS_Selector::SetThreadCount(int threads)
{
    threads = std::max(threads, 1);
    m_workers.clear();
    for (int i = 0; i < threads; ++i) m_workers.push_back(std::make_unique<_SelectThread>(*this, i, m_stopWaitMs));
}

void TAS_Selector::SetStopWait(uint32_t ms)
{
    m_stopWaitMs = ms;
    for (auto& worker : m_workers) worker->SetStopWait(ms);
}

void TAS_Selector::BeginRun()
{
    // The run's date range and price adjustment go into the formula conditions themselves, where
    // they stay after the run; the copies of the other workers are made from them.
    for (const TAS_StudyPtr& condition : m_conditions) {
        if (condition->GetType() != kStudyKindFormula || condition->GetStudyType() != kStudyClassFormula) continue;
        auto& formula = static_cast<TAS_TAStudy&>(*condition);
        formula.SetDateRange(m_config.begin, m_config.end);
        formula.SetDrvmode(m_config.DrvmodeBackward ? 1 : 0);
    }
    m_workerConditions.assign(m_workers.size(), {});
    m_workerConditions[0] = m_conditions;
    for (size_t w = 1; w < m_workers.size(); ++w)
        for (const TAS_StudyPtr& condition : m_conditions) m_workerConditions[w].push_back(condition->Clone());

    const size_t count = m_candidates.size();
    m_decided = std::make_unique<std::atomic<uint8_t>[]>(count);
    for (size_t i = 0; i < count; ++i) m_decided[i].store(kUndecided, std::memory_order_relaxed);
    m_next.store(0);
    m_progress.store(0);
    qen::lock::scoped_lock hold(m_lock);
    m_finished = false;
    m_results.clear();
    m_messages.clear();
    m_messages.push_back(qen::str::format(Gbk(L"开始选股, 待选股票%d只......").c_str(), static_cast<int>(count)));
}

bool TAS_Selector::Start()
{
    Stop();
    if (m_inStep.load(std::memory_order_acquire) > 0) return false;
    BeginRun();
    bool started = false;
    for (auto& worker : m_workers) started = worker->start() || started;
    return started;
}

void TAS_Selector::Stop()
{
    for (auto& worker : m_workers) worker->stop();
}

bool TAS_Selector::IsRunning() const
{
    return std::any_of(m_workers.begin(), m_workers.end(), [](const auto& w) { return w->is_running(); });
}

void TAS_Selector::PushMessage(const std::string& text)
{
    qen::lock::scoped_lock hold(m_lock);
    m_messages.push_back(text);
}

bool TAS_Selector::PopMessage(std::string& text)
{
    qen::lock::scoped_lock hold(m_lock);
    if (m_messages.empty()) return false;
    text = std::move(m_messages.front());
    m_messages.pop_front();
    return true;
}

void TAS_Selector::GetResults(std::vector<symbol_info>& out) const
{
    qen::lock::scoped_lock hold(m_lock);
    out = m_results;
}

bool TAS_Selector::RunStep(int worker)
{
    m_inStep.fetch_add(1, std::memory_order_acq_rel);
    const bool finished = Step(worker);
    m_inStep.fetch_sub(1, std::memory_order_acq_rel);
    return finished;
}

bool TAS_Selector::Step(int worker)
{
    const int count = static_cast<int>(m_candidates.size());
    const int first = m_next.fetch_add(kStepCandidates, std::memory_order_relaxed);
    const std::vector<TAS_StudyPtr>& conditions = m_workerConditions[static_cast<size_t>(worker)];
    for (int i = first; i < std::min(first + kStepCandidates, count); ++i) {
        const symbol_info& s = m_candidates[static_cast<size_t>(i)];
        const bool selected = !Skipped(s) && Matches(s, conditions);
        m_decided[static_cast<size_t>(i)].store(selected ? kSelected : kNotSelected, std::memory_order_release);
    }
    return Commit();
}

bool TAS_Selector::Commit()
{
    const int count = static_cast<int>(m_candidates.size());
    qen::lock::scoped_lock hold(m_lock);
    if (m_finished) return true;
    int progress = m_progress.load(std::memory_order_relaxed);
    const int before = progress;
    for (; progress < count; ++progress) {
        const uint8_t decided = m_decided[static_cast<size_t>(progress)].load(std::memory_order_acquire);
        if (decided == kUndecided) break;
        if (decided != kSelected) continue;
        const symbol_info& s = m_candidates[static_cast<size_t>(progress)];
        m_results.push_back(s);
        m_messages.push_back(qen::str::format(Gbk(L"%s %s 符合选股条件").c_str(), s.code.c_str(),
                                              QuoApi::GetSymbolName(s).c_str()));
    }
    m_progress.store(progress, std::memory_order_release);
    // The closing line takes a step of its own: the step that decides the last candidates only
    // reports them.
    if (progress < count || progress != before || m_next.load(std::memory_order_relaxed) < count) return false;
    m_messages.push_back(
        qen::str::format(Gbk(L"选股结束, 共选择出%d只股票。").c_str(), static_cast<int>(m_results.size())));
    m_finished = true;
    return true;
}

bool TAS_Selector::Skipped(const symbol_info& symbol) const
{
    if (symbol.market == 0 && symbol.code.empty()) return true;
    if (m_config.NoST && QuoApi::SymbolIsST(symbol)) return true;
    const uint8_t status = QuoApi::GetSymbolStatus(symbol);
    return status == 4 || (m_config.NoSuspension && status == 2);
}

bool TAS_Selector::Matches(const symbol_info& symbol, const std::vector<TAS_StudyPtr>& conditions) const
{
    bool result = false;
    for (const TAS_StudyPtr& condition : conditions) {
        if (!condition->IsEnabled()) continue;
        std::string text;
        result = condition->Evaluate(symbol, text);
        if (m_config.And && !result) return false;
        if (!m_config.And && result) return true;
    }
    return result;
}
