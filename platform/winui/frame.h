// Frames, views and control bars: a frame window lays out its control bars along its edges
// (WM_SIZEPARENT) and gives the rest of its client area to its view or client window; bars
// dock into the frame's dock bars or float in small frames of their own; the frame routes
// commands to the active view, itself and the application and updates menu items and bars.
#pragma once

#include "platform/winui/collections.h"
#include "platform/winui/menu.h"
#include "platform/winui/wnd.h"

class CDocument;
class CDocTemplate;
class CView;
class CControlBar;
class CDockBar;
class CMiniDockFrameWnd;

// ---- ids, styles and records of the frame and bar layer ----
constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800, AFX_IDW_CONTROLBAR_LAST = 0xE8FF, AFX_IDW_TOOLBAR = 0xE800,
               AFX_IDW_STATUS_BAR = 0xE801, AFX_IDW_DOCKBAR_TOP = 0xE81B, AFX_IDW_DOCKBAR_LEFT = 0xE81C,
               AFX_IDW_DOCKBAR_RIGHT = 0xE81D, AFX_IDW_DOCKBAR_BOTTOM = 0xE81E, AFX_IDW_DOCKBAR_FLOAT = 0xE81F,
               AFX_IDW_PANE_FIRST = 0xE900, AFX_IDW_PANE_LAST = 0xE9FF;
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000, CBRS_ALIGN_TOP = 0x2000, CBRS_ALIGN_RIGHT = 0x4000,
                CBRS_ALIGN_BOTTOM = 0x8000, CBRS_ALIGN_ANY = 0xF000, CBRS_BORDER_LEFT = 0x100,
                CBRS_BORDER_TOP = 0x200, CBRS_BORDER_RIGHT = 0x400, CBRS_BORDER_BOTTOM = 0x800,
                CBRS_BORDER_ANY = 0xF00, CBRS_TOOLTIPS = 0x10, CBRS_FLYBY = 0x20, CBRS_FLOAT_MULTI = 0x40,
                CBRS_BORDER_3D = 0x80, CBRS_HIDE_INPLACE = 0x8, CBRS_SIZE_DYNAMIC = 0x4, CBRS_SIZE_FIXED = 0x2,
                CBRS_FLOATING = 0x1, CBRS_GRIPPER = 0x400000, CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM,
                CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT,
                CBRS_ORIENT_ANY = CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT, CBRS_ALL = 0x0040FFFF, CBRS_NOALIGN = 0x0,
                CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT, CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
                CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT,
                CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD LM_STRETCH = 0x1, LM_HORZ = 0x2, LM_MRUWIDTH = 0x4, LM_HORZDOCK = 0x8, LM_VERTDOCK = 0x10,
                LM_LENGTHY = 0x20, LM_COMMIT = 0x40;
constexpr DWORD FWS_ADDTOTITLE = 0x8000, FWS_PREFIXTITLE = 0x4000, FWS_SNAPTOBARS = 0x2000;
constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;
constexpr UINT WM_INITIALUPDATE = 0x0364, WM_RECALCPARENT = 0x0368, WM_FLOATSTATUS = 0x036D;
constexpr UINT ID_FILE_NEW = 0xE100, ID_FILE_OPEN = 0xE101, ID_FILE_CLOSE = 0xE102, ID_FILE_PRINT_SETUP = 0xE106,
               ID_APP_ABOUT = 0xE140, ID_APP_EXIT = 0xE141;

struct AFX_SIZEPARENTPARAMS {
    HDWP hDWP;
    RECT rect;
    SIZE sizeTotal;
    BOOL bStretch;
};

