// The intraday view's structure: its panes and bars, their colours, the layout and the drawing.
#include "app/chartviews/min_view.h"

#include "app/charts/chart_axis.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_min_axis.h"
#include "app/charts/pane_min_time.h"
#include "app/charts/pane_quick_bar.h"
#include "app/charts/ta_study.h"
#include "app/charts/xw_min.h"
#include "app/charts/xw_min_study.h"
#include "app/pages/view_manager.h"
#include "app/shell/event_man.h"
#include "app/shell/xmessage.h"
#include "data/xaucdata.h"
#include "data/xmincontext.h"

#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CMinView, CBaseView)

namespace {

constexpr int kBarFont = 16;
constexpr int kAxisMargin = 52;
constexpr int kAxisStyle = 48;

struct BarEntry {
    int id;
    const wchar_t* caption;
};

constexpr BarEntry kPeriods[] = {
    {20, L"分时"},   {21, L"1分钟"}, {22, L"5分钟"}, {23, L"15分钟"}, {24, L"30分钟"}, {25, L"60分钟"}, {26, L"120分钟"},
    {27, L"日线"},   {28, L"周线"},  {29, L"月线"},  {30, L"季线"},   {31, L"半年线"}, {32, L"年线"},
};

}  // namespace

void RegisterMinView()
{
    // The manager gets the runtime class, not an object, and can create the view from it by way of
    // IMPLEMENT_DYNCREATE.
    boost::serialization::singleton<CViewManager>::get_mutable_instance().RegisterViewClass(6, RUNTIME_CLASS(CMinView));
}

CMinView::CMinView()
    : m_wndMin(std::make_unique<XWMin>(this)),
      m_barStudy(std::make_unique<XWQuickBar>(this)),
      m_barPeriod(std::make_unique<XWQuickBar>(this)),
      m_barButton(std::make_unique<XWQuickBar>(this)),
      m_wndIndicator(std::make_unique<XWTAStudy>(this, false)),
      m_wndStat(std::make_unique<XWMinStudy>(this)),
      m_wndTime(std::make_unique<XWMinTime>(this)),
      m_data(std::make_unique<XMinContext>()),
      m_auc(std::make_unique<XAucData>())
{
    // Every overlay slot gets its context up front, so the slots are not null when the view
    // starts.
    for (auto& overlay : m_overlay) overlay = std::make_unique<XMinContext>();
    m_wndIndicator->SetParamUsage(kIntradayParams);
    m_wndIndicator->SetFormula("KDJ");
    m_wndMin->SetAuctionWidth(kAuctionLeftWidth);
    m_wndMin->SetCloseAuctionWidth(kAuctionRightWidth);
    for (XWQuickBar* bar : {m_barPeriod.get(), m_barButton.get()}) bar->SetBorder(XWindow::kBottomBorder);
    // Both lower panes start hidden; Layout shows the one that m_nStudyKind asks for.
    m_wndIndicator->Show(false);
    m_wndStat->Show(false);
    ApplyViewColors();
}

// Defaulted here, where the pane and data classes are complete, as the unique_ptr members need in
// order to delete them.
CMinView::~CMinView() = default;

void CMinView::ApplyViewColors()
{
    const COLORREF back = XGetColor(1);
    // The list type is spelled out because the panes are of different classes and bare braces
    // would not deduce a common pointer type.
    for (XWindow* pane : std::initializer_list<XWindow*>{m_wndMin.get(), m_barStudy.get(), m_barPeriod.get(),
                                                         m_barButton.get(), m_wndIndicator.get(), m_wndStat.get(),
                                                         m_wndTime.get()})
        pane->SetBkColor(back);
    // The price pane's title colour (palette 2) comes with its own colours.
    m_wndMin->ApplyColors();
}

int CMinView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    for (XChartAxis* axis : {static_cast<XChartAxis*>(m_wndMin->GetPriceAxis()), static_cast<XChartAxis*>(m_wndMin->GetVolumeAxis())}) {
        axis->SetMargins(kAxisMargin, 0, kAxisMargin, 0);
        axis->ModifyStyle(0, kAxisStyle);
    }
    // Prices on the left coloured against the previous close, their change in percent on the right.
    m_wndMin->GetPriceAxis()->SetLabelMode(XChartAxis::kRiseFall);
    m_wndIndicator->GetAxis()->SetMargins(kAxisMargin, 0, kAxisMargin, 0);
    m_wndIndicator->GetAxis()->ModifyStyle(8, kAxisStyle);
    // The time axis gets the same side margins as the chart panes, so that its labels line up with
    // the minutes above.
    m_wndTime->SetAxisMargins(kAxisMargin, kAxisMargin);
    BuildBars();
    return 0;
}

