// The splitter window: creation, views, the active view and the window's messages.
#include "controls/layout/splitter_wnd.h"

// Hosts the root table and routes window messages to it for sizing, activation and folding.
// CreateView only makes a child window; the view must be put into a cell before the searches,
// activation or layout can reach it. The parent frame decides which view is active, and
// OnViewActive copies that state into the cell's selected mark for painting. The root table is
// made by Init and freed in OnDestroy, which leaves m_pSplitter null, hence the null tests on it.
IMPLEMENT_DYNAMIC(CSSplitterWnd, CWnd)

namespace {
constexpr wchar_t kClassName[] = L"CSSplitterWnd";

bool register_class() {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    // AfxRegisterClass also succeeds for a class already registered, so Create can call this for
    // every window.
    return AfxRegisterClass(&wc) != FALSE;
}
}  // namespace

CSSplitterWnd::CSSplitterWnd() { Init(); }

CSSplitterWnd::~CSSplitterWnd() {
    // DestroyWindow runs OnDestroy, which frees the table and nulls the pointer. The delete below
    // then does nothing; it matters when no window was ever created.
    if (m_hWnd) DestroyWindow();
    delete m_pSplitter;  // views, if any, went with the window
    m_pSplitter = nullptr;
}

void CSSplitterWnd::Init() {
    // An existing root table is emptied and kept, so pointers to it stay valid. The constructor's
    // call finds null and makes the first one.
    if (m_pSplitter) m_pSplitter->RemoveAll();
    else m_pSplitter = new CSSplitter(this, nullptr);
    m_pDocument = nullptr;
    m_nNextViewID = AFX_IDW_PANE_FIRST;
    m_nSpace = 1;
    m_clrBk = 0;
    m_clrBorder = 150;
    m_clrSelectedBorder = 150;
    m_pPaintLast = nullptr;
    m_rcPaintLast = CRect();
    m_pTrackTable = nullptr;
    m_bTracking = FALSE;
    m_nTrackX = m_nTrackY = 0;
    m_rcTrackLimit = m_rcTracker = CRect();
    m_nTrackKind = SPLIT_BAR_NONE;
}

bool CSSplitterWnd::Create(CWnd* parent, CRect& rect, CCreateContext* context, DWORD style) {
    if (!register_class()) return false;
    if (!CWnd::Create(kClassName, kClassName, style, rect, parent, AFX_IDW_PANE_FIRST, context)) return false;
    // Set only after the window exists, so handlers that run during creation do not yet see the
    // new document.
    m_pDocument = context ? context->m_pCurrentDoc : nullptr;
    return true;
}

CView* CSSplitterWnd::CreateView(const CRuntimeClass* view_class, CCreateContext* context) {
    if (!view_class || !m_hWnd) return nullptr;
    CObject* object = view_class->CreateObject();  // null also when the constructor throws
    auto* view = dynamic_cast<CView*>(object);
    if (!view) {
        // The class made an object that is not a view, so it is released here; deleting null is
        // harmless.
        delete object;
        return nullptr;
    }
    // The id is used up even if creating the window then fails.
    const UINT id = m_nNextViewID++;
    // A view whose window fails deletes itself as its window goes.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 10, 10), this, id, context))
        return nullptr;
    return view;
}

void CSSplitterWnd::DestroyView(CView* view) {
    if (!view) return;
    // Activation has to move while the view still has its window and its place in the tree.
    PreDestroyView(view);
    if (view->GetSafeHwnd()) view->SendMessage(WM_CLOSE);
}

void CSSplitterWnd::PreDestroyView(CView* view) {
    // Closing a view that is not active leaves activation alone.
    if (!m_pSplitter || GetActivePane(nullptr, nullptr) != view) return;
    if (CView* first = m_pSplitter->GetFirstView()) SetActivePane(first);
}

// ---- the active view ----

CWnd* CSSplitterWnd::GetChildActiveView(CWnd* window) {
    if (!m_pSplitter) return nullptr;
    std::vector<CView*> views;
    m_pSplitter->GetViews(views);
    // Walking up the parents lets a control inside a view, such as one with the focus, count as
    // that view.
    for (CWnd* w = window; w; w = w->GetParent())
        for (CView* view : views)
            if (view == w) return w;
    return nullptr;
}

void CSSplitterWnd::SetActivePane(CView* view) {
    CWnd* found = GetChildActiveView(view);
    // A view outside this tree, or null, changes nothing.
    if (!found) return;
    auto* active = dynamic_cast<CView*>(found);
    // Happens only when an override of GetChildActiveView returns a window that is not a view;
    // that case just sets the focus.
    if (!active) {
        if (view) view->SetFocus();
        return;
    }
    if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(active, TRUE);
}

void CSSplitterWnd::SetActivePane() {
    if (!m_pSplitter) return;
    std::vector<CView*> views;
    m_pSplitter->GetViews(views);
    for (CView* view : views)
        if (view->GetSafeHwnd()) {
            SetActivePane(view);
            return;
        }
}

void CSSplitterWnd::SetActivePane(const CPoint& point) {
    if (!m_pSplitter || !m_hWnd) return;
    CPoint screen = point;
    // The point comes in this window's client coordinates and each view has its own, so both are
    // compared on the screen. Only client areas count: a point on a view's border or on a bar
    // activates nothing.
    ClientToScreen(&screen);
    std::vector<CView*> views;
    m_pSplitter->GetViews(views);
    for (CView* view : views) {
        if (!view->GetSafeHwnd()) continue;
        CRect rect;
        view->GetClientRect(&rect);
        view->ClientToScreen(&rect);
        if (rect.PtInRect(screen)) {
            SetActivePane(view);
            return;
        }
    }
}

