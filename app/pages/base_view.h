// CBaseView: the base of every view a page cell can hold. It draws through an off-screen buffer
// that only grows, knows its owner frame, view group and current symbol, registers its symbols
// and cloud items for server push, receives data events through its own receiver, keeps its
// settings in the VIEW element of the page layout file, draws the fold button of foldable cells
// and turns window messages, in-process messages, keys and commands into calls of its virtual
// operations. A plain CBaseView (view type 1) is itself a view: a blank cell showing "空页面".
#pragma once

#include "app/shell/xmessage.h"
#include "base/evtbase.h"
#include "base/symbol_info.h"
#include "dmc/SymbolRegister.h"
#include "platform/winui/frame.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CEventReceiver;
class CMenu;

class CBaseView : public CView {
    DECLARE_DYNCREATE(CBaseView)

public:
    using EventPtr = std::shared_ptr<qen::evt::evtbase>;
    using SettingsNode = boost::property_tree::ptree;

    // Events taken from the receiver per "QEN_XWM_RECEIVE_EVENT".
    static constexpr int kEventsPerDrain = 32;
    // The fold request a fold button sends to the owner frame (wParam 1 fold, 2 unfold; lParam
    // the fold type).
    static constexpr UINT kFoldRequest = 0x0467;

    CBaseView();
    ~CBaseView() override;

    // ---- owner, name and group ----
    void SetOwnerFrame(CWnd* frame) { m_ownerFrame = frame; }
    CWnd* GetOwnerFrame() const { return m_ownerFrame; }
    // The owner's main-screen flag; true without an owner that is a main frame.
    bool IsInMainFrame() const;
    // The edit-mode flag of the owner's page frame; false without one.
    bool IsPageEditMode() const;
    // The owner's screen index; 0 without owner.
    int GetScreenIndex() const;
    void SetTitle(const CString& title) { m_title = title; }
    const CString& GetTitle() const { return m_title; }
    // The own group, else the group of the nearest view around it (then kept as the own).
    int GetGroupId();
    int GetWorkMode() const { return m_workMode; }
    bool IsDefaultActive() const { return m_defaultActive; }
    const std::string& GetSchemeName() const { return m_schemeName; }
    int GetFoldType() const { return m_foldType; }
    const CRect& GetFoldButtonRect() const { return m_foldButton; }
    bool IsInitDone() const { return m_initDone; }
    bool IsDataRequested() const { return m_dataRequested; }
    const std::vector<symbol_info>& GetRegisteredSymbols() const { return m_registeredSymbols; }
    CEventReceiver& GetReceiver() const { return *m_receiver; }

    // ---- the type a layout file keeps ----
    // A plain view that the factory made in place of a view class not built yet: it keeps the
    // type and VIEW settings it was read with and writes them back unchanged.
    void SetStandInType(uint16_t type) { m_standInType = type; }
    uint16_t GetStandInType() const { return m_standInType; }
    // The type written to the layout file: the stand-in's type, else GetViewType.
    uint16_t GetStoredViewType();

    // ---- posting to the view's group and frame ----
    // "Symbol" to the owner frame, tagged with the group; under MMSymbolSync to every frame.
    void PostSymbolToGroup(const symbol_info& symbol, int flag);
    // "Force" to the owner frame for every group; under MMSymbolSync to every frame.
    void PostForceToGroup(int value);
    void DrawFoldButton(CDC* dc);

