// CView: a frame's pane that draws its document and becomes the active view when clicked.
#include "platform/winui/app.h"

// Ties a view's life to its document and frame: creation adds it to the document named in the
// create context, a click makes it active, and destruction takes it out of both. The initial
// update and later updates merely invalidate, so drawing happens in WM_PAINT.
IMPLEMENT_DYNAMIC(CView, CWnd)

CView::CView() = default;

// Keeps the document from holding a pointer to a deleted view.
CView::~CView() {
    if (m_pDocument) m_pDocument->RemoveView(this);
}

int CView::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
    if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    // Done while the window still exists, so the frame does not keep a view about to be deleted.
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

// The view frees itself, so it must be created with new.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
    CPaintDC dc(this);
    // Prepared first so that OnDraw finds its mapping set.
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

LRESULT CView::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_INITIALUPDATE) {
        OnInitialUpdate();
        return 0;
    }
    return CWnd::WindowProc(message, wp, lp);
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL activate, CView* activate_view, CView*) {
    if (activate && activate_view == this) {
        // The view takes the focus when its frame is the active window.
        if (CWnd* top = GetTopLevelParent(); top && top == CWnd::GetActiveWindow()) SetFocus();
    }
}

int CView::OnMouseActivate(CWnd* top_level, UINT hit_test, UINT message) {
    const int result = CWnd::OnMouseActivate(top_level, hit_test, message);
    // A refused activation leaves the frame's active view alone.
    if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() != this) frame->SetActiveView(this);
    return result;
}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info) {
    // The document gets commands the view did not handle.
    if (CWnd::OnCmdMsg(id, code, extra, handler_info)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(id, code, extra, handler_info);
}
