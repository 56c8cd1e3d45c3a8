#include "app/pages/containers/cell_view.h"

#include "app/charts/chart_color.h"
#include "app/pages/view_manager.h"
#include "app/shell/shell_messages.h"

#include <boost/serialization/singleton.hpp>

#include <cmath>

IMPLEMENT_DYNCREATE(CCellView, CBaseView)

namespace {

// The edges of `count` equal parts of [from, to]: the last ends exactly at `to`, the others at
// the truncation of their start plus the part's size, so the truncations accumulate.
std::vector<int> part_edges(int from, int to, int count)
{
    const double size = static_cast<double>(to - from) / count;
    std::vector<int> edges{from};
    for (int i = 0; i < count; ++i)
        edges.push_back(i == count - 1 ? to : static_cast<int>(std::trunc(edges.back() + size)));
    return edges;
}

}  // namespace

CCellView::CCellView() = default;

CCellView::~CCellView()
{
    m_cells.clear();
    m_cellRects.clear();
}

void CCellView::RecalcLayout()
{
    if (m_hWnd) GetClientRect(&m_rcClient);
    m_cellRects.clear();
    // A grid of no rows or no columns has no cell size: nothing is laid out.
    if (m_cells.empty() || m_rows <= 0 || m_columns <= 0) {
        InvalidateClient();
        return;
    }
    const std::vector<int> ys = part_edges(m_rcClient.top, m_rcClient.bottom, m_rows);
    const std::vector<int> xs = part_edges(m_rcClient.left, m_rcClient.right, m_columns);
    const bool complete = m_cells.size() == static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            CRect rect(xs[c], ys[r], xs[c + 1], ys[r + 1]);
            rect.DeflateRect(1, 1);
            m_cellRects.push_back(rect);
            CBaseView* cell = complete ? m_cells[static_cast<size_t>(r * m_columns + c)] : nullptr;
            if (HasWindow(cell)) cell->MoveWindow(&rect, TRUE);
        }
    InvalidateClient();
}

void CCellView::DrawContent(CDC* dc)
{
    const int saved = dc->SaveDC();
    dc->FillSolidRect(&m_rcClient, XGetColor(1));
    if (m_rows > 0 && m_columns > 0) {
        const double h = static_cast<double>(m_rcClient.Height()) / m_rows;
        const double w = static_cast<double>(m_rcClient.Width()) / m_columns;
        CPen pen(PS_SOLID, 1, XGetColor(4));
        dc->SelectObject(&pen);
        for (int i = 1; i < m_rows; ++i) {
            const int y = static_cast<int>(std::trunc(m_rcClient.top + i * h));
            dc->MoveTo(m_rcClient.left, y);
            dc->LineTo(m_rcClient.right, y);
        }
        for (int j = 1; j < m_columns; ++j) {
            const int x = static_cast<int>(std::trunc(m_rcClient.left + j * w));
            dc->MoveTo(x, m_rcClient.top);
            dc->LineTo(x, m_rcClient.bottom);
        }
    }
    dc->RestoreDC(saved);
}

void CCellView::Activate()
{
    for (CBaseView* cell : m_cells)
        if (HasWindow(cell)) cell->Activate();
    RecalcLayout();
    XMsgSender(this).PostRefresh();
}

void CCellView::Deactivate()
{
    for (CBaseView* cell : m_cells)
        if (HasWindow(cell)) cell->Deactivate();
    CBaseView::Deactivate();
}

void CCellView::Redraw()
{
    for (CBaseView* cell : m_cells)
        if (cell) cell->Redraw();
    InvalidateClient();
}

void CCellView::OnMessage(XMessage* msg)
{
    if (!msg) return;
    for (CBaseView* cell : m_cells) {
        if (!HasWindow(cell)) continue;
        // The cell releases this reference once it has handled the message; a refused post
        // gives it back at once.
        msg->AddRef();
        if (!cell->PostMessage(QEN_XWM_XMESSAGE, 0, reinterpret_cast<LPARAM>(msg))) msg->Release();
    }
    if (msg->GetCode() == 23) OnSkinChanged();
}

CBaseView* CCellView::CellFromPoint(CPoint point) const
{
    for (size_t i = 0; i < m_cellRects.size(); ++i)
        if (m_cellRects[i].PtInRect(point)) return i < m_cells.size() ? m_cells[i] : nullptr;
    return nullptr;
}

int CCellView::CellIndexOfPress(const MSG* msg, CPoint& screen) const
{
    CWnd* target = CWnd::FromHandle(msg->hwnd);
    screen = CPoint(msg->lParam);
    if (!target) return -1;
    target->ClientToScreen(&screen);
    CPoint point = screen;
    ScreenToClient(&point);
    CBaseView* hit = CellFromPoint(point);
    for (size_t i = 0; hit && i < m_cells.size(); ++i)
        if (m_cells[i] == hit) return static_cast<int>(i);
    return -1;
}

bool CCellView::AddCell(uint16_t view_type)
{
    std::string name;
    CBaseView* cell = boost::serialization::singleton<CViewManager>::get_mutable_instance().CreateView(
        name, view_type, this, m_ownerFrame, nullptr);
    if (!cell) return false;
    m_cells.push_back(cell);
    return true;
}

void CCellView::RemoveLastCell()
{
    if (m_cells.empty()) return;
    CBaseView* cell = m_cells.back();
    m_cells.pop_back();
    const HWND hwnd = cell ? cell->GetSafeHwnd() : nullptr;
    if (!hwnd) return;
    // Off the event dispatcher and the server's push list before the window goes: a destroyed
    // cell that stayed registered would be handed events and pushes after its end.
    cell->Deactivate();
    boost::serialization::singleton<CViewManager>::get_mutable_instance().ReleaseView(cell);
    // A window that is still there still has its object.
    if (::IsWindow(hwnd)) cell->DestroyWindow();
}

void CCellView::OnLButtonDown(UINT flags, CPoint point)
{
    if (CBaseView* cell = CellFromPoint(point); HasWindow(cell)) cell->SetActiveWindow();
    CBaseView::OnLButtonDown(flags, point);
}
