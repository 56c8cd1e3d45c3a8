/*
 * Plots the symbols of a list page as points in one pane, with two chosen quote items as x and y.
 * LoadStar drops the old points, notes the symbols it wants and requests their items. The answers
 * arrive as events; OnItemMemory merges them into m_data and posts a request to the view itself,
 * on which RequestData recomputes and repaints the pane. m_wanted and m_pointOf tie answers to the
 * current load, so answers are ignored until LoadStar has run. Mouse input passes through
 * WindowProc to the pane, whose selection can be saved as a block.
 */
#include "app/chartviews/star_view.h"

#include "app/charts/chart_color.h"
#include "app/charts/drawn_texts.h"
#include "app/charts/xw_star.h"
#include "app/blocks/dialogs/fill_chosen_block.h"
#include "app/blocks/dialogs/self_block_manager_dlg.h"
#include "app/pages/view_manager.h"
#include "app/shell/event_man.h"
#include "app/shell/symbol_manager.h"
#include "data/xstardata.h"
#include "dmc/NetApi.h"
#include "platform/winui/menu.h"
#include "platform/winui/winctrl.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>


IMPLEMENT_DYNCREATE(CStarView, CBaseView)

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

constexpr int kBackground = 1;
constexpr int kAxisStyleLeftLabels = 16;

// True only when the record has the item and its value reads as a double; on false the caller must
// not use out.
bool FieldAsDouble(const qen::rs::record& record, unsigned short item, double& out)
{
    qen::rs::field field;
    return record.get_field_by_item(item, field) && field.get(out);
}

}  // namespace

CStarView::CStarView() : m_pane(std::make_unique<XWStar>(this)), m_data(std::make_unique<XStarData>())
{
    m_pane->SetBkColor(XGetColor(kBackground));
}

CStarView::~CStarView() = default;

int CStarView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    XChartStarAxis* axis = m_pane->GetAxis();
    axis->SetMargins(80, 30, 80, 30);
    axis->ModifyStyle(0, kAxisStyleLeftLabels);
    axis->SetLabelMode(0);
    // These items stand until LoadStar sets others.
    m_xItem = 103;
    m_yItem = 202;
    return 0;
}

void CStarView::SubscribeEvents()
{
    for (const int kind : {105, 1108}) GetReceiver().Subscribe(kind);
    single<CEventMan>().AddReceiver(&GetReceiver());
}

void CStarView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    CRect client;
    if (m_hWnd) GetClientRect(&client);
    m_pane->SetRect(client);
    m_pane->Layout();
    m_pane->Invalidate();
    InvalidateClient();
}

void CStarView::DrawContent(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, XGetColor(kBackground));
    m_pane->Draw(dc);
}

void CStarView::RegisterViewSymbols()
{
    std::vector<symbol_info> symbols;
    AppendCurrentSymbol(symbols);
    RegisterSymbols(symbols);
}

void CStarView::Redraw() { m_pane->ApplyColors(); }

void CStarView::OnMessage(XMessage* msg)
{
    if (!msg) return;
    // Codes other than 3, 9 and 23 end here and are not passed to the base class.
    switch (msg->GetCode()) {
        case 3:
        case 9: CBaseView::OnMessage(msg); return;
        case 23: OnSkinChanged(); return;
        default: return;
    }
}

// The comma discards PostViewCommand's result, so Enter reports 1 whatever came of the command.
int CStarView::OnKeyEnter() { return PostViewCommand(4403), 1; }

void CStarView::LoadStar(int page, unsigned short x_item, unsigned short y_item, bool reset_zoom)
{
    std::vector<symbol_info> symbols;
    single<CSymbolManager>().GetSymbolList(page, symbols);
    // Leaves before anything is cleared, so an empty list keeps the points already on show.
    if (symbols.empty() || !m_data) return;
    if (reset_zoom) {
        m_pane->SetZoomed(false);
        m_pane->SetBandActive(false);
    }
    m_data->Clear();
    m_data->m_vSymbols.clear();
    m_data->SetItemNo(x_item, y_item);
    m_xItem = x_item;
    m_yItem = y_item;
    m_requested = {x_item, y_item};
    // Each point needs the change ratio. When an axis already carries it two items are requested,
    // otherwise three.
    if (x_item != kChangeRatioItem && y_item != kChangeRatioItem) m_requested.push_back(kChangeRatioItem);
    // Set before the request goes out, so that answers are matched against this load's symbols.
    // m_pointOf is emptied along with the points its positions refer to.
    m_wanted = std::set<symbol_info>(symbols.begin(), symbols.end());
    m_pointOf.clear();
    NetApi::ReqeustActMemory(symbols, m_requested);
}

void CStarView::OnItemMemoryRecoveryEvent(const EventPtr& evt)
{
    // The cast yields null for another kind of event and for a null pointer, and both are ignored.
    if (const auto* e = dynamic_cast<const dm_evt_item_memory_recovery*>(evt.get())) OnItemMemory(*e);
}

