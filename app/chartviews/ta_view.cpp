// The K-line view's structure: the panes and bars it owns, its life cycle, the layout, the
// drawing and the recalculation timer.
#include "app/chartviews/ta_view.h"
#include "app/chartviews/companion_panel.h"
#include "app/chartviews/lago_ta_view.h"

#include "app/chartviews/ta_data_dlg.h"
#include "app/chartviews/ta_float_dlg.h"
#include "app/chartviews/ta_view_probe.h"
#include "app/charts/draw_tool_dlg.h"

#include "app/charts/chart_axis.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_title.h"
#include "app/charts/pane_quick_bar.h"
#include "app/charts/pane_ta_time.h"
#include "app/charts/ta_study.h"
#include "app/config/config.h"
#include "app/formulas/calc/asyn_calc.h"
#include "app/pages/view_manager.h"
#include "app/shell/event_man.h"
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "platform/winui/probe.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_DYNCREATE(CTAView, CBaseView)

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// The formula each pane starts with (the page's settings replace them).
const char* const kPaneFormulas[CTAView::kMaxPanes] = {
    "MA", "VOL", "MACD", "CHDL", "\xD6\xF7\xC1\xA6\xB2\xD9\xC5\xCC" /* 主力操盘 */,
    "\xB6\xE0\xBF\xD5\xB6\xD4\xB1\xC8" /* 多空对比 */, "\xB6\xAF\xC4\xDC\xB9\xEC\xBC\xA3" /* 动能轨迹 */,
    "MACD1", "MACD2", "MACD3", "KDJ", "KDJ"};

constexpr int kValueAxisStyle = 0x40;
// Given to the panes' axes and to the time axis alike, so that both leave the same room for the
// price labels.
constexpr int kPriceLabelMargin = 50;
constexpr int kBarFont = 16;
constexpr UINT kShowDrawToolsCommand = 4002, kFormulaBarPage2Command = 1130;
constexpr uint16_t kRelatedSymbolsView = 43, kFundFlowView = 52;
// Entries of the formula bar that belong to the two panels; ShowPanel passes them on with the
// panel's state.
constexpr int kPanel1Entry = 9, kPanel2Entry = 10;

}  // namespace

void RegisterChartViews()
{
    single<CViewManager>().RegisterViewClass(7, RUNTIME_CLASS(CTAView));
    single<CViewManager>().RegisterViewClass(46, RUNTIME_CLASS(CLAgoTAView));
}

CTAView::CTAView()
    : m_barFormula(std::make_unique<XWQuickBar>(this)),
      m_barPeriod(std::make_unique<XWQuickBar>(this)),
      m_barCommand(std::make_unique<XWQuickBar>(this)),
      m_wndTime(std::make_unique<XWTATime>(this)),
      m_spData(new XTAData),
      m_spMemory(new XTAMemory)
{
    // The overlap slots get their data objects up front, whether or not an overlap is in use.
    for (auto& overlap : m_spOverlap) overlap.reset(new XTAData);
    m_dWeight.fill(1.0);
    // The first pane gets two and a half times the height of another: with three panes the weights
    // add up to 4.5, and 450 pixels split into 250, 100 and 100.
    m_dWeight[0] = 2.5;
    // All panes are created here, including those not shown yet. SetWindowCount later only changes
    // how many are listed, and the view owns the raw pointers until its destructor deletes them.
    for (int i = 0; i < kMaxPanes; ++i) {
        auto* pane = new XWTAStudy(this, i == 0);
        pane->SetFormula(kPaneFormulas[i]);
        pane->SetBorder(XWindow::kBottomBorder);
        pane->SetBkColor(XGetColor(1));
        pane->SetDigits(2);
        pane->GetAxis()->SetMargins(0, 0, kPriceLabelMargin, 0);
        pane->GetAxis()->ModifyStyle(0, kValueAxisStyle);
        m_pStudy[static_cast<size_t>(i)] = pane;
    }
    m_pStudy[0]->ShowMaxMinPrice(true);
    m_pStudy[0]->ShowGaps(true);
    m_pStudy[0]->SetStopMarks(false, 0, 0);
    // The shown list is a prefix of m_pStudy and has to agree with m_nCount, which Layout uses to
    // add up the weights.
    m_vecShown = {m_pStudy[0], m_pStudy[1], m_pStudy[2]};
    m_pActive = m_pStudy[0];
    for (XWQuickBar* bar : {m_barFormula.get(), m_barPeriod.get(), m_barCommand.get()}) {
        bar->SetBkColor(XGetColor(1));
        bar->SetBorder(XWindow::kBottomBorder);
    }
    m_wndTime->SetAxisMargins(0, kPriceLabelMargin);
    m_wndTime->SetBkColor(XGetColor(1));
}

