// The multi-indicator back-test: replays the bars of several symbols and lets several indicator
// formulas trade each in a paper account of their own, one account per formula and symbol. The
// UI thread sets the settings and starts a run; a worker thread replays symbol after symbol,
// revealing one bar at a time so that a formula never sees a later bar, turns each formula's
// trade signals at the newest bar into orders, and collects one result per formula and symbol.
//
// The task reports to its notify window by synchronous sends of "MSG_REVIEW_THREAD_NOTIRY"
// (wParam the kind, lParam a ReviewNotice*): 0 the worker started, 1 every symbol done, 2 a log
// line, 3 bars revealed (at most one a frame, besides each symbol's first and last), 4 bars of
// the symbol, 5 the run ended without finishing (a failure, whose last error came as a line just
// before, or a stop). Start's lines come from the UI thread; the rest from the worker, which
// waits until the window has handled each.
#pragma once

#include "app/backtest/review_types.h"
#include "app/backtest/sim_trade.h"
#include "base/clock.h"
#include "platform/win/cstring.h"
#include "platform/winui/winuser.h"

#include <atomic>
#include <mutex>
#include <thread>

class TAF_Calculator;
class TAF_Context;
struct TAF_StudyData;

class XMultiStudyReviewTask {
public:
    enum NoticeKind : int { kStarted = 0, kFinished = 1, kLog = 2, kProgress = 3, kSize = 4, kEnded = 5 };
    // Report formats of ExportSymbol.
    enum ReportFormat : int { kText = 0, kCsv = 1 };

    XMultiStudyReviewTask();
    // Stops a running worker and waits for it.
    ~XMultiStudyReviewTask();
    XMultiStudyReviewTask(const XMultiStudyReviewTask&) = delete;
    XMultiStudyReviewTask& operator=(const XMultiStudyReviewTask&) = delete;

    static UINT NotifyMessage();

    void SetNotifyWindow(HWND window) { m_notifyWindow = window; }
    void SetParams(const ReviewParams& params) { m_params = params; }
    const ReviewParams& GetParams() const { return m_params; }

    // False, with the last error set, when the run cannot start.
    bool Start();
    // Asks a running worker to stop after its bar and waits for it up to 10 seconds, passing the
    // worker's notices to the window meanwhile; always true.
    bool Stop();
    bool IsRunning() const { return m_running.load(); }
    // The results of the last run; null while a run is active.
    const std::vector<ReviewResult>* GetResults() const;
    void GetLastError(CString& out) const;

    // The report files (a text and a CSV file per symbol) into `folder`; false while a run is
    // active or when a file cannot be written.
    bool ExportAll(const CString& folder);
    bool ExportSymbol(const CString& folder, const XStudyReviewTAData& data, int format);

private:
    struct Signals {
        int32_t longSide = 0;
        int32_t shortSide = 0;
        double stopLoss = 0;
        double stopProfit = 0;
    };
    enum class RunEnd { kDone, kFailed, kStopped };

    void SetError(const char* format, ...);
    void Notify(int kind, const std::string& text = std::string());
    // The bars revealed, when a frame has passed since the last told count or `always`.
    void NotifyProgress(bool always);
    bool LoadData();
    bool LoadSymbolData(const symbol_info& symbol);
    bool PrepareStudies();
    bool StartWorker();
    void ThreadProc();
    RunEnd Run();
    bool OpenAccounts();
    bool RunSymbol(const boost::shared_ptr<XStudyReviewTAData>& data);
    void FeedBar(XStudyReviewTAData& data);
    bool CalcSignals(ReviewStudyItem& item, const boost::shared_ptr<XStudyReviewTAData>& data, Signals& out);
    bool StepStock(ReviewStudyItem& item, const boost::shared_ptr<XStudyReviewTAData>& data);
    bool StepFutures(ReviewStudyItem& item, const boost::shared_ptr<XStudyReviewTAData>& data);
    bool CheckStops(ReviewStudyItem& item, const XStudyReviewTAData& data);
    bool SubmitOrder(ReviewStudyItem& item, const XStudyReviewTAData& data, uint8_t type, uint8_t reason, double price);
    uint32_t GetSellableQty(int32_t account, const symbol_info& symbol, uint8_t type) const;
    // Waits for the worker, passing its notices to the window; false when it has not ended by
    // the deadline (0: no deadline).
    bool WaitForWorker(int64_t limitMs);

    // Results and statistics (review_statistics.cpp).
    void CollectResults(const boost::shared_ptr<XStudyReviewTAData>& data);
    void SetPeriodAssets(ReviewResult& result);
    void CalcStatistics(ReviewResult& result);
    void CalcPeriodStats(ReviewResult& result, char kind);
    static ReviewPeriod& FindPeriod(ReviewResult& result, const qen::xdate& date, char kind);

    // Reports (review_export.cpp).
    std::string SummaryText(const ReviewResult& result) const;
    std::string SummaryCsv(const ReviewResult& result) const;
    static std::string PeriodsText(const std::vector<ReviewPeriod>& rows, double initialCapital);
    static std::string PeriodsCsv(const std::vector<ReviewPeriod>& rows, double initialCapital);
    static std::string TradesText(const ReviewResult& result);
    static std::string TradesCsv(const ReviewResult& result);
    std::wstring ReportName(const CString& folder, const XStudyReviewTAData& data, int format) const;

    std::thread m_worker;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<int32_t> m_totalBars{0};
    std::atomic<int32_t> m_revealedBars{0};
    // The worker's last progress notice: its count and when it was sent.
    int32_t m_progressTold = 0;
    qen::clock::mono_point m_progressToldAt{};
    XSimTrade m_trade;
    std::vector<boost::shared_ptr<XStudyReviewTAData>> m_data;
    ReviewParams m_params;
    std::vector<ReviewStudyItem> m_items;
    std::vector<ReviewResult> m_results;
    HWND m_notifyWindow = nullptr;
    mutable std::mutex m_errorLock;
    int32_t m_errorCode = 0;
    std::string m_errorText;
    // The worker's calculation pieces, kept from bar to bar.
    std::unique_ptr<TAF_Calculator> m_calculator;
    std::unique_ptr<TAF_Context> m_context;
    std::unique_ptr<TAF_StudyData> m_studyData;
};