    // ---- slot group 1: type, layout, drawing, registration, settings, life cycle ----
    virtual uint16_t GetViewType() { return 1; }
    virtual void SetWorkMode(int mode) { m_workMode = mode; }
    virtual void SubscribeEvents() {}
    virtual void UnsubscribeEvents();
    // -1: no preferred height.
    virtual int GetPreferredHeight() { return -1; }
    virtual void RecalcLayout();
    virtual void CreateBackBuffer(CDC* dc, const CRect& rect);
    virtual void FreeBackBuffer();
    virtual void DrawContent(CDC* dc);
    using CWnd::InvalidateRect;
    virtual void InvalidateRect(const CRect& rect);
    virtual void InvalidateClient();
    virtual bool RegisterSymbols(const std::vector<symbol_info>& symbols);
    virtual void RegisterViewSymbols() {}
    virtual bool RegisterCloudItems(const std::vector<clouditem_info>& items);
    virtual void UnregisterAll();
    virtual bool LoadSettings(const SettingsNode& node);
    virtual bool SaveSettings(SettingsNode& node);
    virtual void InitOnce() {}
    virtual void Activate();
    virtual void Deactivate();
    virtual void MaximizeView();
    virtual void RestoreView();
    virtual void Redraw();
    virtual void SetFullView(bool on) { m_fullView = on; }
    virtual bool IsFullView() { return m_fullView; }
    virtual void RequestFullView(bool on);
    virtual symbol_info GetCurrentSymbol() { return m_symbol; }
    virtual void AppendCurrentSymbol(std::vector<symbol_info>& symbols);

    // ---- slot group 2: one handler per event kind ----
    virtual void OnTcpClientEvent(const EventPtr&) {}
    virtual void OnVersionCheckEvent(const EventPtr&) {}
    virtual void OnServerListEvent(const EventPtr&) {}
    virtual void OnLoginServerEvent(const EventPtr& evt);
    virtual void OnLogoutEvent(const EventPtr&) {}
    virtual void OnMarketStatusEvent(const EventPtr&) {}
    virtual void OnMarketStatusUpdateEvent(const EventPtr&) {}
    virtual void OnMarketActionEvent(const EventPtr&) {}
    virtual void OnSectionTableEvent(const EventPtr&) {}
    virtual void OnSymbolTableEvent(const EventPtr&) {}
    virtual void OnStaMemoryEvent(const EventPtr& evt);
    virtual void OnNewMemoryEvent(const EventPtr&) {}
    virtual void OnMemoryRecoveryEvent(const EventPtr&) {}
    virtual void OnItemMemoryRecoveryEvent(const EventPtr&) {}
    virtual void OnTickRecoveryEvent(const EventPtr&) {}
    virtual void OnNewTickEvent(const EventPtr&) {}
    virtual void OnMinRecoveryEvent(const EventPtr&) {}
    virtual void OnNewMinEvent(const EventPtr&) {}
    virtual void OnAucRecoveryEvent(const EventPtr&) {}
    virtual void OnNewAucEvent(const EventPtr&) {}
    virtual void OnTmkRecoveryEvent(const EventPtr&) {}
    virtual void OnNewTmkEvent(const EventPtr&) {}
    virtual void OnShrStruRecoveryEvent(const EventPtr&) {}
    virtual void OnCloseHistoryEvent(const EventPtr&) {}
    virtual void OnHistoryRecoveryEvent(const EventPtr&) {}
    virtual void OnNewTaMemoryEvent(const EventPtr&) {}
    virtual void OnTaMemoryRecoveryEvent(const EventPtr&) {}
    virtual void OnTaTmkRecoveryEvent(const EventPtr&) {}
    virtual void OnNewTaTmkEvent(const EventPtr&) {}
    virtual void OnTaHistoryRecoveryEvent(const EventPtr&) {}
    virtual void OnNewTaSignalEvent(const EventPtr&) {}
    virtual void OnTaSignalRecoveryEvent(const EventPtr&) {}
    // The answer to a request for many symbols' analysis values of one item and period.
    virtual void OnTaItemMemoryRecoveryEvent(const EventPtr&) {}
    virtual void OnF10RecoveryEvent(const EventPtr&) {}
    virtual void OnNewBlockEvent(const EventPtr&) {}
    virtual void OnBlockRankingTopEvent(const EventPtr&) {}
    virtual void OnSymbolBlockRankingEvent(const EventPtr&) {}
    virtual void OnItemNoSortEvent(const EventPtr&) {}
    virtual void OnAsynCalcResultEvent(const EventPtr&) {}
    virtual void OnNewCloudItemEvent(const EventPtr&) {}
    virtual void OnNewCloudItemMinBaseEvent(const EventPtr&) {}
    virtual void OnCloudItemHistoryEvent(const EventPtr&) {}