CTAView::~CTAView()
{
    // The view is released as a holder of asynchronous calculations before its panes are deleted.
    boost::serialization::singleton<TAF_AsynCalcTagging>::get_mutable_instance().ReleaseHolder(this);
    m_pDataDlg.reset();
    m_pFloatDlg.reset();
    m_pDrawToolDlg.reset();
    for (XWTAStudy*& pane : m_pStudy) {
        delete pane;
        pane = nullptr;
    }
}

int CTAView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    BuildBars();
    return 0;
}

void CTAView::SubscribeEvents()
{
    // The event kinds are subscribed before the receiver is handed to the event manager.
    for (const int kind : {105, 1105, 1106, 1107, 1113, 1114, 1116, 1123, 1125, 1126, 1127, 1129, 1128, 1130, 20003, 3201, 3202, 3203})
        GetReceiver().Subscribe(kind);
    single<CEventMan>().AddReceiver(&GetReceiver());
}

void CTAView::BuildSymbolList()
{
    // A view that has no symbol yet registers nothing.
    if (m_symbol.market == 0 && m_symbol.code.empty()) return;
    std::vector<symbol_info> symbols{m_symbol};
    // The view's own symbol comes first, the overlaps after it; the count is capped at the number
    // of overlap slots.
    for (int k = 0; k < std::min(m_nOverlapCount, kMaxOverlaps); ++k) symbols.push_back(GetOverlapSymbol(k));
    RegisterSymbols(symbols);
}

void CTAView::Activate()
{
    CBaseView::Activate();
    BuildPeriodBar();
    UpdateSelfSelectButton();
    // The visible count is set and the old positions are reset to -1 before UpdateVisibleRange
    // runs, so nothing from an earlier activation carries over into the new range.
    m_nVisible = GetDefaultVisibleCount();
    m_nFirst = m_nLast = m_nCross = -1;
    m_nLastSize = 0;
    UpdateVisibleRange(2);
    ResetCross();
    SetTimer(kCalcTimer, kCalcPeriodMs);
}

void CTAView::Deactivate()
{
    HideCompanions();
    if (m_bDrawToolShown) HideDrawToolDlg();
    CBaseView::Deactivate();
    // Both timers stop here; Activate starts only the calculation timer again.
    KillTimer(kCalcTimer);
    KillTimer(kTipTimer);
}

void CTAView::SetFullView(bool on)
{
    CBaseView::SetFullView(on);
    const wchar_t* caption = on ? L"还原" : L"全屏";
    m_barCommand->SetItemText(119, caption, caption);
}

// A configured count wins. Otherwise a bar gets eight pixels, so a plot 960 pixels wide shows 120
// bars; a plot narrower than eight pixels, such as one not laid out yet, falls back to 120.
int CTAView::GetDefaultVisibleCount()
{
    const int configured = single<CConfig>().GetTAConfig().ShowKNum;
    if (configured != 0) return configured;
    const RECT* plot = m_pStudy[0]->GetAxis()->GetPlotRect();
    const int width = plot->right - plot->left;
    if (width / 8 > 0) return width / 8;
    return 120;
}