CView* CSSplitterWnd::GetActivePane(CSSplitter** table, CSSplitterGrid** cell) {
    CFrameWnd* frame = GetParentFrame();
    if (!frame || !m_pSplitter) return nullptr;  // the framework's invalid-argument case
    CWnd* candidate = frame->GetActiveView();
    // With no active view in the frame, the focus window stands in, and counts only if it lies
    // within a view of this tree.
    if (!candidate) candidate = CWnd::GetFocus();
    auto* view = dynamic_cast<CView*>(GetChildActiveView(candidate));
    if (!view || !m_pSplitter->FindView(view, table, cell)) return nullptr;
    return view;
}

CView* CSSplitterWnd::GetActivePane(CSSplitter** table, int& row, int& column) {
    CView* view = GetActivePane(nullptr, nullptr);
    if (!view || !m_pSplitter->FindView(view, table, row, column)) return nullptr;
    return view;
}

// ---- messages ----

LRESULT CSSplitterWnd::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_SPLITTER_VIEW_ACTIVE) return OnViewActive(wp, lp);
    return CWnd::WindowProc(message, wp, lp);
}

LRESULT CSSplitterWnd::OnViewActive(WPARAM wp, LPARAM lp) {
    CSSplitterGrid* cell = nullptr;
    // The pointer in lParam is only compared with the views in the tree, so an unknown one leaves
    // the cells as they are.
    if (m_pSplitter && m_pSplitter->FindView(reinterpret_cast<CView*>(lp), nullptr, &cell)) {
        cell->Select(wp != 0);
        Invalidate(FALSE);
    }
    return 0;
}

LRESULT CSSplitterWnd::OnSplitterFold(WPARAM wp, LPARAM lp) {
    if (m_bTracking || !m_pSplitter) return 0;
    // lParam serves twice: as the mask that finds the table and as the fold type handed to it.
    CSSplitter* table = m_pSplitter->FindFoldSplitter(static_cast<unsigned>(lp));
    if (!table) return 0;
    ReleaseCapture();
    if (wp == 1) table->FoldTable(static_cast<int>(lp));
    else if (wp == 2) table->UnFoldTable(static_cast<int>(lp));
    Invalidate(FALSE);
    return 0;
}

BOOL CSSplitterWnd::OnSetCursor(CWnd* wnd, UINT hit_test, UINT message) { return CWnd::OnSetCursor(wnd, hit_test, message); }

BOOL CSSplitterWnd::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL CSSplitterWnd::OnNcCreate(LPCREATESTRUCT cs) {
    if (!CWnd::OnNcCreate(cs)) return FALSE;
    // The splitter's sunken edge replaces its parent's.
    if (CWnd* parent = GetParent(); parent && (parent->GetExStyle() & WS_EX_CLIENTEDGE)) {
        // SWP_FRAMECHANGED makes the system work out the frame again; a changed edge style would
        // otherwise not show.
        parent->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
        ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    }
    return TRUE;
}

void CSSplitterWnd::OnSize(UINT type, int cx, int cy) {
    // A minimized or empty window keeps its last layout, so the cells are not squeezed to nothing.
    if (type != SIZE_MINIMIZED && cx > 0 && cy > 0 && m_pSplitter) RecalcLayout();
    CWnd::OnSize(type, cx, cy);
}

LRESULT CSSplitterWnd::OnDisplayChange(WPARAM, LPARAM) {
    if (!IsIconic() && IsWindowVisible()) RecalcLayout();
    return Default();
}

// Default() acts on the message being handled, not on these arguments, so the zeros lose nothing.
void CSSplitterWnd::OnWinIniChange(LPCTSTR) { OnDisplayChange(0, 0); }

void CSSplitterWnd::OnSysCommand(UINT id, LPARAM lp) {
    // The system uses the low four bits of the command for itself: 0xF008 masked gives 0xF000,
    // SC_SIZE.
    if ((id & 0xFFF0) == SC_SIZE)
        if (CWnd* parent = GetSizingParent()) {
            parent->SendMessage(WM_SYSCOMMAND, id, lp);
            return;
        }
    Default();
}

CWnd* CSSplitterWnd::GetSizingParent() {
    CWnd* sizing = (GetStyle() & WS_THICKFRAME) ? this : GetParent();
    // A maximized window cannot be sized by its corner, so it gets no size command.
    if (!sizing || !(sizing->GetStyle() & WS_THICKFRAME) || sizing->IsZoomed()) return nullptr;
    // Only a window whose client area ends where this one's does.
    CRect mine, its;
    GetClientRect(&mine);
    ClientToScreen(&mine);
    sizing->GetClientRect(&its);
    sizing->ClientToScreen(&its);
    // If both client areas end at (800,600) the window qualifies. If its own ends at (800,620),
    // say with a bar below this one, the result is null.
    return mine.BottomRight() == its.BottomRight() ? sizing : nullptr;
}

void CSSplitterWnd::OnDestroy() {
    CWnd::OnDestroy();
    if (m_pSplitter) {
        // Must come before the delete, as the table's destructor leaves views open. The pointer
        // stays set meanwhile because closing a view goes back through PreDestroyView, and the
        // child windows still exist while WM_DESTROY is handled.
        m_pSplitter->RemoveAll();  // closes every view
        delete m_pSplitter;
        m_pSplitter = nullptr;
    }
}
