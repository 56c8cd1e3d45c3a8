// The phase statistics dialog ("阶段统计"): the stretch of bars (two dates, or the last N bars),
// the figures wanted, an offer to download data first, and the run of CPhaseStatTask over the
// A-share lists with its status line and progress. It cannot be closed while the task runs.
#pragma once

#include "app/backtest/phase_stat/phase_stat_task.h"
#include "platform/winui/dialog.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CDateTimeCtrl;
class CProgressCtrl;

class CPhaseStatDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 246;
    enum : int {
        kDateMode = 1128, kRecentMode = 1166, kStartDate = 1243, kEndDate = 1244, kRecentDays = 1247,
        kRise = 1132, kTurnover = 1133, kBeatIndex = 1235, kUpDays = 1249,
        kCalculate = 1107, kStop = 1179, kStatus = 1175, kProgress = 1087
    };
    // The main frame's command that opens its data download window.
    static constexpr UINT kDownloadCommand = 1004;

    // Runs the quote download window over the symbols and items, modally.
    using QuoteDownload = std::function<void(CWnd* parent, std::vector<symbol_info> symbols, std::vector<uint16_t> items)>;

    explicit CPhaseStatDlg(CWnd* parent = nullptr);
    ~CPhaseStatDlg() override;

    // The download window lives with the account windows, above this library: the frame hands
    // it in; without it nothing is offered.
    void SetQuoteDownload(QuoteDownload download) { m_download = std::move(download); }

    CPhaseStatTask& GetTask() { return m_task; }
    CDateTimeCtrl& GetStartPicker() const { return *m_start; }
    CDateTimeCtrl& GetEndPicker() const { return *m_end; }
    CProgressCtrl& GetProgress() const { return *m_progress; }

    void OnCalculate();
    void OnStop();

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    void ReadFields();
    void OnRangeMode();
    // Asks whether to download first (OK opens the download window) and offers the day's quotes once.
    void OfferDownload();
    LRESULT OnTaskNotify(WPARAM code, const PhaseStatNotice* notice);
    void UpdateControls(bool running);

    unsigned m_recentDays = 100;
    int m_rangeMode = 1;
    std::array<bool, 4> m_figures{true, true, true, true};
    bool m_downloadOffered = false;
    QuoteDownload m_download;
    std::unique_ptr<CDateTimeCtrl> m_start, m_end;
    std::unique_ptr<CProgressCtrl> m_progress;
    CPhaseStatTask m_task;
};