// ---- layout and drawing ----

void CTAView::PlacePanel(bool present, CBaseView* panel, CRect& rect)
{
    if (!present) return;
    // The quarter is taken from what is still left, not from the full window. With a height of 800
    // the first panel gets 200 and the second, placed above it, a quarter of 600, which is 150;
    // 450 remain for the chart.
    const int h = (m_rcClient.bottom - m_rcClient.top) / 4;
    rect.SetRect(m_rcClient.left, m_rcClient.bottom - h, m_rcClient.right, m_rcClient.bottom);
    m_rcClient.bottom -= h;
    // The space is reserved even when the panel has no window yet; only moving and redrawing need
    // one.
    if (panel && panel->GetSafeHwnd()) {
        panel->MoveWindow(rect);
        panel->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

// Places everything from the edges inwards, each step using the one before: the panels shorten the
// client area, the command bar's width decides where the period bar ends, the formula bar carries
// the time axis, and the chart takes what lies between.
void CTAView::Layout()
{
    if (m_hWnd) {
        // The client rectangle is read afresh on each layout. PlacePanel shortens m_rcClient, so
        // without this the chart would shrink further with every call.
        GetClientRect(&m_rcClient);
        // The panels take the bottom quarter each, the chart what is left above them.
        PlacePanel(m_bPanel1, m_pPanel1, m_rcPanel1);
        PlacePanel(m_bPanel2, m_pPanel2, m_rcPanel2);
    }
    CRect r = GetClientArea();
    // With linkage on, both bar rows get height 0 and the chart gains their space.
    const int row = m_bLinkage ? 0 : kRowHeight;

    int commandWidth = 0;
    // The captions are measured in the bar's font, with 6 pixels added for each item. Without a
    // font or a window the width stays 0 and the period bar takes the whole row.
    if (CFont* font = XGetFont(kBarFont); font && m_hWnd) {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(font);
        for (const XQuickBarItem& item : m_barCommand->GetItems()) commandWidth += dc.GetTextExtent(item.caption).cx + 6;
        dc.SelectObject(old);
    }
    m_rcCommandBar.SetRect(r.right - commandWidth, r.top, r.right, r.top + row);
    m_barCommand->SetRect(m_rcCommandBar);
    m_barCommand->Invalidate();
    m_rcPeriodBar.SetRect(r.left, r.top, m_rcCommandBar.left, r.top + row);
    m_barPeriod->SetRect(m_rcPeriodBar);
    m_barPeriod->Invalidate();
    m_rcFormulaBar.SetRect(r.left, r.bottom - row, r.right, r.bottom);
    // Moving up by one pixel leaves a free line at the bottom, where Draw paints the separator
    // above the first panel.
    if (m_bPanel1) m_rcFormulaBar.OffsetRect(0, -1);
    m_barFormula->SetRect(m_rcFormulaBar);
    m_barFormula->Invalidate();
    m_rcTimeAxis.SetRect(r.left, m_rcFormulaBar.top - kTimeAxisHeight, r.right, m_rcFormulaBar.top - 1);
    m_wndTime->SetRect(m_rcTimeAxis);
    m_wndTime->Invalidate();
    m_rcChart.SetRect(r.left, m_rcPeriodBar.bottom + 1, r.right, m_rcTimeAxis.top - 1);

    m_vecPaneRect.clear();
    double total = 0;
    for (int i = 0; i < std::min(m_nCount, kMaxPanes); ++i) total += m_dWeight[static_cast<size_t>(i)];
    if (total > 0) {
        const double height = m_rcChart.Height();
        int top = m_rcChart.top;
        for (size_t i = 0; i < m_vecShown.size(); ++i) {
            // The running top includes a one-pixel gap between panes. With a height of 450 and
            // weights 2.5, 1 and 1 the panes start at 0, 251 and 352.
            CRect pane(m_rcChart.left, top, m_rcChart.right, top + static_cast<int>(height * m_dWeight[i] / total));
            // The last pane ends exactly at the chart's bottom, which absorbs the gaps and the
            // fractions cut off by the cast: in that example it ends at 450 instead of 452.
            if (pane.bottom > m_rcChart.bottom || i + 1 == m_vecShown.size()) pane.bottom = m_rcChart.bottom;
            m_vecPaneRect.push_back(pane);
            m_vecShown[i]->SetRect(pane);
            m_vecShown[i]->Invalidate();
            top = pane.bottom + 1;
        }
    }
    if (m_hWnd) InvalidateClient();
}

void CTAView::Draw(CDC* dc)
{
    const int saved = dc->SaveDC();
    std::vector<XWindow*> windows{m_barPeriod.get(), m_barCommand.get()};
    windows.insert(windows.end(), m_vecShown.begin(), m_vecShown.end());
    windows.push_back(m_barFormula.get());
    windows.push_back(m_wndTime.get());
    // The background goes only where no kept picture is copied over it afterwards: filling the
    // panes' rectangles too would cost as much again as copying them.
    const int unclipped = dc->SaveDC();
    for (XWindow* window : windows)
        if (window->CoversRect(dc)) dc->ExcludeClipRect(window->GetRect());
    dc->FillSolidRect(GetClientArea(), XGetColor(1));
    // The excluded rectangles must be clipped in again before the windows draw, or their own
    // pictures would not appear.
    dc->RestoreDC(unclipped);
    for (XWindow* window : windows) window->Draw(dc);
    // The selection box is drawn after the panes so that it lies on top of them, and only while
    // the drag began in a pane.
    if (m_bDragging && m_nDragHit >= kHitFirstBox && m_nDragHit < kHitFirstBox + kMaxPanes) {
        const size_t j = static_cast<size_t>(m_nDragHit - kHitFirstBox);
        // The hit number can name a pane that is not among those shown, so the index is checked
        // against the list.
        if (j < m_vecShown.size()) {
            CRect box(m_ptDragFrom, m_ptDragTo);
            // Dragging up or to the left gives a rectangle with swapped edges, which has to be
            // ordered before it is intersected.
            box.NormalizeRect();
            CRect plot(*m_vecShown[j]->GetAxis()->GetPlotRect());
            // The plot rectangle is in the pane's coordinates and the box in the view's. It is
            // converted on a copy, so the axis keeps its own.
            m_vecShown[j]->LocalToClient(&plot);
            box.IntersectRect(box, plot);
            CBrush brush(XGetColor(9));
            dc->FrameRect(box, &brush);
        }
    }
    // The data window and a visible tip are brought up to date from the paint, so whatever causes
    // a repaint refreshes them too.
    UpdateDataWindow();
    if (IsFloatTipShown()) {
        POINT cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        ShowFloatTip(cursor);
    }
    if (m_bPanel1) {
        const CRect client = GetClientArea();
        dc->FillSolidRect(CRect(client.left, client.bottom - 1, client.right, client.bottom), XGetColor(4));
    }
    dc->RestoreDC(saved);
}

void CTAView::Refresh()
{
    // Hidden panes take the new colours as well, so they are right when SetWindowCount shows them
    // later.
    for (XWTAStudy* pane : m_pStudy) pane->ApplyColors();
    // The formulas again: their output colours come from the scheme too.
    for (int i = 0; i < std::min(m_nCount, kMaxPanes); ++i) {
        const std::string formula = m_pStudy[static_cast<size_t>(i)]->GetFormulaName(0);
        if (!formula.empty()) OnTAFormula(formula, i);
    }
    m_barFormula->ApplyColors();
    m_barPeriod->ApplyColors();
    m_barCommand->ApplyColors();
    m_wndTime->ApplyColors();
    InvalidatePanes();
    if (m_hWnd) InvalidateClient();
    // The data window paints with the scheme's colours as they are now.
    if (m_pDataDlg && m_pDataDlg->GetSafeHwnd()) m_pDataDlg->Redraw();
    // The tip is discarded instead of repainted, unlike the data window above.
    m_pFloatDlg.reset();
    for (auto [present, panel] : {std::pair{m_bPanel1, m_pPanel1}, std::pair{m_bPanel2, m_pPanel2}})
        if (present && panel && panel->GetSafeHwnd()) XMsgSender(panel).PostRefresh();
}

void CTAView::HideQuickBars()
{
    for (XWQuickBar* bar : {m_barPeriod.get(), m_barFormula.get()}) {
        bar->Clear();
        bar->Show(false);
    }
    for (const int id : {112, 114, 119}) m_barCommand->RemoveItem(id);
    // The command bar's width is measured from its remaining captions, so removing items needs a
    // new layout; the period bar then widens into the freed space.
    Layout();
}

void CTAView::RemoveSymbolButtons()
{
    for (const int id : {112, 114, 117, 122, 118}) m_barCommand->RemoveItem(id);
    Layout();
}

void CTAView::ShowPanel1(bool on) { ShowPanel(on, kRelatedSymbolsView, kPanel1Entry, m_bPanel1, m_pPanel1); }
void CTAView::ShowPanel2(bool on) { ShowPanel(on, kFundFlowView, kPanel2Entry, m_bPanel2, m_pPanel2); }

void CTAView::ShowPanel(bool on, uint16_t type, int entry, bool& present, CBaseView*& panel)
{
    // The flag and the panel pointer are passed by reference, so the helper works on the members
    // of whichever panel was asked for. It receives the layout as a callback.
    ShowCompanionPanel(on, {type, *m_barFormula, entry, present, panel}, this, m_ownerFrame, m_symbol,
                       [this] { Layout(); });
}

void CTAView::RepaintPane(XWTAStudy* pane)
{
    // Two steps are needed: the pane's kept picture is marked as outdated, and the window is then
    // asked to paint that rectangle.
    pane->Invalidate();
    if (m_hWnd) InvalidateRect(CRect(*pane->GetRect()));
}

void CTAView::SetWindowCount(int n)
{
    if (n < 1 || n > kMaxPanes || n == m_nCount) return;
    m_vecShown.assign(m_pStudy.begin(), m_pStudy.begin() + n);
    // Hidden panes are not calculated, so those from the old count on are marked before the count
    // changes. Going from 3 to 5 lets panes 3 and 4 be calculated next, while the rest stay marked
    // until they are shown.
    for (int i = m_nCount; i < kMaxPanes; ++i) m_bCalcPending[static_cast<size_t>(i)] = true;
    m_nCount = n;
    Layout();
}

// ---- recalculation ----

void CTAView::OnCalcTimer()
{
    // The timer only looks for work when the throttle lets this tick through.
    if (!m_throttle.Tick()) return;
    const int shown = std::min(m_nCount, kMaxPanes);
    // Marks on hidden panes are ignored; otherwise they would cause a post on each such tick with
    // nothing to calculate.
    if (std::any_of(m_bCalcPending.begin(), m_bCalcPending.begin() + shown, [](bool b) { return b; }))
        PostCalculation();
}

void CTAView::PostCalculation()
{
    if (!m_hWnd) return;
    // Any number of posts before the queue runs cost one calculation.
    MSG waiting;
    // PM_NOREMOVE only looks: a calculation already waiting stays in the queue and will cover the
    // panes marked since.
    if (::PeekMessage(&waiting, m_hWnd, QEN_XWM_CALC_TASTUDY, QEN_XWM_CALC_TASTUDY, PM_NOREMOVE)) return;
    ::PostMessage(m_hWnd, QEN_XWM_CALC_TASTUDY, 0, 0);
}

void CTAView::CalcPendingPanes()
{
    for (int i = 0; i < std::min(m_nCount, kMaxPanes); ++i) {
        if (!m_bCalcPending[static_cast<size_t>(i)]) continue;
        XWTAStudy* pane = m_pStudy[static_cast<size_t>(i)];
        // New values come first, then the first visible bar, and only then the range, which has to
        // fit both.
        pane->Calculate();
        pane->SetFirstIndex(m_nFirst);
        pane->RecalcRange();
        // After a live tick only the columns of the changed bars, when nothing else moved.
        pane->InvalidateChangedBars();
        if (m_hWnd) InvalidateRect(CRect(*pane->GetRect()));
        // The mark is cleared once the pane has been calculated and its repaint requested.
        m_bCalcPending[static_cast<size_t>(i)] = false;
    }
}

void CTAView::OnTimer(UINT_PTR id)
{
    if (id == kCalcTimer) {
        OnCalcTimer();
        return;
    }
    if (id == kTipTimer) {
        // A window timer repeats until it is stopped; killing it first makes the tip timer fire
        // once.
        KillTimer(kTipTimer);
        POINT cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        ShowFloatTip(cursor);
        return;
    }
    CBaseView::OnTimer(id);
}

BOOL CTAView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info)
{
    if (code == CN_COMMAND && (id == kShowDrawToolsCommand || id == kFormulaBarPage2Command)) {
        // With handler_info the caller only asks who handles the command, so the view names itself
        // and runs nothing. Without it the command is carried out.
        if (handler_info) handler_info->pTarget = this;
        else OnCommand(id);
        return TRUE;
    }
    return CBaseView::OnCmdMsg(id, code, extra, handler_info);
}

int CTAView::OnCommand(UINT id)
{
    switch (id) {
        case kShowDrawToolsCommand: ShowDrawToolDlg(); return 1;
        case kFormulaBarPage2Command:
            // The page has to be set before the rebuild, which fills the bar for the current page.
            m_nQuickBarPage = 2;
            RebuildFormulaBar();
            return 1;
        default: return CBaseView::OnCommand(id);
    }
}

void CTAView::OnTemplatesChanged()
{
    // Only the templates' page lists them.
    if (m_nQuickBarPage == 1) RebuildFormulaBar();
}

LRESULT CTAView::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    // Posted by PostCalculation, so the work runs from the message queue and not inside the code
    // that marked the panes.
    if (message == QEN_XWM_CALC_TASTUDY) {
        CalcPendingPanes();
        return 0;
    }
    // A test driving the program from outside reads the panes through the inspection socket as
    // their title rows show them: a row a pane, top to bottom, the texts of its title's items.
    static const UINT probe = RegisterWindowMessage(qen::winui::kProbeRowsMessage);
    // The message number comes from a registered name and is therefore not a constant, which rules
    // out a switch. lp carries the address of the list to fill, so a zero is turned away.
    if (message == probe && lp && wp == qen::winui::kProbeShownRows) {
        auto& lines = *reinterpret_cast<qen::winui::ProbeLines*>(lp);
        for (int n = 0; n < m_nCount; ++n) {
            std::vector<std::wstring> texts;
            if (const XWTAStudy* pane = GetPane(n); pane && pane->GetTitle())
                for (const XTitleItem& item : pane->GetTitle()->GetItems())
                    if (item.kind == XTitleItem::kText) texts.emplace_back(item.text.GetString());
            // A pane without a title still adds an empty row, which keeps the row number equal to
            // the pane number.
            lines.push_back(std::move(texts));
        }
        return 1;
    }
    if (message == probe && lp && wp == qen::winui::kProbeDrawnItems)
        return AnswerDrawnItems(*this, *reinterpret_cast<qen::winui::ProbeLines*>(lp)) ? 1 : 0;

    return CBaseView::WindowProc(message, wp, lp);
}
