// The single-indicator back-test run, the windowless part of the back-test view: it holds the
// settings, replays the history of one symbol bar by bar on a worker thread while the progress
// dialog shows, lets one formula's trade signals trade a paper account, and keeps an equity point
// and a trade mark per bar, the fills, the trade statistics and the month and year tables.
//
// The progress dialog shows the first bar, the last and, in between, the count every 40 ms.
//
// Everything is called on the UI thread. RunReview returns only when the replay has ended and
// every result is complete (a "停止" included); messages of the run ("委托失败") are shown on the UI
// thread after it. The view reads the results between runs only.
#pragma once

#include "app/backtest/progress_dlg.h"
#include "app/backtest/review_types.h"
#include "app/backtest/sim_trade.h"
#include "app/backtest/study_review_setting.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class XStudyReviewTAData;
class CWnd;

class XStudyReviewRun {
public:
    // Opening types count in the marks as 10, closing types as 1.
    enum : int32_t { kMarkBought = 10, kMarkSold = 1 };

    // The defaults, the minute-replay flag of SimulateMin.ini, then the user's stored settings.
    XStudyReviewRun();
    // Waits for a worker that is still finishing.
    ~XStudyReviewRun();
    XStudyReviewRun(const XStudyReviewRun&) = delete;
    XStudyReviewRun& operator=(const XStudyReviewRun&) = delete;

    StudyReviewSetting& Setting() { return m_setting; }
    const StudyReviewSetting& Setting() const { return m_setting; }
    void LoadSetting();
    // Stores the settings in the user's Interface.xml; false when it cannot be written.
    bool SaveSetting() const;
    // Adds the equity-curve and trade-mark chart formulas to the formula store, once.
    static void RegisterStudies();

    // Prepares a run, starts the replay and shows the progress dialog modally over `parent` (the
    // view; null in tests). Returns when the replay has ended and the results are complete; false
    // when the run did not start (its message was shown, or the formula was not found): then the
    // previous run's data, book and results are kept.
    bool RunReview(CWnd* parent);
    // Called on the UI thread by RunReview once the results of a started run are complete.
    void SetFinishedHandler(std::function<void()> handler) { m_finished = std::move(handler); }
    // The book each run trades in: a new paper book unless another maker is given (a test's
    // book that refuses).
    using BookMaker = std::function<std::unique_ptr<XSimTrade>()>;
    void SetBookMaker(BookMaker maker) { m_makeBook = std::move(maker); }

    // Whether a formula was loaded by a run: the view opens the settings until one has.
    bool HasStudy() const { return m_study != nullptr; }
    bool IsMinuteReplay() const { return m_minuteReplay; }
    // The replay data object of the last run (a new one each run); its inner series 0 and 1 hold
    // the equity curve and the trade marks after a run.
    const boost::shared_ptr<XStudyReviewTAData>& GetData() const { return m_data; }
    CProgressDlg& GetProgressDialog() { return *m_progress; }

    // Results of the last run: fills, valued fund, statistics, month and year tables.
    const ReviewResult& GetResult() const { return m_result; }
    const std::vector<SimFill>& GetFills() const { return m_result.fills; }
    // One point per visible bar: the profit ratio in percent.
    const std::vector<double>& GetEquityCurve() const { return m_equity; }
    // One mark per visible bar: 10 when an opening order went through there, plus 1 for a closing one.
    const std::vector<int32_t>& GetTradeMarks() const { return m_marks; }
    int32_t GetBuyCount() const { return m_buyCount; }
    int32_t GetSellCount() const { return m_sellCount; }

    // The reports. ExportResult asks for the file (owner: `owner`); WriteReport writes one form and
    // tells where; both write nothing before a run.
    void ExportResult(CWnd* owner);
    bool WriteReport(const std::wstring& path, bool csv, CWnd* owner);
    // "回测<code>-<formula><range>.txt", with path separators dropped from the code and the name.
    std::wstring ProposedReportName() const;
    // The position of a fill's bar in its trading day (minute periods of 5 to 120 minutes; else 0).
    int GetKPosition(const qen::xdatetime& fillTime) const;

private:
    struct Signals {
        int32_t longSide = 0;
        int32_t shortSide = 0;
        double levelC = 0;
        double levelD = 0;
    };

    bool LoadStudy();
    // The new run's bars and book, made aside so that a failed start keeps the previous run.
    boost::shared_ptr<XStudyReviewTAData> LoadData() const;
    std::unique_ptr<XSimTrade> OpenAccount(bool futures, int32_t& accountId) const;
    void JoinWorker();
    // `openingsBefore`: the progress dialog's openings before this run's.
    void ReviewThread(int32_t openingsBefore);
    bool ReplayGoesOn() const;
    void FeedBar();
    bool CalcSignals(Signals& out);
    void StepStock();
    void StepFutures();
    bool CheckStops();
    bool SubmitOrder(uint8_t type, uint8_t reason, double price);
    uint32_t GetSellableQty(uint8_t type) const;
    void AddEquityPoint(const qen::xdatetime& when);
    void AddMark(bool bought, bool sold);
    void FinishReview();
    void LoadFills();
    void CalcStatistics();
    ReviewPeriod& FindPeriod(const qen::xdate& date, char kind);
    void CalcPeriodStats(char kind);
    void SendProgress(int kind, LPARAM value);

    StudyReviewSetting m_setting;
    // The view: owner of the run's message boxes.
    CWnd* m_owner = nullptr;
    bool m_minuteReplay = false;
    boost::shared_ptr<XStudyReviewTAData> m_data;
    std::shared_ptr<TAF_StudyInfo> m_study;
    boost::shared_ptr<TAF_CompileResult> m_compiled;
    std::vector<double> m_params;
    std::unique_ptr<XSimTrade> m_trade;
    int32_t m_account = 0;
    bool m_futures = false;
    int32_t m_lastLong = 0;
    int32_t m_lastShort = 0;
    double m_stopLoss = 0;
    double m_stopProfit = 0;
    int32_t m_buyCount = 0;
    int32_t m_sellCount = 0;
    std::vector<double> m_equity;
    std::vector<int32_t> m_marks;
    ReviewResult m_result;
    int32_t m_steps = 0;
    // Orders the book refused during the replay: told on the UI thread once it has ended.
    std::atomic<int32_t> m_failedOrders{0};
    std::unique_ptr<CProgressDlg> m_progress;
    std::thread m_worker;
    std::atomic<bool> m_workerDone{true};
    std::mutex m_workerLock;
    std::condition_variable m_workerEnded;
    std::function<void()> m_finished;
    BookMaker m_makeBook;
};
