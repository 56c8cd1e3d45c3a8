/*
 * Starts back-test runs and turns their results into a chart, a panel of figures and a sheet of
 * fills. OpenSetting hands the dialog's settings to m_run, and the run's finished handler then
 * takes a copy of those settings, rebinds the chart and resizes the sheet. The panel and the sheet
 * keep no results of their own: SummaryEntries and GetCell read m_run whenever something is drawn.
 * RecalcLayout gives the right column a fixed width and the chart whatever is left.
 */
#include "app/backtest/review_view/study_review_view.h"

#include "app/backtest/bar_cell_format.h"
#include "app/backtest/dialogs/study_review_dlg.h"
#include "app/backtest/equity_drawdown.h"
#include "app/backtest/review_view/study_review_ta_view.h"
#include "app/backtest/sim_trade_api.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/pages/view_manager.h"
#include "base/common/text_codec.h"
#include "data/xstudy_review_tadata.h"
#include "dmc/QuoApi.h"

#include <boost/make_shared.hpp>
#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CStudyReviewView, CBaseView)

void RegisterStudyReviewViews()
{
    boost::serialization::singleton<CViewManager>::get_mutable_instance().RegisterViewClass(
        41, RUNTIME_CLASS(CStudyReviewView));
}

namespace {
constexpr DWORD kSheetFlags = 0x1458;
// The two font numbers are indices for XGetFont, not point sizes.
constexpr int kSheetFont = 20, kSheetRowHeight = 24, kSummaryFont = 3;
// These are indices for XGetColor, not colour values, and SummaryEntry::colour carries the same
// kind of index.
constexpr int kBackColour = 1, kFrameColour = 4, kLabelColour = 9, kValueColour = 11;
constexpr int kBuyColour = 12, kSellColour = 13;
constexpr int kButtonHeight = 24;

// Cell ids of the trade sheet's columns.
enum : DWORD { kCellNumber = 19, kCellDate = 20, kCellType = 21, kCellPrice = 22, kCellQty = 6, kCellAmount = 23, kCellFee = 24 };

// One column of the trade sheet. InitColumns stores `cell` as the column's parameter and GetCell
// receives it back as `param`, so the columns can change places in the table without a change to
// the switch there.
struct Column {
    const wchar_t* title;
    DWORD cell;
    WORD format;
    int width;
};
constexpr Column kColumns[] = {
    {L"序号", kCellNumber, 1, 40},   {L"日期", kCellDate, 2, 100},    {L"交易类型", kCellType, 2, 80},
    {L"成交价格", kCellPrice, 1, 80}, {L"成交数量", kCellQty, 1, 80}, {L"成交金额", kCellAmount, 1, 100},
    {L"税费", kCellFee, 1, 80},
};

CString wide(const std::string& gbk) { return CString(qen::text::gbk_to_wide(gbk).c_str()); }

// Zero takes the buy colour; only a value below zero takes the sell colour.
int sign_colour(double value) { return value < 0 ? kSellColour : kBuyColour; }

// A stock sell is named by its reason: 1 is a stop loss, 2 a take profit, and any other value a
// plain sell. The other order types take their names from SimTradeApi.
CString trade_type_text(const SimFill& fill)
{
    if (fill.type == kOrderBuy) return L"买入";
    if (fill.type == kOrderSell) return fill.reason == 1 ? L"止损" : fill.reason == 2 ? L"止盈" : L"卖出";
    return SimTradeApi::OrderTypeName(fill.type);
}

// Opening a short counts as a buy here, so for futures the sheet's colours tell openings from
// closings, not long from short.
bool is_buy_side(uint8_t type) { return type == kOrderBuy || type == kOrderOpenLong || type == kOrderOpenShort; }
}  // namespace

CStudyReviewView::CStudyReviewView()
{
    m_run.SetFinishedHandler([this] { OnRunFinished(); });
}

CStudyReviewView::~CStudyReviewView() = default;

// ---- creation ----

int CStudyReviewView::OnCreate(LPCREATESTRUCT cs)
{
    // Each failed step returns -1, which makes the creation of the window fail.
    if (CBaseView::OnCreate(cs) == -1) return -1;
    // This comes before CreateChart because the pane's constructor already sets its formulas by
    // name.
    XStudyReviewRun::RegisterStudies();
    if (!CreateSheet()) return -1;
    CreateButtons();
    if (!CreateChart()) return -1;
    return 0;
}