    // ---- slot group 3: in-process messages ----
    // False for a message of another non-zero group than the view's.
    virtual bool AcceptsGroup(const XMessage* msg);
    virtual void OnMessage(XMessage* msg);
    virtual void OnOtherMessage(XMessage*) {}
    using CWnd::OnCommand;
    virtual int OnCommand(UINT id);
    virtual void ChangeSymbol(const symbol_info& symbol);
    virtual void ChangeHistoryType(unsigned short) {}
    virtual void ChangeDividenMode(const DividenMode&) {}
    virtual void ShowFormula(const std::string&, int) {}
    virtual void OnFormulaChanged(const std::string&) {}
    virtual void RequestData(bool) { m_dataRequested = true; }
    virtual void OnQuickBarCommand(unsigned long) {}
    virtual void OnBlockChanged(const block_info&) {}
    virtual void ChangeScatterItems(unsigned short, unsigned short) {}
    virtual void OnSkinChanged();
    virtual void ShowInterval(unsigned short, const qen::xdatetime&, const qen::xdatetime&) {}
    virtual void ShowStudy(const symbol_info&, unsigned short, const std::string&) {}
    virtual void OnTemplatesChanged() {}

    // ---- slot group 4: keys (non-zero: the key was consumed) ----
    using CWnd::OnKeyDown;
    using CWnd::OnKeyUp;
    virtual int OnKeyDown(const MSG* msg);
    virtual int OnKeyF1();
    virtual int OnKeyF2();
    virtual int OnKeyF3();
    virtual int OnKeyF4();
    virtual int OnKeyF5();
    virtual int OnKeyF6();
    virtual int OnKeyF7() { return 0; }
    virtual int OnKeyF8() { return 0; }
    virtual int OnKeyF9() { return 0; }
    virtual int OnKeyF10();
    virtual int OnKeyF11() { return 0; }
    virtual int OnKeyF12() { return 0; }
    virtual int OnKeyEscape();
    virtual int OnKeyEnter() { return 0; }
    virtual int OnKeyTab() { return 0; }
    virtual int OnKeyShift() { return 0; }
    virtual int OnKeyAlt() { return 0; }
    virtual int OnKeyPause() { return 0; }
    virtual int OnKeyCapsLock() { return 0; }
    virtual int OnKeyDelete() { return 0; }
    virtual int PrevSymbol();
    virtual int NextSymbol();
    virtual int OnKeyLeft() { return 0; }
    virtual int OnKeyRight() { return 0; }
    virtual int OnKeyArrowUp() { return 0; }
    virtual int OnKeyArrowDown() { return 0; }
    virtual int OnKeyHome() { return 0; }
    virtual int OnKeyEnd() { return 0; }
    virtual int OnKeyCtrlR();
    virtual int OnKeyCtrlZ() { return 0; }
    virtual int OnKeyCtrlQ() { return 0; }
    virtual int OnKeyCtrlW() { return 0; }
    virtual int OnKeyUp(const MSG* msg);
    virtual int OnKeyF1Released() { return 0; }
    virtual int OnKeyF2Released() { return 0; }
    virtual int OnKeyF3Released() { return 0; }
    virtual int OnKeyF4Released() { return 0; }
    virtual int OnKeyF5Released() { return 0; }
    virtual int OnKeyF6Released() { return 0; }
    virtual int OnKeyF7Released() { return 0; }
    virtual int OnKeyF8Released() { return 0; }
    virtual int OnKeyF9Released() { return 0; }
    virtual int OnKeyF10Released() { return 0; }
    virtual int OnKeyF11Released() { return 0; }
    virtual int OnKeyF12Released() { return 0; }
    virtual int OnKeyEscapeReleased() { return 0; }
    virtual int OnKeyTabReleased() { return 0; }
    virtual int OnKeyShiftReleased() { return 0; }
    virtual int OnKeyAltReleased() { return 0; }
    virtual int OnKeyPauseReleased() { return 0; }
    virtual int OnKeyCapsLockReleased() { return 0; }
    virtual int OnKeyDeleteReleased() { return 0; }
    virtual int OnKeyPageUpReleased() { return RefreshGroup(); }
    virtual int OnKeyPageDownReleased() { return RefreshGroup(); }
    virtual int OnKeyLeftReleased() { return 0; }
    virtual int OnKeyRightReleased() { return 0; }
    virtual int OnKeyArrowUpReleased() { return 0; }
    virtual int OnKeyArrowDownReleased() { return 0; }
    virtual int OnKeyHomeReleased() { return 0; }
    virtual int OnKeyEndReleased() { return 0; }

