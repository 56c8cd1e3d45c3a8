// "多指标评测": sets up a multi-indicator back-test (indicators, symbols, period, adjustment, dates
// or bar count, capital, fee rate, futures mode), runs it on its task while showing the task's
// log and progress, and afterwards opens the results or exports the report files. The settings
// come from and go back to the user's Interface.xml.
#pragma once

#include "app/backtest/review_task.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/dialog.h"
#include "platform/winui/imagelist.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/stdctrls.h"

#include <memory>

class CMultiStudyReviewDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 213;
    enum : int {
        kStudies = 1029, kSelectStudy = 1107, kRemoveStudies = 1179, kSetParams = 1164, kEditFormula = 1169,
        kExplainFormula = 1170, kSymbols = 7005, kSelectSymbols = 1165, kRemoveSymbols = 1171, kPeriod = 1167,
        kAdjust = 1168, kOneMinute = 1132, kByDates = 1128, kByCount = 1166, kStartDate = 1130, kEndDate = 1131,
        kBarCount = 1129, kCapital = 1126, kFee = 1096, kFuturesMode = 1192, kLog = 1190, kStart = 1110,
        kShowResults = 1181, kExport = 1182, kProgress = 1087, kProgressText = 1175,
    };
    // Range modes.
    enum : int { kRangeDates = 0, kRangeCount = 1 };

    // The settings are those last stored, or the defaults.
    explicit CMultiStudyReviewDlg(CWnd* parent = nullptr);
    ~CMultiStudyReviewDlg() override;

    // The window told of formula and parameter changes made here (the opener's frame).
    void SetOwnerFrame(CWnd* frame) { m_ownerFrame = frame; }
    const ReviewParams& GetParams() const { return m_params; }
    const XMultiStudyReviewTask& GetTask() const { return *m_task; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    void OnSelectStudy();
    void OnRemoveStudies();
    void OnSetParams();
    void OnEditFormula();
    void OnExplainFormula();
    void OnSelectSymbols();
    void OnRemoveSymbols();
    void OnStartStop();
    void OnShowResults();
    void OnExport();
    void OnNotice(int kind, const ReviewNotice& notice);
    void AppendLog(const std::string& gbk_line);
    void ShowProgress();
    void FillStudies();
    void FillSymbols();
    void UpdateControls();
    // The indicator name of the first selected row; empty without one.
    std::string SelectedStudy() const;
    // The selected rows, last first.
    std::vector<int> SelectedRowsLastFirst(const CListCtrl& list) const;
    void StoreSettings();
    void SaveSettings();
    // False, after telling the user, while a run is active.
    bool MayClose();

    ReviewParams m_params;
    std::unique_ptr<XMultiStudyReviewTask> m_task;
    CWnd* m_ownerFrame = nullptr;
    // The indicator name each row of the indicator list stands for.
    std::vector<std::string> m_studyRows;
    // From the task's notices: between "started" and "done" or "ended".
    bool m_active = false;
    int m_progress = 0;
    int m_total = 0;
    int m_rangeMode = kRangeCount;
    UINT m_barCount = 500;
    // 万元.
    double m_capital = 100.0;
    // Per mille.
    double m_fee = 0.15;
    int m_oneMinute = 0;
    CImageList m_images;
    CListCtrl m_studies;
    CListCtrl m_symbols;
    CComboBox m_periods;
    CComboBox m_adjusts;
    CComboBox m_futuresModes;
    CDateTimeCtrl m_startDate;
    CDateTimeCtrl m_endDate;
    CEdit m_log;
    CProgressCtrl m_progressBar;
};
