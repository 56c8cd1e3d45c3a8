// The signal monitor ("盯盘精灵"): a modeless tool window that lists, newest first, the
// technical-analysis signals the servers compute for one market group, narrowed by the
// watched signals and periods and by four tabs. Made once by the main frame, hidden and shown
// again. UI thread only; events are taken from the receiver when the dispatcher posts.
#pragma once

#include "app/alerts/staring_plate_signals.h"
#include "app/shell/event_man.h"
#include "modules/block/block_info.h"
#include "platform/winui/dialog.h"

#include <functional>
#include <memory>
#include <mutex>

class CListCtrl;
class CStaringPlateOverviewDlg;
class CTabCtrl;
class XMessage;

class CStaringPlateDlg : public CDialog {
public:
    // The tabs "自选", "当前", "板块", "全部".
    enum Tab { kSelfTab = 0, kCurrentTab = 1, kRangeTab = 2, kAllTab = 3 };

    // The owner frame gets the chart messages; its screen names the current symbol.
    CStaringPlateDlg(CWnd* owner, CWnd* parent, int screen_index = 0);
    ~CStaringPlateDlg() override;

    // Creates the modeless window.
    BOOL Create();
    // Reloads the stored signals, asks the server for the next 100 and listens for pushes.
    void StartMonitor();
    void ReloadSignals();
    void MergeSignals(const std::vector<xtasignal_t>& signals, bool replace);
    void RefreshList();
    bool PassesTab(const xtasignal_t& signal) const;

    // For tests and the frame.
    int GetTab() const { return m_tab; }
    void SelectTab(int tab);
    int GetShownCount() const;
    int GetHeldCount() const;
    const xtasignal_t* GetRow(int row) const;
    bool IsMorePending() const { return m_morePending; }
    bool IsPaging() const { return m_paging; }
    uint8_t GetGroup() const { return m_signalData.m_nGroup; }
    CListCtrl& GetList() const { return *m_list; }
    CEventReceiver& Receiver() { return m_receiver; }
    // The text of a cell as shown (empty past the held signals).
    std::wstring CellText(int row, int column) const;
    // The text colour of a row.
    COLORREF RowTextColor(int row) const;
    void OpenChart(int row);
    void OnExport();
    void OnOverview();
    CStaringPlateOverviewDlg* GetOverview() const { return m_overview.get(); }

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnTimer(UINT_PTR id) override;
    void OnCancel() override;
    void OnOK() override {}

private:
    void OnReceiveEvent();
    void OnNewSignals(const qen::evt::evtbase& evt);
    void OnSignalRecovery(const qen::evt::evtbase& evt);
    void OnXMessage(XMessage* msg);
    void OnTabChanged();
    void OnGetDispInfo(NMHDR* hdr);
    LRESULT OnCustomDraw(NMHDR* hdr);
    void OnSettings();
    void StartPaging();
    std::vector<xtasignal_t> AllSignals() const { return m_signalData.m_vSignals; }

    CWnd* m_owner;
    int m_screenIndex;
    std::unique_ptr<CTabCtrl> m_tabs;
    std::unique_ptr<CListCtrl> m_list;
    CEventReceiver m_receiver;
    std::unique_ptr<CStaringPlateOverviewDlg> m_overview;
    XTASignalData m_signalData;
    mutable std::recursive_mutex m_lock;
    StaringSignals m_signals;
    int m_tab = kSelfTab;
    bool m_morePending = false;
    bool m_paging = false;
};