// What a frame needs to create its view and hook it to a document.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// ---- frames ----
class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;

    // Creates the frame: its title comes from the string resource of `resource_id` (the text
    // before the first '\n') or the application's name.
    virtual BOOL LoadFrame(UINT resource_id, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                           CCreateContext* context = nullptr);
    BOOL Create(LPCTSTR class_name, LPCTSTR title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                CWnd* parent = nullptr, LPCTSTR menu_name = nullptr, DWORD ex_style = 0, CCreateContext* context = nullptr);

    // Lays the control bars out along the edges and gives the rest to the pane AFX_IDW_PANE_FIRST.
    virtual void RecalcLayout(BOOL notify = TRUE);
    // The layout at the next idle time (a message to the frame).
    void DelayRecalcLayout(BOOL notify = TRUE);
    virtual void ActivateFrame(int cmd_show = -1);
    virtual void OnUpdateFrameTitle(BOOL add_to_title);
    void InitialUpdateFrame(CDocument* doc, BOOL make_visible);
    virtual CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }

    // ---- docking ----
    void EnableDocking(DWORD dock_style);
    void DockControlBar(CControlBar* bar, UINT dock_bar_id = 0, LPCRECT rect = nullptr);
    void DockControlBar(CControlBar* bar, CDockBar* dock_bar, LPCRECT rect = nullptr);
    void FloatControlBar(CControlBar* bar, CPoint point, DWORD style = CBRS_ALIGN_TOP);
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    CControlBar* GetControlBar(UINT id);
    BOOL IsFloating() const { return FALSE; }

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void SetTitle(LPCTSTR title) { m_strTitle = title; }
    CString GetTitle() const { return m_strTitle; }
    void SetMessageText(LPCTSTR text);

    BOOL m_bAutoMenuEnable = TRUE;
    HMENU m_hMenuDefault = nullptr;
    CString m_strTitle;
    UINT m_nIDHelp = 0;
    CRect m_rectBorder{0, 0, 0, 0};
    CPtrArray m_listControlBars;  // the frame's control bars (CControlBar*)
    const CRuntimeClass* m_pFloatingFrameClass = nullptr;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
    void OnSize(UINT type, int cx, int cy) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnNcDestroy() override;
    void PostNcDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSetFocus(CWnd* old) override;
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sys_menu) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    virtual void OnIdleUpdateCmdUI();
    // A tooltip of a bar's button asks for its text: the part after '\n' of the command's string.
    virtual BOOL OnToolTipText(NMHDR* hdr, LRESULT* result);

    CView* m_pViewActive = nullptr;
    DWORD m_dwDockStyle = 0;
    BOOL m_bInRecalcLayout = FALSE;
    BOOL m_bLayoutPending = FALSE;

private:
    friend class CControlBar;
    friend class CDockContext;
    void add_control_bar(CControlBar* bar);
    void remove_control_bar(CControlBar* bar);
};

// A small frame with a thin caption, the floating home of control bars.
class CMiniFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniFrameWnd)

public:
    BOOL Create(LPCTSTR class_name, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent = nullptr, UINT id = 0);
    BOOL CreateEx(DWORD ex_style, LPCTSTR class_name, LPCTSTR title, DWORD style, const RECT& rect,
                  CWnd* parent = nullptr, UINT id = 0);
};

class CMiniDockFrameWnd : public CMiniFrameWnd {
    DECLARE_DYNCREATE(CMiniDockFrameWnd)

public:
    CMiniDockFrameWnd();
    ~CMiniDockFrameWnd() override;
    virtual BOOL Create(CWnd* parent, DWORD bar_style);
    void RecalcLayout(BOOL notify = TRUE) override;
    CDockBar* GetDockBar() { return m_wndDockBar; }

protected:
    void OnClose() override;
    void OnDestroy() override;
    CDockBar* m_wndDockBar;
};

// ---- views ----
class CView : public CWnd {
    DECLARE_DYNAMIC(CView)

public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info) override;

    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hint_object);
    virtual void OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view);
    virtual void OnActivateFrame(UINT state, CFrameWnd* frame) {}
    virtual void OnPrepareDC(CDC* dc) {}
    virtual void OnDraw(CDC* dc) = 0;
    virtual BOOL OnPreparePrinting(void*) { return FALSE; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    void OnPaint() override;
    int OnMouseActivate(CWnd* top_level, UINT hit_test, UINT message) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

    CDocument* m_pDocument = nullptr;

private:
    friend class CDocument;
};

// ---- control bars ----
class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)