void CMinView::BuildBars()
{
    // Each bar is cleared before it is filled, so a second call does not double the entries.
    m_barPeriod->Clear();
    for (const BarEntry& entry : kPeriods) m_barPeriod->AddItem(entry.id, 1, entry.caption, entry.caption, false, -1);
    // 20 is the intraday entry of kPeriods, the chart this view itself shows.
    m_barPeriod->CheckItem(20);
    m_barButton->Clear();
    m_barButton->AddItem(118, 0, L"F10", L"F10", false, -1);
    m_barButton->AddItem(114, 0, L"+自选", L"+自选", false, -1);
    m_barButton->AddItem(119, 0, L"全屏", L"全屏", false, -1);
    m_barButton->AddItem(115, 0, L"返回", L"返回", false, -1);
    // The last entry set (that of an ordinary stock) until a symbol is applied.
    RebuildStudyBar(symbol_info{});
}

void CMinView::SubscribeEvents()
{
    for (const int kind : {105, 1106, 1107, 1111, 1112, 1116, 1117, 1118}) GetReceiver().Subscribe(kind);
    boost::serialization::singleton<CEventMan>::get_mutable_instance().AddReceiver(&GetReceiver());
}

void CMinView::Activate()
{
    CBaseView::Activate();
    UpdateSelfSelectCaption();
    // The cross is kept both as a flag of the view and in each chart pane; they are reset together
    // so that they agree.
    m_bCross = false;
    for (XWindow* pane : std::initializer_list<XWindow*>{m_wndMin.get(), m_wndIndicator.get(), m_wndStat.get(),
                                                         m_wndTime.get()})
        pane->ShowCross(false);
}

void CMinView::Redraw()
{
    ApplyViewColors();
    for (XWindow* pane : std::initializer_list<XWindow*>{m_wndMin.get(), m_barStudy.get(), m_barPeriod.get(),
                                                         m_barButton.get(), m_wndIndicator.get(), m_wndStat.get(),
                                                         m_wndTime.get()}) {
        pane->ApplyColors();
        pane->Invalidate();
    }
    // The name is copied first, because ClearFormula removes the formula it belongs to. Setting it
    // again builds the study anew, and FillStudyPane then supplies it with data.
    const std::string formula = m_wndIndicator->GetFormulaName(0);
    m_wndIndicator->ClearFormula();
    m_wndIndicator->SetFormula(formula);
    FillStudyPane();
    if (m_hWnd) InvalidateClient();
    if (m_bRelatedShown && m_pRelated) XMsgSender(m_pRelated).PostRefresh();
}

void CMinView::SetFullView(bool on)
{
    CBaseView::SetFullView(on);
    const wchar_t* caption = on ? L"还原" : L"全屏";
    // 119 is the id BuildBars gave the full-screen button; its caption names what the next click
    // does.
    m_barButton->SetItemText(119, caption, caption);
}

