// The phase statistics task: for every stock of the given symbol lists, up to four figures over a
// stretch of daily bars (the last N bars, or the bars between two dates): the price change, the
// summed turnover rate, the days the stock beat its market index and the rising days. A worker
// thread computes them stock by stock; at the end of a run (also a stopped one) the figures
// replace those of the run before in the process-wide store of items 40050 to 40053.
//
// The task reports to its notify window by synchronous sends of "PhaseStatTask_NOTIFY_MESSAGE"
// (wParam the code, lParam a PhaseStatNotice*): 0 started, 1 ended, 2 a status text, 3 the
// progress in percent.
#pragma once

#include "base/symbol_info.h"
#include "base/xdate.h"
#include "data/phase_stat_store.h"
#include "data/xtadata.h"
#include "platform/winui/winuser.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

struct PhaseStatParams {
    qen::xdate startDate, endDate;  // used when recentDays is below 1
    int32_t recentDays = 0;         // 1 or more: the last N daily bars
    std::vector<int32_t> statistics;  // 0 change, 1 turnover, 2 days beating the index, 3 rising days
    std::vector<int32_t> blockIds;    // symbol lists
};

struct PhaseStatNotice {
    int32_t value = 0;
    std::string text;  // code page 936
};

class CPhaseStatTask {
public:
    enum Code : int { kStarted = 0, kEnded = 1, kText = 2, kProgress = 3 };

    CPhaseStatTask() = default;
    // Stops a running worker and waits for it.
    ~CPhaseStatTask();
    CPhaseStatTask(const CPhaseStatTask&) = delete;
    CPhaseStatTask& operator=(const CPhaseStatTask&) = delete;

    static UINT NotifyMessage();
    void SetNotifyWindow(HWND window) { m_notifyWindow = window; }
    // Only while idle.
    void SetParams(const PhaseStatParams& params) { m_params = params; }
    const PhaseStatParams& GetParams() const { return m_params; }
    const std::string& GetNotifyText() const { return m_notifyText; }

    bool IsRunning() const { return m_running.load(); }
    // False, with "起动失败!" sent, when the worker cannot be made.
    bool Start();
    bool StartIfIdle() { return IsRunning() || Start(); }
    // Asks the worker to stop before its next stock and waits until it has ended, passing its
    // notices to the window meanwhile; after 10 s the worker is left to end by itself (it is
    // never killed) and Start refuses until it has.
    void Stop();
    void StopIfRunning()
    {
        if (IsRunning()) Stop();
    }

private:
    void Run();
    bool RunBlock(int id);
    void RunSymbol(const symbol_info& symbol);
    bool LoadBars(const symbol_info& symbol, XTAData& data) const;
    void SetResult(const symbol_info& symbol, uint16_t item, double value);
    void Notify(int code, int value = 0, const std::string& text = std::string());
    void NotifyText(const std::string& text);

    std::thread m_worker;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    HWND m_notifyWindow = nullptr;
    std::string m_notifyText;
    PhaseStatParams m_params;
    XTAData m_stock, m_index;
    phase_stat::Figures m_figures;  // of the run, published at its end
};

// The figures of one stock over bars [first, last]; each false when it cannot be computed.
namespace phase_stat {
// (close[last] - close[first]) / close[first]; 0 when close[first] is 0.
bool CalcRise(const XTAData& stock, int first, int last, double& out);
// Turnover percent (volume x 100 / tradable shares at the bar's date) summed; bars without
// shares add nothing.
bool CalcTurnover(const XTAData& stock, int first, int last, double& out);
// Bars whose change beats the index's change on the index's bar of that date (the first index
// bar on or after it; none there: the bar does not count).
bool CalcBeatIndex(const XTAData& stock, XTAData& index, int first, int last, double& out);
// Bars closing above the previous close (the data's first bar: above its own open).
bool CalcUpDays(const XTAData& stock, int first, int last, double& out);
}  // namespace phase_stat
