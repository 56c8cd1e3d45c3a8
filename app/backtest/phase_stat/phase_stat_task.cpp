/*
 * Computes the chosen figures for the stocks of the given lists on a worker thread and publishes
 * them as one map keyed by stock and item. Start launches Run, which walks the lists through
 * RunBlock; RunSymbol loads a stock's daily bars, settles the range of positions and calls the
 * phase_stat functions. Notices go out by SendMessage, so the worker waits for the window's thread
 * at each one, and Stop has to keep serving them while it waits. m_stop asks for the end, and
 * m_running stays set until the worker's last step.
 */
#include "app/backtest/phase_stat/phase_stat_task.h"

#include "app/shell/symbol_manager.h"
#include "base/clock.h"
#include "base/faultlog.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"

#include <boost/serialization/singleton.hpp>

#include <cfloat>
#include <chrono>
#include <system_error>

namespace {

constexpr auto kStopPoll = std::chrono::milliseconds(10);
constexpr auto kStopWait = std::chrono::seconds(10);
constexpr uint16_t kDayBars = 101;
constexpr int kShanghaiA = 1215, kShenzhenA = 1216;

std::string gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

// The reference price of bar a: the close before it, on the data's first bar its own open.
double ReferencePrice(const XTAData& data, int a)
{
    return a == 0 ? data.GetOpenBuffer()[0] : data.GetCloseBuffer()[a - 1];
}

bool InRange(const XTAData& data, int first, int last) { return first >= 0 && last >= first && last < data.GetSize(); }

}  // namespace

namespace phase_stat {

bool CalcRise(const XTAData& stock, int first, int last, double& out)
{
    if (!InRange(stock, first, last)) return false;
    const double* close = stock.GetCloseBuffer();
    // The base is the close of the first bar itself, not the one before it: closes of 10 and 12
    // give 0.2, and a range of one bar gives 0.
    out = close[first] == 0 ? 0 : (close[last] - close[first]) / close[first];
    return true;
}

bool CalcTurnover(const XTAData& stock, int first, int last, double& out)
{
    if (!InRange(stock, first, last)) return false;
    out = 0;
    // DBL_MAX marks a bar without a rate; adding it would swamp the sum, so such bars contribute
    // nothing.
    for (int a = first; a <= last; ++a)
        if (const double rate = stock.GetHisData(static_cast<unsigned>(a), 203); rate != DBL_MAX) out += rate;
    return true;
}

bool CalcBeatIndex(const XTAData& stock, XTAData& index, int first, int last, double& out)
{
    if (!InRange(stock, first, last)) return false;
    const double* close = stock.GetCloseBuffer();
    const double* indexClose = index.GetCloseBuffer();
    int count = 0;
    for (int a = first; a <= last; ++a) {
        const double p = ReferencePrice(stock, a);
        if (!(p > 0)) continue;
        // Bars are paired by date, not by position, since the two series need not hold the same
        // days.
        const int j = index.FindPosByDate(stock.GetHisDatetime(static_cast<unsigned>(a)).get_date());
        // No index bar on or after the date: nothing to compare with.
        if (j < 0 || j >= index.GetSize()) continue;
        const double q = ReferencePrice(index, j);
        if (!(q > 0)) continue;
        // A stock going from 10 to 10.3 (0.03) beats an index going from 3000 to 3030 (0.01).
        // Equal changes do not count.
        if ((indexClose[j] - q) / q < (close[a] - p) / p) ++count;
    }
    out = count;
    return true;
}

bool CalcUpDays(const XTAData& stock, int first, int last, double& out)
{
    if (!InRange(stock, first, last)) return false;
    const double* close = stock.GetCloseBuffer();
    int count = 0;
    for (int a = first; a <= last; ++a)
        if (close[a] > ReferencePrice(stock, a)) ++count;
    out = count;
    return true;
}

}  // namespace phase_stat

CPhaseStatTask::~CPhaseStatTask()
{
    StopIfRunning();
    // A stop can give up after kStopWait and leave the thread joinable; destroying a joinable
    // std::thread would terminate the program.
    if (m_worker.joinable()) m_worker.join();
}

UINT CPhaseStatTask::NotifyMessage()
{
    static const UINT id = RegisterWindowMessage(L"PhaseStatTask_NOTIFY_MESSAGE");
    return id;
}

void CPhaseStatTask::Notify(int code, int value, const std::string& text)
{
    // The notice can live on the stack because SendMessage returns only after the window has
    // handled it.
    PhaseStatNotice notice;
    notice.value = value;
    notice.text = text;
    if (m_notifyWindow) ::SendMessage(m_notifyWindow, NotifyMessage(), static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(&notice));
}

void CPhaseStatTask::NotifyText(const std::string& text)
{
    m_notifyText = text;
    Notify(kText, 0, text);
}

bool CPhaseStatTask::Start()
{
    // A worker that a stop gave up on may still be in its last stock: no second one beside it.
    if (m_running) {
        Notify(kText, 0, gbk("起动失败!"));  // the status text stays the worker's own
        return false;
    }
    // A worker that has ended is joined before the next one.
    if (m_worker.joinable()) m_worker.join();
    m_stop = false;
    // Set before the thread exists: set afterwards, it could overwrite the false that a quick
    // worker had already stored.
    m_running = true;
    try {
        m_worker = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        m_running = false;
        NotifyText(gbk("起动失败!"));
        return false;
    }
    return true;
}