// Divides the client from the edges inwards: the related view off the bottom, the two bars along
// the top, the study bar and time axis at the lower edge, then the optional lower pane. The price
// pane takes what is left. Each step reads rectangles set by the ones before it, so their order
// matters.
void CMinView::Layout()
{
    // The base's client rectangle too: invalidation and the view's buffer go by it.
    if (m_hWnd) GetClientRect(&m_rcClient);
    const CRect client = m_rcClient;
    const int L = client.left, T = client.top, R = client.right;
    int B = client.bottom;
    if (m_bRelatedShown) {
        // In a client 800 high the related view gets rows 600 to 799, and B becomes 600 for
        // everything placed after it.
        const int h = (B - T) / 4;
        m_rcRelated.SetRect(L, B - h, R, B);
        if (m_pRelated && m_pRelated->GetSafeHwnd()) {
            m_pRelated->MoveWindow(m_rcRelated);
            m_pRelated->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
        B -= h;
    }

    // The button bar is as wide as its measured captions plus 6 pixels each, and the period bar
    // takes the rest of the row. Without a window or font the width stays 0 and the period bar
    // spans the whole row.
    int buttonWidth = 0;
    if (CFont* font = XGetFont(kBarFont); font && m_hWnd) {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(font);
        for (const XQuickBarItem& item : m_barButton->GetItems()) buttonWidth += dc.GetTextExtent(item.caption).cx + 6;
        dc.SelectObject(old);
    }
    m_rcButtonBar.SetRect(R - buttonWidth, T, R, T + kRowHeight);
    m_barButton->SetRect(m_rcButtonBar);
    m_rcPeriodBar.SetRect(L, T, R - buttonWidth, T + kRowHeight);
    m_barPeriod->SetRect(m_rcPeriodBar);

    m_rcStudyBar.SetRect(L, B - kRowHeight, R, B);
    // Moving the bar up by one frees the pixel row just above the related view, where Draw puts
    // the dividing line.
    if (m_bRelatedShown) m_rcStudyBar.OffsetRect(0, -1);
    m_barStudy->SetRect(m_rcStudyBar);

    m_rcTime.SetRect(L, m_rcStudyBar.top - kTimeAxisHeight, R, m_rcStudyBar.top - 1);
    if (m_bAuction) {
        // With the auction shown, the axis is cut by the same widths the constructor gave the
        // price pane, so it spans only the stretch between the two auction strips.
        m_rcTime.left += kAuctionLeftWidth;
        m_rcTime.right -= kAuctionRightWidth;
    }
    m_wndTime->SetRect(m_rcTime);

    // Both are hidden before the choice, so that a change of study kind does not leave the former
    // pane on show.
    m_wndIndicator->Show(false);
    m_wndStat->Show(false);
    XWindow* sub = nullptr;
    if (m_nStudyKind == kIndicator) sub = m_wndIndicator.get();
    if (m_nStudyKind == kVolumeRatio || m_nStudyKind == kBidAsk || m_nStudyKind == kLongShort ||
        m_nStudyKind == kAdvanceDecline)
        sub = m_wndStat.get();
    if (sub) {
        const int bottom = m_rcTime.top - 1;
        // A quarter of the height from the client's top, bar row included, down to the time axis.
        // With T at 0 and bottom at 560 the pane starts at 420, and the price pane then ends at
        // 419.
        const int top = bottom - static_cast<int>((bottom - T) * 0.25);
        m_rcSub.SetRect(L, top, R, bottom);
        sub->SetRect(m_rcSub);
        sub->Show(true);
        sub->Invalidate();
    } else {
        // Without a lower pane its rectangle stands in for the time axis, so the price pane below
        // can end above m_rcSub in either case.
        m_rcSub = m_rcTime;
    }

    m_rcPrice.SetRect(L, T + kRowHeight, R, m_rcSub.top - 1);
    m_wndMin->SetRect(m_rcPrice);
    // The inner layout comes after SetRect because it has to work from the new rectangle.
    m_wndMin->Layout();
    m_wndMin->Invalidate();
    for (XWindow* pane : std::initializer_list<XWindow*>{m_barButton.get(), m_barPeriod.get(), m_barStudy.get(),
                                                         m_wndTime.get()})
        pane->Invalidate();
    if (m_hWnd) InvalidateClient();
}

void CMinView::Draw(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(client, XGetColor(1));
    // In a client this narrow only the background is painted.
    if (client.Width() <= 10) return;
    m_wndMin->Draw(dc);
    // The lower panes are drawn only while visible, since a hidden one may still hold the
    // rectangle of an earlier layout.
    if (m_wndIndicator->IsVisible()) m_wndIndicator->Draw(dc);
    if (m_wndStat->IsVisible()) m_wndStat->Draw(dc);
    m_barStudy->Draw(dc);
    m_barPeriod->Draw(dc);
    m_barButton->Draw(dc);
    m_wndTime->Draw(dc);
    if (m_bRelatedShown) {
        CPen pen(PS_SOLID, 1, XGetColor(22));
        CPen* old = dc->SelectObject(&pen);
        const int y = m_rcRelated.top - 1;
        dc->MoveTo(client.left, y);
        dc->LineTo(client.right, y);
        // The old pen goes back before the local one is destroyed, as GDI must not delete an
        // object still selected into a device context.
        dc->SelectObject(old);
    }
}
