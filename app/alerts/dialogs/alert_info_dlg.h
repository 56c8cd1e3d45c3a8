// The alert window ("条件预警"): a modeless window of the main frame that takes the engine's hits
// once a second, newest on top, shows itself when the setting asks for it, plays the alert sound
// and opens the chart, the settings or the export of the listed symbols.
#pragma once

#include "app/alerts/tas_alerter.h"
#include "base/clock.h"
#include "platform/winui/dialog.h"

#include <deque>
#include <memory>

class CListCtrl;

class CAlertInfoDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 147;
    enum : int { kList = 25000, kStartStop = 25001, kOperate = 1052, kAnalyse = 25003, kSettings = 25004, kExport = 25006 };
    enum : UINT_PTR { kIntakeTimer = 1, kCaptionTimer = 2 };
    static constexpr UINT kIntakeMs = 1000, kCaptionMs = 500;
    // The list keeps the newest rows only, so that a day of hits cannot grow it without end.
    static constexpr size_t kMaxRows = 5000;
    // A sound within this many seconds of the last one is not played again.
    static constexpr int kQuietSeconds = 5;

    // Every message goes to `owner` (the main frame).
    CAlertInfoDlg(CWnd* owner, TAS_Alerter& alerter);
    ~CAlertInfoDlg() override;

    BOOL Create(CWnd* parent);

    // Timer 1: every queued hit becomes the top row.
    void TakeHits();
    // One hit as the top row; past kMaxRows the oldest row goes with its hit.
    void AddHit(const TAS_AlertInfoPtr& hit);
    void OpenChart(int row);
    void OnExport();
    void OnSettings();
    void OnStartStop();

    int GetRowCount() const { return static_cast<int>(m_hits.size()); }
    // The hit of a row; null past the rows.
    const TAS_AlertInfo* GetHit(int row) const;
    CListCtrl& GetList() const { return *m_list; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnTimer(UINT_PTR id) override;
    // Closing hides the window: the main frame keeps it.
    void OnCancel() override { ShowWindow(SW_HIDE); }
    void OnOK() override {}

private:
    void PlayAlertSound(const TAS_Setting& setting);
    void ShowRunningCaption();
    void OnAnalyse();
    int SelectedRow() const;

    CWnd* m_owner;
    TAS_Alerter& m_alerter;
    std::unique_ptr<CListCtrl> m_list;
    std::deque<TAS_AlertInfoPtr> m_hits;  // row i shows m_hits[i]
    qen::clock::wall_point m_lastSound;
};

// The main frame's one alert window (command 1104): made on first use, hidden at its making when
// the setting shows it on each hit, else shown; shown on every later command.
class CAlertWindowHost {
public:
    CAlertWindowHost(CWnd* frame, TAS_Alerter& alerter) : m_frame(frame), m_alerter(alerter) {}
    ~CAlertWindowHost();

    void Show();
    CAlertInfoDlg* GetWindow() const { return m_window.get(); }

private:
    CWnd* m_frame;
    TAS_Alerter& m_alerter;
    std::unique_ptr<CAlertInfoDlg> m_window;
};