void CPhaseStatTask::Stop()
{
    m_stop = true;
    const UINT message = NotifyMessage();
    // The worker checks the request between two stocks; while it sends a notice it waits for
    // this thread, which therefore keeps taking them. A stock that keeps the worker longer than
    // the stop wait does not keep the window: the worker is left to end by itself (it never is
    // killed), and the next start or the task's end waits for it.
    const auto since = qen::clock::mono_now();
    while (m_running) {
        if (qen::clock::mono_now() - since >= kStopWait) {
            qen::log::fault("phase statistics worker did not stop within %lld ms; it is left to end by itself",
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(kStopWait).count()));
            return;
        }
        // PeekMessage itself runs the window procedure for messages sent from another thread,
        // which frees a worker blocked in SendMessage. The filter leaves the window's other posted
        // messages in the queue.
        MSG msg;
        while (m_notifyWindow && ::PeekMessage(&msg, m_notifyWindow, message, message, PM_REMOVE)) ::DispatchMessage(&msg);
        std::this_thread::sleep_for(kStopPoll);
    }
    if (m_worker.joinable()) m_worker.join();
}

void CPhaseStatTask::Run()
{
    Notify(kStarted);
    m_figures.clear();
    for (const int id : m_params.blockIds)
        if (!RunBlock(id)) break;
    // Published before kEnded goes out, so a window reacting to the end finds the new figures. A
    // stopped run publishes what it had reached.
    phase_stat::Publish(std::move(m_figures));
    m_figures.clear();
    NotifyText(gbk("已完成"));
    Notify(kEnded);
    // Must stay the last step: Stop leaves its loop on it and joins without serving notices any
    // more, so one sent later would block both threads.
    m_running = false;
}

bool CPhaseStatTask::RunBlock(int id)
{
    // An id outside these ranges ends the whole run, whereas missing index bars only end the
    // current list.
    if (!((id >= 1201 && id <= 3000) || (id >= 10001 && id <= 15000))) return false;
    std::vector<symbol_info> members;
    boost::serialization::singleton<CSymbolManager>::get_mutable_instance().GetSymbolList(id, members);
    const std::string name = id == kShanghaiA ? gbk("上证A股") : id == kShenzhenA ? gbk("深证A股") : std::string();
    NotifyText(gbk("正在计算: ") + name);
    const size_t count = members.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_stop) {
            NotifyText(gbk("运算过程被用户中止"));
            break;
        }
        // The main index of the first member serves the whole list as the yardstick for
        // CalcBeatIndex; without its bars the list is left.
        if (i == 0) {
            LoadBars(QuoApi::GetSymbolMainIndex(members[0]), m_index);
            if (m_index.GetSize() == 0) break;
        }
        // In integers the ratio would stay 0 until the end.
        Notify(kProgress, static_cast<int>(i * 100 / count));
        RunSymbol(members[i]);
    }
    return true;
}

bool CPhaseStatTask::LoadBars(const symbol_info& symbol, XTAData& data) const
{
    data.Clear();
    data.m_symbol = symbol;
    data.m_nType = kDayBars;
    data.m_divMode.mode = 1;
    data.Initialize();
    data.ReadSymbolInfo();
    if (m_params.recentDays >= 1) return data.ReadHistoryData(m_params.recentDays, 0);
    return data.ReadHistoryDataByDate(m_params.startDate, m_params.endDate, 0);
}

void CPhaseStatTask::RunSymbol(const symbol_info& symbol)
{
    LoadBars(symbol, m_stock);
    const int n = m_stock.GetSize();
    if (n == 0) return;
    int first = 0, last = 0;
    if (m_params.recentDays >= 1) {
        // With 100 days wanted, a stock holding 80 bars gets no figures, and one holding 250 is
        // measured over bars 150 to 249.
        if (n < m_params.recentDays) return;
        first = n - m_params.recentDays;
        last = n - 1;
    } else {
        first = m_stock.FindPosByDate(m_params.startDate);
        const int p = m_stock.FindPosByDate(m_params.endDate);
        if (first >= n) return;
        // An end position beyond the data is cut to the last bar; a negative one passes through
        // and is refused by InRange.
        last = p < n ? p : n - 1;
    }
    for (const int kind : m_params.statistics) {
        double value = 0;
        switch (kind) {
        case 0:
            if (phase_stat::CalcRise(m_stock, first, last, value)) SetResult(symbol, phase_stat::kRiseItem, value);
            break;
        case 1:
            if (phase_stat::CalcTurnover(m_stock, first, last, value)) SetResult(symbol, phase_stat::kTurnoverItem, value);
            break;
        case 2:
            if (phase_stat::CalcBeatIndex(m_stock, m_index, first, last, value)) SetResult(symbol, phase_stat::kBeatItem, value);
            break;
        case 3:
            if (phase_stat::CalcUpDays(m_stock, first, last, value)) SetResult(symbol, phase_stat::kUpDaysItem, value);
            break;
        default: break;
        }
    }
}

// Assignment overwrites, so a stock found in two lists keeps one value per item, the later one.
void CPhaseStatTask::SetResult(const symbol_info& symbol, uint16_t item, double value) { m_figures[{symbol, item}] = value; }