bool CStudyReviewView::CreateSheet()
{
    // The rectangle is only a starting size; RecalcLayout moves the sheet to m_rcSheet.
    if (!m_sheet.Create(WS_CHILD | WS_VISIBLE, kSheetFlags, CRect(0, 0, 610, 310), this, kSheetId)) return false;
    // Without the font the sheet keeps its own fonts and row height.
    if (CFont* font = XGetFont(kSheetFont)) {
        m_sheet.SetHeaderTextFont(font);
        m_sheet.SetTextFont(font);
        m_sheet.SetItemDefaultHeight(kSheetRowHeight);
    }
    // The sheet gets only a row count from SyncSheetRows and takes the contents of its cells from
    // this view's GetCell.
    m_sheet.SetDelegate(this);
    ApplySheetColours();
    InitColumns();
    return true;
}

void CStudyReviewView::CreateButtons()
{
    const CRect none(0, 0, 1, 1);
    m_buttons[0].Init(this, none, kOpenSetting, L"重新评测");
    m_buttons[1].Init(this, none, kExportResult, L"导出结果");
    // The pointers stay valid for the view's lifetime, since the elements of a std::array member
    // do not move.
    m_mousePanes = {&m_buttons[0], &m_buttons[1]};
    ApplyButtonColours();
}

bool CStudyReviewView::CreateChart()
{
    auto* pane = static_cast<CStudyReviewTAView*>(RUNTIME_CLASS(CStudyReviewTAView)->CreateObject());
    if (!pane) return false;
    if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(), this, 0)) {
        delete pane;
        return false;
    }
    // m_pane is set only after the window exists, so the null checks elsewhere cover a view
    // without a chart.
    m_pane = pane;
    m_pane->SetOwnerFrame(GetOwnerFrame());
    m_pane->SetTitle(L"CStudyReviewTAView");
    m_pane->OnInitialUpdate();
    return true;
}

void CStudyReviewView::ApplySheetColours()
{
    m_sheet.SetTextColor(XGetColor(11));
    m_sheet.SetHeaderTextColor(XGetColor(10));
    m_sheet.SetHeaderBkColor(XGetColor(1));
    m_sheet.SetBkColor(XGetColor(1));
    // The selected row has the same background as the others, so a selection does not stand out by
    // its background.
    m_sheet.SetSelectedBkColor(XGetColor(1));
}

void CStudyReviewView::ApplyButtonColours()
{
    for (XButton& b : m_buttons) b.ApplyColors();
}

void CStudyReviewView::InitColumns()
{
    m_sheet.DeleteAllColumns(FALSE);
    for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
        const Column& col = kColumns[c];
        m_sheet.InsertColumn(c, col.title, 0, col.format, col.width);
        m_sheet.SetColumnParam(c, col.cell);
    }
    // These styles go by position, not by cell id: they stay with the first two columns if
    // kColumns is reordered.
    m_sheet.SetColumnStyle(0, 1);
    m_sheet.SetColumnStyle(1, 1);
}

// ---- layout and drawing ----

void CStudyReviewView::RecalcLayout()
{
    if (m_hWnd) GetClientRect(&m_rcClient);
    const CRect& c = m_rcClient;
    // For a client area of 1200 by 800 the chart spans x 0 to 780 and the right column 781 to
    // 1200; there the panel spans y 0 to 180, the strip 181 to 217 and the sheet 218 to 800. Right
    // and bottom edges are exclusive, so pixel column 780 and row 217 stay free for the lines of
    // DrawFrame.
    m_rcChart = CRect(c.left, c.top, c.right - kRightWidth, c.bottom);
    m_rcPanel = CRect(c.right - kRightWidth + 1, c.top, c.right, c.top + kPanelHeight);
    m_rcStrip = CRect(c.right - kRightWidth + 1, c.top + kPanelHeight + 1, c.right, c.top + kStripBottom);
    m_rcSheet = CRect(c.right - kRightWidth + 1, c.top + kStripBottom + 1, c.right, c.bottom);
    if (m_sheet.GetSafeHwnd()) m_sheet.MoveWindow(&m_rcSheet);
    if (m_pane && m_pane->GetSafeHwnd()) m_pane->MoveWindow(&m_rcChart);
    LayoutButtons();
    InvalidateClient();
}