void CStarView::OnItemMemory(const dm_evt_item_memory_recovery& answer)
{
    const uint32_t records = answer.records.get_reccount();
    // Bounded by both lengths: five symbols with three records handle the first three.
    for (size_t d = 0; d < answer.symbols.size() && d < records; ++d) {
        const symbol_info& symbol = answer.symbols[d];
        if (!m_wanted.count(symbol)) continue;
        const qen::rs::record record = answer.records.get_record(static_cast<int>(d));
        xstar_point_t point;
        point.symbol = symbol;
        // A symbol lacking either value is skipped; a point it already has stays as it was.
        if (!FieldAsDouble(record, m_xItem, point.x) || !FieldAsDouble(record, m_yItem, point.y)) continue;
        // An axis that shows the change ratio supplies it, since LoadStar did not request it
        // separately.
        if (m_yItem == kChangeRatioItem) point.change_ratio = point.y;
        else if (m_xItem == kChangeRatioItem) point.change_ratio = point.x;
        else if (!FieldAsDouble(record, kChangeRatioItem, point.change_ratio)) continue;
        // The same list's answers also come for the sort engine and the lists: a symbol keeps one
        // point, with the newest values.
        auto& points = m_data->m_vPoints;
        // For a new symbol emplace stores the size before the push, which is the position the
        // point is about to take: the third symbol gets 2. For a known symbol it changes nothing
        // and returns the old position, which is then overwritten.
        const auto [at, added] = m_pointOf.emplace(symbol, points.size());
        if (added) {
            points.push_back(point);
            m_data->m_vSymbols.push_back(symbol);
        } else {
            points[at->second] = point;
        }
    }
    // The pane is given a plain pointer; m_data remains the owner and has to stay alive while the
    // pane uses it.
    m_pane->SetData(m_data.get());
    m_hasData = true;
    // Force 1 gets the refresh past RequestData's first test even when m_dataRequested is not set.
    XMsgSender(this).PostForce(1);
}

void CStarView::RequestData(bool force)
{
    if (!force && !m_dataRequested) return;
    m_dataRequested = false;
    if (!m_hasData) return;
    // A zoomed pane has just its points updated, so new values do not throw away the range the
    // user picked; otherwise the full range is worked out again.
    if (m_pane->IsZoomed()) m_pane->UpdatePoints();
    else m_pane->Recalc();
    m_pane->Invalidate();
    if (m_hWnd) InvalidateRect(CRect(*m_pane->GetRect()));
}

void CStarView::EndDrag(UINT flags, CPoint point)
{
    // A release the pane does not act on needs no update or repaint.
    if (!m_pane->OnLButtonUp(flags, point.x, point.y)) return;
    m_pane->UpdatePoints();
    m_pane->Invalidate();
    if (m_hWnd) InvalidateRect(CRect(*m_pane->GetRect()));
}

void CStarView::ShowContextMenu(CPoint client)
{
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING, kCancelZoom, L"取消缩放");
    menu.AppendMenu(MF_STRING, kSaveAsBlock, L"另存为板块");
    CPoint at(client);
    // TrackPopupMenu expects screen coordinates, while the press came in client coordinates.
    ClientToScreen(&at);
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, this));
    menu.DestroyMenu();
    RunMenuCommand(chosen);
}

void CStarView::RunMenuCommand(UINT command)
{
    if (command == kCancelZoom) {
        // The zoom is over: the next refresh must show the full range as well.
        m_pane->SetZoomed(false);
        m_pane->Recalc();
        m_pane->Invalidate();
        if (m_hWnd) InvalidateRect(CRect(*m_pane->GetRect()));
    } else if (command == kSaveAsBlock) {
        SaveAsBlock();
    }
}

void CStarView::SaveAsBlock()
{
    block_info block;
    // Stops when no block was chosen, or when the block has neither category nor name; one of the
    // two is enough.
    if (!ChooseSelfBlock(this, block) || (block.category.empty() && block.name.empty())) return;
    const std::vector<symbol_info> selection = m_pane->GetSelection();
    // With nothing selected the chosen block is left untouched.
    if (selection.empty()) return;
    FillChosenBlock(this, block, selection);
}

LRESULT CStarView::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    // The inspection socket reads the axes' labels as drawn.
    if (qen::winui::ProbeLines* lines = DrawnItemsQuestion(message, wp, lp)) {
        m_pane->GetAxis()->GetDrawnTexts().AppendTo(ScreenOrigin(*this, *m_pane), L"star", *lines);
        return 1;
    }
    // The cast to short keeps the sign: during a drag past the left edge a low word of 65531
    // becomes -5. For messages other than the mouse ones the value means nothing and is not used.
    const CPoint point(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
    const UINT flags = static_cast<UINT>(wp);
    switch (message) {
        case WM_MOUSEMOVE:
            m_pane->OnMouseMove(flags, point.x, point.y);
            InvalidateClient();
            break;
        case WM_LBUTTONDOWN:
            // A press the pane takes goes on to the base class; one it declines ends here.
            if (m_pane->OnLButtonDown(flags, point.x, point.y)) return CBaseView::WindowProc(message, wp, lp);
            return 0;
        case WM_LBUTTONUP: EndDrag(flags, point); break;
        case WM_RBUTTONDOWN:
            // The menu opens just for presses inside the pane; the base class gets the message in
            // either case.
            if (m_pane->HitTest(point)) ShowContextMenu(point);
            break;
        default: break;
    }
    return CBaseView::WindowProc(message, wp, lp);
}
