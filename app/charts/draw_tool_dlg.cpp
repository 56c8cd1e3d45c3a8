#include "app/charts/draw_tool_dlg.h"

#include "app/charts/draw_tool_dlg_resources.h"
#include "app/shell/xmessage.h"
#include "controls/widgets/tip_wnd.h"
#include "platform/winui/probe.h"

#include <string>

namespace {

constexpr int kButtonsPerRow = 4;
// The window's height counts rows of three: it leaves room below the eight rows of four.
constexpr int kHeightRowsOf = 3;
constexpr int kFrameSlack = 4;

}  // namespace

CDrawToolDlg::CDrawToolDlg(CWnd* owner)
    : CDialog(kTemplate, owner), m_tipWnd(std::make_unique<CSTipWnd>()), m_owner(owner)
{
    RegisterDrawToolResources();
}

CDrawToolDlg::~CDrawToolDlg() = default;

BOOL CDrawToolDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const DWORD barStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_SIZE_FIXED;
    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, barStyle) || !m_toolBar.LoadToolBar(kToolBar)) return TRUE;

    CToolBarCtrl& ctrl = m_toolBar.GetToolBarCtrl();
    const int count = m_toolBar.GetCount();
    for (int i = 0; i < count; ++i) {
        const int id = static_cast<int>(m_toolBar.GetItemID(i));
        const UINT state = static_cast<UINT>(ctrl.GetState(id));
        const bool wraps = (i + 1) % kButtonsPerRow == 0;
        ctrl.SetState(id, wraps ? (state | TBSTATE_WRAP) : (state & ~static_cast<UINT>(TBSTATE_WRAP)));
    }
    RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);

    CRect button;
    m_toolBar.GetItemRect(0, &button);
    const int width = kButtonsPerRow * button.Width() + kFrameSlack;
    const int rows = (count + kHeightRowsOf - 1) / kHeightRowsOf;
    const int height = rows * button.Height() + kFrameSlack;
    // The owner gives the place in its client coordinates, to be read from the client origin of a
    // palette that still sits at the owner's client origin. The dialog was centred on its owner
    // when it was made, so that origin is worked out: the owner's point on the screen, moved by
    // the palette's frame and caption.
    CPoint topLeft(m_x, m_y);
    if (m_owner && m_owner->GetSafeHwnd()) m_owner->ClientToScreen(&topLeft);
    CRect frame;
    GetWindowRect(&frame);
    CPoint clientOrigin(0, 0);
    ClientToScreen(&clientOrigin);
    topLeft += clientOrigin - frame.TopLeft();
    SetWindowPos(nullptr, topLeft.x, topLeft.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    m_toolBar.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);

    m_tipWnd->Create(this);
    SetWindowText(L"绘图工具");
    return TRUE;
}

BOOL CDrawToolDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_MOUSEMOVE && m_toolBar.GetSafeHwnd() && msg->hwnd == m_toolBar.GetSafeHwnd())
        ShowTip(CPoint(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)));
    return CDialog::PreTranslateMessage(msg);
}

bool CDrawToolDlg::ShowTip(CPoint point)
{
    POINT hit = point;
    const int index = m_toolBar.GetToolBarCtrl().HitTest(&hit);
    if (index < 0 || index >= m_toolBar.GetCount()) return false;
    LPCTSTR tip = DrawToolTip(m_toolBar.GetItemID(index));
    if (!tip || !m_tipWnd->GetSafeHwnd()) return true;
    // Moving along one button keeps the tip where it is, without a redraw.
    if (!m_tipWnd->IsWindowVisible() || m_tipText != tip) {
        CPoint at = point;
        m_toolBar.ClientToScreen(&at);
        ScreenToClient(&at);
        m_tipText = tip;
        m_tipWnd->Show(at, tip, nullptr, CSTipWnd::ShowTitleNever);
    }
    SetTimer(kTipTimer, kTipMilliseconds, nullptr);
    return true;
}

void CDrawToolDlg::OnTimer(UINT_PTR id)
{
    if (id == kTipTimer) {
        KillTimer(kTipTimer);
        m_tipWnd->Hide();
    }
    CDialog::OnTimer(id);
}

BOOL CDrawToolDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    const UINT id = LOWORD(wp);
    if (id >= kFirstCommand && id <= kLastCommand) {
        PressButton(id);
        return TRUE;
    }
    return CDialog::OnCommand(wp, lp);
}

void CDrawToolDlg::PressButton(UINT id)
{
    CToolBarCtrl& ctrl = m_toolBar.GetToolBarCtrl();
    const int count = m_toolBar.GetCount();
    for (int i = 0; i < count; ++i) {
        const UINT button = m_toolBar.GetItemID(i);
        if (button == id) {
            if (id == kKeepPen) m_keepPen = !m_keepPen;
            ctrl.PressButton(static_cast<int>(button), id == kKeepPen ? m_keepPen != 0 : TRUE);
        } else if (button != kKeepPen) {
            // The keep-pen button keeps its state when a tool is chosen.
            ctrl.PressButton(static_cast<int>(button), FALSE);
        }
    }
    PostToOwner(id);
    m_currentTool = id;
}

void CDrawToolDlg::EnableTools(bool enable)
{
    CToolBarCtrl& ctrl = m_toolBar.GetToolBarCtrl();
    const int count = m_toolBar.GetCount();
    for (int i = 0; i < count; ++i) {
        const UINT button = m_toolBar.GetItemID(i);
        // Hidden drawings must stay reachable: the hide button itself is never disabled.
        if (button != kHideDrawings) ctrl.EnableButton(static_cast<int>(button), enable);
    }
}

void CDrawToolDlg::ReleaseTools()
{
    CToolBarCtrl& ctrl = m_toolBar.GetToolBarCtrl();
    const int count = m_toolBar.GetCount();
    for (int i = 0; i < count; ++i) ctrl.PressButton(static_cast<int>(m_toolBar.GetItemID(i)), FALSE);
    if (m_owner && m_owner->GetSafeHwnd()) {
        m_currentTool = 0;
        PostToOwner(kSelect);
    }
}

void CDrawToolDlg::OnClose()
{
    if (m_owner && m_owner->GetSafeHwnd()) {
        m_currentTool = 0;
        PostToOwner(kClosed);
    }
    CDialog::OnClose();
}

void CDrawToolDlg::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    if (!m_owner || !m_owner->GetSafeHwnd()) return;
    // Deleting all drawings is an action, not a tool to come back to.
    PostToOwner(!show || m_currentTool == kDeleteAll ? static_cast<UINT>(kSelect) : m_currentTool);
}

LRESULT CDrawToolDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    static const UINT probe = RegisterWindowMessage(qen::winui::kProbeRowsMessage);
    if (message != probe || !lp || wp != qen::winui::kProbeShownRows || !m_toolBar.GetSafeHwnd())
        return CDialog::WindowProc(message, wp, lp);
    auto& lines = *reinterpret_cast<qen::winui::ProbeLines*>(lp);
    for (int i = 0; i < m_toolBar.GetCount(); ++i) {
        CRect button;
        m_toolBar.GetItemRect(i, &button);
        m_toolBar.ClientToScreen(&button);
        const LPCTSTR tip = DrawToolTip(m_toolBar.GetItemID(i));
        lines.push_back({tip ? tip : L"", std::to_wstring(button.left) + L' ' + std::to_wstring(button.top) + L' ' +
                                              std::to_wstring(button.Width()) + L' ' + std::to_wstring(button.Height())});
    }
    return 1;
}

void CDrawToolDlg::PostToOwner(UINT command) const { XMsgSender(m_owner).PostCommand(command); }