void CStudyReviewView::LayoutButtons()
{
    // The strip is 36 pixels high, so a 24 pixel button starts 6 below its top. With the right
    // edge at 1200 the buttons span 1040 to 1110 and 1120 to 1190.
    const int top = m_rcStrip.top + (m_rcStrip.Height() - kButtonHeight) / 2;
    const int right = m_rcClient.right;
    m_buttons[0].SetButtonRect(CRect(right - 160, top, right - 90, top + kButtonHeight));
    m_buttons[1].SetButtonRect(CRect(right - 80, top, right - 10, top + kButtonHeight));
}

void CStudyReviewView::DrawContent(CDC* dc)
{
    const int saved = dc->SaveDC();
    // The fill covers the whole client area and so has to come before everything else drawn here.
    // The chart and the sheet are child windows and paint themselves.
    dc->FillSolidRect(&m_rcClient, XGetColor(kBackColour));
    DrawSummary(dc);
    for (XButton& b : m_buttons) b.Draw(dc);
    DrawFrame(dc);
    dc->RestoreDC(saved);
}

void CStudyReviewView::DrawFrame(CDC* dc)
{
    CPen pen(PS_SOLID, 1, XGetColor(kFrameColour));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(HOLLOW_BRUSH));
    const CRect& c = m_rcClient;
    const int x = c.right - kRightWidth;
    dc->MoveTo(x, c.top);
    dc->LineTo(x, c.bottom);
    dc->MoveTo(c.left, c.bottom);
    dc->LineTo(x, c.bottom);
    dc->MoveTo(x + 1, c.top + kStripBottom);
    dc->LineTo(c.right, c.top + kStripBottom);
    // The pen is a local object and must leave the device context before its destructor deletes
    // it.
    dc->SelectObject(oldPen);
    if (oldBrush) dc->SelectObject(oldBrush);
}

std::vector<CStudyReviewView::SummaryEntry> CStudyReviewView::SummaryEntries() const
{
    std::vector<SummaryEntry> out;
    if (!m_hasShownRun) return out;
    const ReviewResult& r = m_run.GetResult();
    const boost::shared_ptr<XStudyReviewTAData>& data = m_run.GetData();
    const XBarCellFormat format(data.get());
    const StudyReviewSetting& s = m_shownSetting;
    // The counts of days, buys and sells go through this formatter too.
    auto amount = [&](double v) {
        CString t;
        format.FormatAmount(v, t);
        return t;
    };
    auto percent = [&](double v) {
        CString t;
        format.FormatPercent(v, t);
        return t;
    };
    // The first and the last bar shown, the dates replaced by those of the range when set.
    auto bar_time = [&](int pos, const qen::xdate& replacement) {
        CString t;
        // Without bars both callers pass -1, and the two date entries stay blank.
        if (pos < 0) return t;
        qen::xdatetime when = data->GetHisDatetime(static_cast<unsigned>(pos));
        // Only the date changes and the bar's time of day stays: a first bar of 4 March 10:30 with
        // a range from 1 March becomes 1 March 10:30.
        if (!replacement.isempty()) when.set_date(replacement);
        format.FormatBarTime(when, t);
        return t;
    };
    const SimFund& fund = r.fund;
    // DrawSummary places the entries by index, two to a row, so the order here is the layout. The
    // blank second entry keeps the right half of the first row free; dropping it would shift every
    // later pair.
    out = {
        {L"评测指标", wide(r.name), kValueColour},
        {L"", L"", kValueColour},
        {L"评测产品", wide(QuoApi::GetSymbolName(data->m_symbol)), kValueColour},
        {L"测试天数", amount(data->AllDataCount()), kValueColour},
        {L"开始日期", bar_time(data->GetSize() > 0 ? 0 : -1, s.startDate), kValueColour},
        {L"结束日期", bar_time(data->GetSize() - 1, s.endDate), kValueColour},
        {L"初始资金", amount(s.initialCapital), kValueColour},
        {L"资金余额", amount(fund.cash), kValueColour},
        {L"股票市值", amount(fund.marketValue), kValueColour},
        {L"总资产", amount(fund.totalAssets), kValueColour},
        {L"总盈亏", amount(fund.profit), sign_colour(fund.profit)},
        {L"盈亏比例", percent(fund.profitRatio), sign_colour(fund.profitRatio)},
        {L"买入次数", amount(m_run.GetBuyCount()), kValueColour},
        {L"卖出次数", amount(m_run.GetSellCount()), kValueColour},
        {L"成功率", percent(r.successRate), kValueColour},
        // The largest fall of the equity from a peak, not the worst single trade's loss.
        {L"最大回撤", percent(m_shownDrawdown), kValueColour},
    };
    return out;
}