    // ---- slot group 5: commands ----
    virtual int OnCommand1012(UINT) { return 0; }
    virtual int PostQuoteListCommand();
    virtual int OnPrevSymbolCommand();
    virtual int OnNextSymbolCommand();
    // Page commands (4401 to 6000) to the owner frame; other ids are ignored.
    virtual int PostViewCommand(UINT id);
    virtual int OnCommands6001(UINT) { return 0; }
    virtual int OnCommands6101(UINT) { return 0; }
    virtual int OnCommands6501(UINT) { return 0; }
    virtual int OnCommands6801(UINT) { return 0; }
    virtual int PromptStartAlert();
    virtual int AddToSelfSymbols();
    virtual int RemoveFromSelfSymbols();
    virtual int RemoveFromBlock(const block_info& block);
    virtual int AddToSelfBlockDlg();
    virtual int RemoveFromSelfBlockDlg();
    virtual int OnCommandDelete() { return OnKeyDelete(); }
    virtual int MarkSymbol();
    virtual int UnmarkSymbol();
    virtual int OnCommandMaximize() { MaximizeView(); return 1; }
    virtual int OnCommandRestore() { RestoreView(); return 1; }
    virtual int ShowSymbolBlocks();
    virtual int OnCommands39001(UINT) { return 0; }
    // Context-menu builders of derived views; each needs at least one current symbol.
    virtual void ShowSymbolMenu(const symbol_info& symbol, CMenu* menu);
    virtual void ShowMarkMenu(const symbol_info& symbol, CMenu* menu, UINT first_id);
    virtual void ShowAlertLines(bool) {}

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info) override;
    void OnDraw(CDC* dc) override;
    void OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;

    // Up to kEventsPerDrain events from the receiver to their handlers.
    void DrainEvents();
    void DispatchEvent(const EventPtr& evt);
    int RefreshGroup();
    // The block of watch list 0 posted to the owner frame and broadcast to the other frames.
    void AnnounceBlock(const block_info& block);
    // Posts "Force" 1 to the view itself (tags 0, 0).
    void PostForceToSelf();
    // Removes every "QEN_XWM_XMESSAGE" still queued for the window and releases its message.
    void ReleaseQueuedMessages();

    CWnd* m_ownerFrame = nullptr;
    int m_groupId = 0;
    CString m_title;
    std::unique_ptr<CEventReceiver> m_receiver;
    SymbolRegister m_registrant;
    int m_workMode = 0;
    bool m_defaultActive = false;
    std::string m_schemeName;
    CRect m_rcClient;
    std::unique_ptr<CBitmap> m_backBuffer;
    CBitmap* m_prevBitmap = nullptr;
    std::unique_ptr<CDC> m_memDC;
    bool m_dirty = false;
    symbol_info m_symbol;
    std::vector<symbol_info> m_registeredSymbols;
    std::vector<clouditem_info> m_registeredCloudItems;
    bool m_initDone = false;
    bool m_dataRequested = true;
    bool m_fullView = false;
    int m_foldType = 0;
    CRect m_foldButton;

private:
    uint16_t m_standInType = 0;
    std::unique_ptr<SettingsNode> m_standInSettings;
};
