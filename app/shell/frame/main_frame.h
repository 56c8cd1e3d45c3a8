// The top-level window of one screen: the main frame (screen 0) or a frame of a sub-screen. It
// has a drawn title bar with menu, tool and quick buttons, the navigation bar at the left, the
// information bar at the bottom and the page frame in its client area; it dispatches commands,
// switches pages, passes in-process messages on to the views of its page, takes the data
// events it subscribed, hides all frames on the boss key and runs the orderly close.
#pragma once

#include "app/pages/page_frame.h"
#include "base/symbol_info.h"
#include "platform/winui/app.h"

#include <deque>
#include <memory>
#include <string>

class CAlertInfoDlg;
class CAlertWindowHost;
class CCustomTitle;
class CEventReceiver;
class CInfoControlBar;
class CInitMarketDlg;
class CKeyWizzardDlg;
class CMainControlBar;
class CNotifyListDlg;
class CStaringPlateDlg;
class XMessage;

class CMainFrame : public CFrameWnd, public CPageOwner {
    DECLARE_DYNCREATE(CMainFrame)

public:
    struct timer_task_t {
        int kind = 0;  // 2 the signal list, 3 the notification list
    };
    static constexpr UINT kBossHotKeyId = 0x6000;

    CMainFrame();
    ~CMainFrame() override;

    BOOL LoadFrame(UINT resource_id, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnUpdateFrameTitle(BOOL add_to_title) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info) override;

    int GetScreenIndex() const override { return m_screenIndex; }
    bool IsMainScreen() const override { return m_isMain; }
    int GetSlot() const { return m_slot; }
    bool IsLayoutEditing() const { return m_pageFrame && m_pageFrame->GetEditMode(); }
    void SaveUserFiles();
    void SetSkipSave(bool skip) { m_skipSave = skip; }
    void SetConfirmExit(bool confirm) { m_confirmExit = confirm; }
    bool IsBossHidden() const { return m_bossHidden; }

    CCustomTitle* GetTitleBar() const { return m_title.get(); }
    CPageFrame* GetPageFrame() const override { return m_pageFrame.get(); }
    CMainControlBar* GetNavigationBar() const { return m_navBar.get(); }
    CInfoControlBar* GetInfoBar() const { return m_infoBar.get(); }
    // Null until the user first types into the frame.
    CKeyWizzardDlg* GetKeyWizard() const { return m_keyWizard.get(); }
    // The market initialisation window; null until a market action first asked for it.
    CInitMarketDlg* GetInitMarketWindow() const { return m_initMarket.get(); }
    // The notification list; null until command 1112 first opened it.
    CNotifyListDlg* GetNotifyListWindow() const { return m_notifyList.get(); }
    CStaringPlateDlg* GetStaringPlateWindow() const { return m_staringPlate.get(); }
    // The alert window; null until command 1104 made it.
    CAlertInfoDlg* GetAlertWindow() const;
    const std::deque<std::string>& GetPageHistory() const { return m_pageHistory; }
    // The menu of the title bar when it holds the caption, else the window's.
    HMENU GetFrameMenu() const;

    // ---- title bar, navigation, menu ----
    void ApplyTitleAppearance();
    void ApplyNavigationImages();
    BOOL LoadMainMenu();
    void UpdatePageCaption() override;
    void CheckPageButtons(int page_id);

    // ---- page navigation and messages ----
    void OnPageCommand(UINT id);
    void OnGoBack();
    void ShowPageByName(const std::string& name);
    void LeaveLayoutEdit();
    void OnXMessage(XMessage* msg);
    bool HandleShortcut(const MSG* msg);

    // ---- the other frames, for the views of this one ----
    void BroadcastSymbol(const symbol_info& symbol, unsigned char flag) override;
    void BroadcastForce(unsigned char value) override;
    void BroadcastBlock(const block_info& block) override;
    void BroadcastShowStudy(const symbol_info& symbol, unsigned short period, const std::string& formula) override;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    bool CreateNavigationBar();
    void AddMenuItems(const void* element, HMENU menu);
    void OnReceiveEvent();
    void OnBossKey();
    void ShowInitMarketWindow(uint8_t market);
    void OnQuickBarCommand(WPARAM id, LPARAM flag);
    void PassOnToViews(XMessage* msg);
    void PostPresets(UINT id);
    bool RunFixedCommand(UINT id);
    // Create, delete, save, save as, export and import a page; false for another id.
    bool RunPageCommand(UINT id);
    bool RunSettingsCommand(UINT id);
    bool RunCloudCommand(UINT id);
    // The download, export, import, version and update commands; false for another id.
    bool RunDataCommand(UINT id);
    void OnCheckUpdate();
    // Command 1112: the notification list, made once, then reloaded and shown (main frame).
    void ShowNotifyList();
    // New notifications are stored: the list takes them while it is shown.
    void TellNotifyList();
    // Command 1109: the signal monitor, made once, then restarted and shown (main frame).
    void ShowStaringPlate();
    void ShowStaringSelFilter();
    // Symbol and Refresh messages reach the monitor while it is shown.
    void ForwardToStaringPlate(XMessage* msg);
    // Command 1103: the alert settings sheet; 1104: the alert window, made once (main frame).
    void RunAlertSettings();
    void ShowAlertWindow();
    // Whether the frame carries the command out (a window it opens or an action it does);
    // commands of windows that are not part of the program yet are answered but not carried out.
    bool IsCommandBuilt(UINT id) const;
    void OnRefreshComposites();
    bool UpdateCommandUI(UINT id, CCmdUI* ui);
    void ToggleLayoutEdit();
    void SwitchEditingOn();
    // The frame's keyboard wizard, made on first use and kept.
    void ShowKeyWizard(wchar_t key);
    void HideKeyWizard();
    bool KeyWizardShown() const;

    bool m_isMain = true;
    int m_screenIndex = 0;
    int m_slot = 0;
    std::unique_ptr<CCustomTitle> m_title;
    std::unique_ptr<CPageFrame> m_pageFrame;
    std::unique_ptr<CMainControlBar> m_navBar;
    std::unique_ptr<CInfoControlBar> m_infoBar;
    std::unique_ptr<CInitMarketDlg> m_initMarket;
    std::unique_ptr<CNotifyListDlg> m_notifyList;
    std::unique_ptr<CStaringPlateDlg> m_staringPlate;
    std::unique_ptr<CAlertWindowHost> m_alertWindow;
    std::unique_ptr<CKeyWizzardDlg> m_keyWizard;
    std::deque<std::string> m_pageHistory;
    std::unique_ptr<CEventReceiver> m_receiver;
    bool m_skipSave = false;
    bool m_confirmExit = true;
    std::deque<std::shared_ptr<timer_task_t>> m_timerTasks;
    bool m_bossHidden = false;
};

// The document and view of the application's template: the document tells the next frame the
// template builds its screen index and slot; the view is never made (the page frame stands in
// its place).
class CVelmorDoc : public CDocument {
    DECLARE_DYNCREATE(CVelmorDoc)

public:
    int m_screenIndex = 0;
    int m_slot = 0;
};

class CVelmorView : public CView {
    DECLARE_DYNCREATE(CVelmorView)

public:
    void OnDraw(CDC*) override {}
};