void CStudyReviewView::DrawSummary(CDC* dc)
{
    const std::vector<SummaryEntry> entries = SummaryEntries();
    if (entries.empty()) return;
    CFont* oldFont = nullptr;
    if (CFont* font = XGetFont(kSummaryFont)) oldFont = dc->SelectObject(font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // The panel is 180 by 419 pixels, which gives rows of 22 and halves of 209. Entry 5 lands in
    // row 2 on the right, 44 below the panel's top. Label and value share one cell of 191 pixels,
    // the label aligned left and the value right.
    const int h = m_rcPanel.Height() / 8;
    const int w = m_rcPanel.Width() / 2;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const int left = i % 2 == 0 ? m_rcPanel.left + 6 : m_rcPanel.left + w;
        const int top = m_rcPanel.top + (i / 2) * h;
        CRect cell(left, top, left + w - 18, top + h);
        dc->SetTextColor(XGetColor(kLabelColour));
        dc->DrawText(entries[static_cast<size_t>(i)].label, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        dc->SetTextColor(XGetColor(entries[static_cast<size_t>(i)].colour));
        dc->DrawText(entries[static_cast<size_t>(i)].value, &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    dc->SetBkMode(oldMode);
    if (oldFont) dc->SelectObject(oldFont);
}

void CStudyReviewView::Redraw()
{
    // The sheet and the buttons hold colours set earlier and need them applied again, while the
    // panel and the frame look theirs up at each paint.
    ApplySheetColours();
    ApplyButtonColours();
    if (m_sheet.GetSafeHwnd()) m_sheet.Invalidate(FALSE);
    InvalidateClient();
    if (m_pane) m_pane->Redraw();
}

// ---- activation, messages, commands ----

void CStudyReviewView::Activate()
{
    CBaseView::Activate();
    if (!m_run.HasStudy()) OpenSetting();
}

void CStudyReviewView::Deactivate()
{
    if (m_pane) m_pane->Deactivate();
    CBaseView::Deactivate();
}

void CStudyReviewView::ShowFormula(const std::string& name, int window)
{
    if (m_pane) m_pane->ShowFormula(name, window);
}

void CStudyReviewView::OnFormulaChanged(const std::string& name)
{
    if (m_pane) m_pane->OnFormulaChanged(name);
}

int CStudyReviewView::OnCommands6801(UINT id)
{
    switch (id) {
        case kOpenSetting: OpenSetting(); return 1;
        case kExportResult: ExportResult(); return 1;
        default: return 0;
    }
}

void CStudyReviewView::OpenSetting()
{
    CStudyReviewDlg dlg(this);
    dlg.SetOwnerFrame(GetOwnerFrame());
    // The dialog edits a copy, so cancelling leaves the run's settings as they were. After OK they
    // are saved before the run starts and are kept even if it fails. The results reach the view
    // through OnRunFinished, not through a return value here.
    dlg.m_setting = m_run.Setting();
    if (dlg.DoModal() != IDOK) return;
    m_run.Setting() = dlg.m_setting;
    m_run.SaveSetting();
    m_run.RunReview(this);
}

void CStudyReviewView::ExportResult() { m_run.ExportResult(this); }

void CStudyReviewView::OnRunFinished()
{
    // This copy has to come first, because ShowChartData reads the start and end dates from it.
    m_shownSetting = m_run.Setting();
    m_hasShownRun = true;
    // The drawdown is worked out once per run and kept, since SummaryEntries is called again at
    // every paint.
    m_shownDrawdown = LargestDrawdownOfProfitCurve(m_run.GetEquityCurve());
    ShowChartData();
    SyncSheetRows();
    InvalidateClient();
}

void CStudyReviewView::ShowChartData()
{
    if (!m_pane) return;
    const boost::shared_ptr<XStudyReviewTAData>& replay = m_run.GetData();
    const StudyReviewSetting& s = m_shownSetting;
    // With either date missing, the replay's own object is shared with the pane and nothing is
    // copied.
    if (s.startDate.isempty() || s.endDate.isempty()) {
        m_shownData = replay;
    } else {
        // The warm-up bars before the start date are left out, with their part of the curve
        // and of the marks.
        auto part = boost::make_shared<XTAData>();
        // Only the start date is passed, so the end date does not cut the shown part here.
        part->CopyDataWithDate(*replay, s.startDate);
        m_shownData = part;
    }
    m_pane->SetData(m_shownData);
    if (m_pane->GetSafeHwnd()) {
        m_pane->Invalidate(FALSE);
        m_pane->SetFocus();
    }
}

void CStudyReviewView::SyncSheetRows()
{
    const int fills = static_cast<int>(m_run.GetFills().size());
    m_sheet.SetItemCount(fills);
    // Scrolling to the top and dropping the selection clear away positions left from an earlier,
    // perhaps longer list. With no fills, no row is selected afterwards.
    if (m_sheet.GetSafeHwnd()) m_sheet.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    m_sheet.UnSelectItem();
    if (fills > 0) m_sheet.SelectItem(0);
    if (m_sheet.GetSafeHwnd()) m_sheet.Invalidate(FALSE);
}

bool CStudyReviewView::GetCell(UINT, int row, int column, DWORD param, VRSheetCell* cell)
{
    const std::vector<SimFill>& fills = m_run.GetFills();
    // A null cell or a row outside the fills returns false with nothing written.
    if (!cell || row < 0 || row >= static_cast<int>(fills.size())) return false;
    cell->textColor = static_cast<int>(XGetColor(kLabelColour));
    cell->background = -1;
    // Column -1 gets the default colours and an empty text, whatever `param` holds.
    if (column == -1) {
        cell->text = CString();
        return true;
    }
    const SimFill& fill = fills[static_cast<size_t>(row)];
    CString& text = cell->text;
    // An id not listed here still returns true and leaves the text as the caller passed it.
    switch (param) {
        case kCellNumber: text.Format(L"%d", row + 1); break;
        case kCellDate: {
            const qen::xdate& d = fill.time.get_date();
            text.Format(L"%04d/%02d/%02d", d.get_year(), d.get_month(), d.get_day());
            break;
        }
        case kCellType:
            text = trade_type_text(fill);
            // This replaces the label colour set above, so the type is the one column coloured by
            // side.
            cell->textColor = static_cast<int>(XGetColor(is_buy_side(fill.type) ? kBuyColour : kSellColour));
            break;
        case kCellPrice: XBarCellFormat(m_run.GetData().get()).FormatPrice(fill.price, text); break;
        // The quantity is an unsigned 32-bit count.
        case kCellQty: text.Format(L"%u", fill.quantity); break;
        case kCellAmount: text.Format(L"%.2f", fill.amount); break;
        case kCellFee: text.Format(L"%.2f", fill.fee); break;
        default: break;
    }
    return true;
}

// ---- mouse ----

bool CStudyReviewView::ForwardMouse(int (XButton::*handler)(UINT, int, int), UINT flags, CPoint point)
{
    bool redraw = false;
    // The handler stands to the left of the || so that every button gets the event. The other way
    // round, the short circuit would skip the second button once the first had asked for a redraw,
    // and it could miss the mouse leaving it.
    for (XButton* b : m_mousePanes) redraw = ((b->*handler)(flags, point.x, point.y) != 0) || redraw;
    // Both buttons lie inside the strip, so the rest of the view need not be repainted.
    if (redraw) InvalidateRect(m_rcStrip);
    return redraw;
}

void CStudyReviewView::OnLButtonDown(UINT flags, CPoint point)
{
    ForwardMouse(&XButton::OnLButtonDown, flags, point);
    CBaseView::OnLButtonDown(flags, point);
}

void CStudyReviewView::OnLButtonUp(UINT flags, CPoint point)
{
    ForwardMouse(&XButton::OnLButtonUp, flags, point);
    CBaseView::OnLButtonUp(flags, point);
}

void CStudyReviewView::OnMouseMove(UINT flags, CPoint point)
{
    ForwardMouse(&XButton::OnMouseMove, flags, point);
    CBaseView::OnMouseMove(flags, point);
}