public:
    CControlBar();
    ~CControlBar() override;

    // The size the bar wants: docked along an edge (stretched to it or not), or by length.
    virtual CSize CalcFixedLayout(BOOL stretch, BOOL horz);
    virtual CSize CalcDynamicLayout(int length, DWORD mode);
    // Updates the bar's buttons and other items from the frame's command handlers.
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disable_if_no_handler) = 0;
    virtual void DoPaint(CDC* dc);
    virtual void DrawBorders(CDC* dc, CRect& rect);
    virtual void DrawGripper(CDC* dc, const CRect& rect);
    virtual void CalcInsideRect(CRect& rect, BOOL horz) const;
    virtual BOOL IsDockBar() const { return FALSE; }
    virtual void DelayShow(BOOL show);
    virtual BOOL IsVisible() const;
    virtual void OnBarStyleChange(DWORD old_style, DWORD new_style) {}

    void SetBarStyle(DWORD style);
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBorders(int left = 0, int top = 0, int right = 0, int bottom = 0);
    void SetBorders(LPCRECT rect) { SetBorders(rect->left, rect->top, rect->right, rect->bottom); }
    CRect GetBorders() const { return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder); }
    void EnableDocking(DWORD dock_style);
    BOOL IsFloating() const;
    CFrameWnd* GetDockingFrame() const;

    BOOL m_bAutoDelete = FALSE;
    DWORD m_dwStyle = 0;      // the CBRS_ bits
    DWORD m_dwDockStyle = 0;  // the edges it may dock to
    CFrameWnd* m_pDockSite = nullptr;
    CDockBar* m_pDockBar = nullptr;
    class CDockContext* m_pDockContext = nullptr;
    int m_cxLeftBorder = 0, m_cxRightBorder = 0, m_cyTopBorder = 0, m_cyBottomBorder = 0;
    int m_cxDefaultGap = 2;
    int m_nMRUWidth = 32767;

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    // WM_SIZEPARENT: takes the bar's size from the edge of the layout rectangle.
    virtual LRESULT OnSizeParent(WPARAM wp, LPARAM lp);
    DWORD RecalcDelayShow(AFX_SIZEPARENTPARAMS* layout);

    UINT m_nStateFlags = 0;
    enum StateFlags : UINT { delayHide = 1, delayShow = 2 };
};

// A frame's dock bar along one edge (or a floating frame's): it holds the docked bars in rows,
// each row ended by a null entry in m_arrBars, and sizes itself to them.
class CDockBar : public CControlBar {
    DECLARE_DYNAMIC(CDockBar)

public:
    explicit CDockBar(BOOL floating = FALSE);

    BOOL Create(CWnd* parent, DWORD style, UINT id);
    void DockControlBar(CControlBar* bar, LPCRECT rect = nullptr);
    BOOL RemoveControlBar(CControlBar* bar, int pos_exclude = -1, int add_placeholder = 0);
    int FindBar(CControlBar* bar, int pos_exclude = -1);
    int GetDockedCount() const;
    int GetDockedVisibleCount() const;

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disable_if_no_handler) override;
    BOOL IsDockBar() const override { return TRUE; }

    CPtrArray m_arrBars;
    BOOL m_bFloating;
    CRect m_rectLayout{0, 0, 0, 0};

protected:
    void OnSize(UINT type, int cx, int cy) override;
    LRESULT OnSizeParent(WPARAM wp, LPARAM lp) override;
};

// Dragging a bar to another edge or off the frame.
class CDockContext {
public:
    explicit CDockContext(CControlBar* bar);
    virtual ~CDockContext() = default;

    // Follows the mouse from `point` (screen) until the button goes up, then docks the bar at
    // the nearest allowed edge it was dropped on, or floats it there.
    virtual void StartDrag(CPoint point);
    // Docks a floating bar at its last edge, or floats a docked one.
    virtual void ToggleDocking();

    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite;
    DWORD m_dwOverDockStyle = 0;
    UINT m_uMRUDockID = 0;
    CRect m_rectMRUDockPos{0, 0, 0, 0};
    DWORD m_dwMRUFloatStyle = 0;
    CPoint m_ptMRUFloatPos{0, 0};
    BOOL m_bDragging = FALSE;
};
