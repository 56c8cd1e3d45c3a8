/*
 * Runs the training panel inside a CDrillTAView: it lays out and paints the bands, passes mouse
 * events to the buttons, and turns their commands into steps of the training. StartTraining picks
 * a symbol, installs a fresh trading engine behind SimTradeApi and starts the view; NextDay then
 * reveals one bar at a time and passes date and price on to the engine. Painting asks the engine
 * for the funds and positions anew, so a handler that changes something has only to call Redraw.
 * m_started and m_autoPlay decide which buttons work.
 */
#include "app/backtest/drill/drill_ctrl_view.h"

#include "app/backtest/bar_cell_format.h"
#include "app/backtest/drill/drill_init_dlg.h"
#include "app/backtest/drill/drill_ta_view.h"
#include "app/backtest/drill/drill_trade_detail.h"
#include "app/backtest/drill/drill_trade_dlg.h"
#include "app/backtest/drill_tadata.h"
#include "app/backtest/sim_trade_api.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"
#include "app/shell/symbol_manager.h"
#include "base/clock.h"
#include "base/common/xstr.h"
#include "data/no_value.h"
#include "dmc/QuoApi.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kTitleHeight = 24;
constexpr int kTextFont = 5;
// Colour slots: background, frame, labels, values, and the signs of profits.
constexpr int kBackColor = 1, kFrameColor = 22, kLabelColor = 9, kValueColor = 11, kUpColor = 12, kDownColor = 13;

// The orders are places counted from 1 and separate for the two layouts: the detail button is
// sixth for stocks and fourth for futures.
struct ButtonSpec {
    int id;
    const wchar_t* caption;
    int stockOrder;    // 0: not shown
    int futuresOrder;  // 0: not shown
};

// An entry's index here is also its button's index in m_buttons. Orders must stay within 1 to 8,
// because LayoutButtons uses order - 1 as an index into eight slots.
constexpr ButtonSpec kButtonSpecs[CDrillCtrlView::kButtons] = {
    {CDrillCtrlView::kStart, L"开始训练", 1, 1},      {CDrillCtrlView::kNextDay, L"下一天", 2, 2},
    {CDrillCtrlView::kAutoPlay, L"自动播放", 3, 3},   {CDrillCtrlView::kBuy, L"买入", 4, 0},
    {CDrillCtrlView::kSell, L"卖出", 5, 0},           {CDrillCtrlView::kDetail, L"交易明细", 6, 4},
    {CDrillCtrlView::kOpenLong, L"多头开仓", 0, 5},   {CDrillCtrlView::kCloseLong, L"多头平仓", 0, 6},
    {CDrillCtrlView::kOpenShort, L"空头开仓", 0, 7},  {CDrillCtrlView::kCloseShort, L"空头平仓", 0, 8},
};

const std::vector<uint8_t> kStockMarkets{1, 2};
// Must list the same markets as IsFuturesMarket accepts. A market missing there would be drawn at
// random here but then traded with the stock engine and buttons.
const std::vector<uint8_t> kFuturesMarkets{5, 6, 7, 8, 9, 11};

// Zero counts as a gain and takes the up colour.
int SignColor(double value) { return value < 0 ? kDownColor : kUpColor; }

// A label on the left of the cell and its value right-aligned.
void DrawCell(CDC* dc, const CRect& cell, const CString& label, const CString& value, int valueColor) {
    CRect r(cell);
    r.DeflateRect(4, 0);
    if (!label.IsEmpty()) {
        dc->SetTextColor(XGetColor(kLabelColor));
        dc->DrawText(label, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    if (!value.IsEmpty()) {
        dc->SetTextColor(XGetColor(valueColor));
        dc->DrawText(value, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
}

// Cell i of a band of two cells a row, rows of `height` from the band's top.
CRect GridCell(const CRect& band, int i, int height) {
    // With an odd width the right cell gets the spare pixel. In a band from 0 to 301, cell 3 is
    // the right one of the second row, from 150 to 301.
    const int middle = band.left + band.Width() / 2;
    const int top = band.top + (i / 2) * height;
    return i % 2 == 0 ? CRect(band.left, top, middle, top + height) : CRect(middle, top, band.right, top + height);
}

}  // namespace

// The buttons start with empty rectangles because the panel's place is not known yet; SetRect lays
// them out again once it is.
CDrillCtrlView::CDrillCtrlView(CDrillTAView* view) : m_view(view) {
    for (int i = 0; i < kButtons; ++i) {
        m_buttons[static_cast<size_t>(i)] = std::make_unique<XButton>(view);
        m_buttons[static_cast<size_t>(i)]->Init(view, CRect(), kButtonSpecs[i].id, kButtonSpecs[i].caption);
    }
    LayoutButtons(false);
    UpdateButtonStates();
}

CDrillCtrlView::~CDrillCtrlView() = default;

bool CDrillCtrlView::IsFuturesMarket(uint8_t market) {
    return (market >= 5 && market <= 9) || market == 11;
}

// Gives null for a command no button has. UpdateButtonStates uses the result unchecked, so kStart
// and kAutoPlay must stay in the table.
XButton* CDrillCtrlView::GetButton(int command) {
    for (auto& b : m_buttons)
        if (b->GetCommandId() == command) return b.get();
    return nullptr;
}

void CDrillCtrlView::ApplyColors() {
    // The texts' colours are taken at construction: new buttons in the new colours.
    for (int i = 0; i < kButtons; ++i) {
        auto& b = m_buttons[static_cast<size_t>(i)];
        auto fresh = std::make_unique<XButton>(m_view);
        // Rectangle, caption, enabled state and visibility come from the old button, not from the
        // table, since a running training may have changed them: the play button may read "暂停"
        // just now.
        fresh->Init(m_view, *b->GetRect(), b->GetCommandId(), b->GetCaption());
        fresh->SetEnabled(b->IsEnabled());
        fresh->Show(b->IsVisible());
        // m_shown holds plain pointers to the buttons. They are redirected before the move below
        // destroys the old button, or painting and mouse handling would use a dead one.
        for (XButton*& shown : m_shown)
            if (shown == b.get()) shown = fresh.get();
        b = std::move(fresh);
    }
}

void CDrillCtrlView::OnCommand(UINT id) {
    switch (id) {
        case kStart: StartTraining(); break;
        case kNextDay: NextDay(); break;
        case kAutoPlay: ToggleAutoPlay(); break;
        case kBuy: OpenTradeDialog(kOrderBuy); break;
        case kSell: OpenTradeDialog(kOrderSell); break;
        case kDetail: OpenDetail(); break;
        case kOpenLong: OpenTradeDialog(kOrderOpenLong); break;
        case kCloseLong: OpenTradeDialog(kOrderCloseLong); break;
        case kOpenShort: OpenTradeDialog(kOrderOpenShort); break;
        case kCloseShort: OpenTradeDialog(kOrderCloseShort); break;
        default: break;
    }
}

void CDrillCtrlView::SetRect(const RECT& rect) {
    m_rect = rect;
    // The four bands are stacked, each starting at the bottom of the one above, so they must be
    // set in this order. The button layout comes last because it reads m_buttonBand.
    m_titleBand.SetRect(m_rect.left, m_rect.top, m_rect.right, m_rect.top + kTitleBand);
    m_accountBand.SetRect(m_rect.left, m_titleBand.bottom, m_rect.right, m_titleBand.bottom + kAccountBand);
    m_buttonBand.SetRect(m_rect.left, m_accountBand.bottom, m_rect.right, m_accountBand.bottom + kButtonBand);
    m_positionBand.SetRect(m_rect.left, m_buttonBand.bottom, m_rect.right, m_buttonBand.bottom + kPositionBand);
    // Until a training has started, the stock layout is shown whatever m_symbol holds.
    LayoutButtons(m_started && IsFuturesMarket(m_symbol.market));
}

void CDrillCtrlView::LayoutButtons(bool futures) {
    // Each button is put in the slot of its order, so the screen order does not depend on the
    // table's order. Slots left empty are removed below.
    m_shown.assign(8, nullptr);
    for (int i = 0; i < kButtons; ++i) {
        const int order = futures ? kButtonSpecs[i].futuresOrder : kButtonSpecs[i].stockOrder;
        XButton* b = m_buttons[static_cast<size_t>(i)].get();
        b->Show(order > 0);
        if (order > 0) m_shown[static_cast<size_t>(order - 1)] = b;
    }
    std::erase(m_shown, nullptr);
    // Two rows, the first taking the extra button when the number is odd: 6 buttons give 3 a row,
    // 8 give 4, and 7 would give 4 and 3.
    const int perRow = static_cast<int>(m_shown.size() + 1) / 2;
    // Centres the two rows, with the gap between them, within the height of the band.
    const int top = m_buttonBand.top + (kButtonBand - (2 * kButtonHeight + kButtonGap)) / 2;
    // A panel too narrow for a row of full-width buttons narrows them: a button beyond the
    // panel's edge could not be clicked (on a 1000-pixel view the third one already stood out).
    const int room = (m_rect.Width() - (perRow + 1) * kButtonGap) / std::max(perRow, 1);
    // The lower limit of 1 matters when the panel has no width yet: the room is then negative and
    // the rectangles would be turned inside out.
    const int width = std::clamp(room, 1, static_cast<int>(kButtonWidth));
    for (int i = 0; i < static_cast<int>(m_shown.size()); ++i) {
        const int x = m_rect.left + kButtonGap + (i % perRow) * (width + kButtonGap);
        const int y = top + (i / perRow) * (kButtonHeight + kButtonGap);
        m_shown[static_cast<size_t>(i)]->SetButtonRect(CRect(x, y, x + width, y + kButtonHeight));
    }
}

// Before a training only the start button works. During one all of them do, except while it plays
// by itself: then only the pause button is left, so no restart, step or trade dialog can be begun
// from a button in between.
void CDrillCtrlView::UpdateButtonStates() {
    XButton* play = GetButton(kAutoPlay);
    play->SetCaption(m_autoPlay ? L"暂停" : L"自动播放");
    play->SetEnabled(m_started);
    XButton* start = GetButton(kStart);
    start->SetCaption(m_started ? L"重新开始" : L"开始训练");
    start->SetEnabled(!m_autoPlay);
    for (auto& b : m_buttons)
        if (b.get() != play && b.get() != start) b->SetEnabled(m_started && !m_autoPlay);
}

// Returns an empty symbol when the markets list nothing or when no symbol has at least `count`
// bars stored locally. The caller tells this by the empty code.
symbol_info CDrillCtrlView::PickRandomSymbol(const std::vector<uint8_t>& markets, int count) const {
    std::vector<symbol_info> all;
    for (uint8_t market : markets) {
        std::vector<symbol_info> some;
        QuoApi::GetMarketSymbolInfoVector(some, market, 15);
        all.insert(all.end(), some.begin(), some.end());
    }
    // Also keeps the remainder below from dividing by zero.
    if (all.empty()) return symbol_info{};
    // A static initialiser runs once per process, so both generators are seeded at the first draw
    // and later draws continue the sequence.
    static const bool seeded = [] {
        std::srand(static_cast<unsigned>(qen::clock::wall_seconds()));
        XDrillTAData::Seed(static_cast<uint32_t>(qen::clock::wall_seconds()));
        return true;
    }();
    (void)seeded;
    const size_t start = static_cast<size_t>(std::rand()) % all.size();
    // Walks once round the list from a random place and takes the first symbol with enough bars.
    // With 10 symbols and a start of 7 the order is 7, 8, 9, 0 and on to 6, so a suitable symbol
    // is found if there is one.
    for (size_t k = 0; k < all.size(); ++k) {
        const symbol_info& s = all[(start + k) % all.size()];
        if (m_view->GetLocalBarCount(s) >= count) return s;
    }
    return symbol_info{};
}

void CDrillCtrlView::StartTraining() {
    CDrillInitDlg dlg(m_view);
    if (dlg.DoModal() != IDOK) return;

    symbol_info symbol;
    switch (dlg.m_nRange) {
        case CDrillInitDlg::kRangeStocks: symbol = PickRandomSymbol(kStockMarkets, dlg.m_nBarCount); break;
        case CDrillInitDlg::kRangeFutures: symbol = PickRandomSymbol(kFuturesMarkets, dlg.m_nBarCount); break;
        default:
            symbol = boost::serialization::singleton<CSymbolManager>::get_mutable_instance().GetCurrentSymbol(0);
            // A current symbol without history would start a run over no bars.
            if (!symbol.code.empty() && m_view->GetLocalBarCount(symbol) <= 0) symbol = symbol_info{};
            break;
    }
    // Catches all three choices: a random draw without a result, no current symbol, and a current
    // symbol just emptied for lack of bars.
    if (symbol.code.empty()) {
        AfxMessageBox(L"没有可用股票， 请先下载历史数据");
        return;
    }

    const bool futures = IsFuturesMarket(symbol.market);
    // The engine first: a run whose account cannot be opened does not start, and the run shown
    // before stays as it was.
    if (!InitTrading(futures, dlg.m_fFeeRate / 1000, dlg.m_nCapital * 10000.0)) return;

    m_hideCode = dlg.m_bHideName != 0;
    m_symbol = symbol;
    // Stays empty unless the user chose to start from a date.
    qen::xdate first;
    if (dlg.m_nTimeMode == CDrillInitDlg::kTimeFromDate) {
        qen::xdatetime start;
        start.set_datetime(dlg.m_tStart);
        first = start.get_date();
    }
    m_view->StartDrill(symbol, m_hideCode, dlg.m_nBarCount, first, qen::xdate());

    // Has to be set before the next two calls: the button states depend on it, and so does any
    // later layout by SetRect.
    m_started = true;
    UpdateButtonStates();
    LayoutButtons(futures);

    // The date comes from the view, so this must follow StartDrill. As in NextDay, the engine is
    // settled, then gets the date, then the quote.
    const qen::xdate shown = m_view->GetShownDate();
    SimTradeApi::Settle();
    SimTradeApi::SetDate(shown);
    FeedQuote();
    Redraw();
}

bool CDrillCtrlView::InitTrading(bool futures, float feeRate, double capital) {
    // Set up aside and put in place only when whole: the shown run's book is not emptied by a
    // set-up that fails.
    auto engine = std::make_unique<XSimTrade>();
    // The engine's calls return 0 for success. On any failure the unique_ptr drops the half-built
    // engine on return.
    if (engine->Init(futures ? 1 : 0) != 0) {
        AfxMessageBox(L"初始化交易失败");
        return false;
    }
    SimAccount account;
    account.feeRate = feeRate;
    if (engine->OpenAccount(account) != 0) {
        AfxMessageBox(L"开户失败");
        return false;
    }
    if (engine->Transfer(account.id, 1, capital) != 0) {
        AfxMessageBox(L"存保证金失败");
        return false;
    }
    // Ownership passes to SimTradeApi here. The members change only after this, so they keep
    // describing the account of the engine in use.
    SimTradeApi::Install(std::move(engine));
    m_account = account.id;
    m_feeRate = feeRate;
    m_capital = capital;
    return true;
}

void CDrillCtrlView::FeedQuote() {
    XDrillTAData* data = m_view->GetDrillData();
    const int size = data->GetSize();
    // Without a bar the index size - 1 below would wrap to a huge unsigned number.
    if (size < 1) return;
    SimQuote quote;
    quote.market = m_symbol.market;
    quote.code = m_symbol.code;
    quote.name = data->m_csName;
    quote.time = data->GetHisDatetime(static_cast<unsigned>(size - 1));
    // Item 105 of the last bar is also what DrawTitle shows as "现价", so the engine gets the price
    // the user sees.
    quote.close = data->GetHisData(static_cast<unsigned>(size - 1), 105);
    // A bar without a price sends no quote, so the engine is not given the no-value mark as a
    // price.
    if (is_no_value(quote.close)) return;
    SimTradeApi::UpdateQuote(quote);
}

// The panel and the view each keep a flag for playing, and both must change together.
void CDrillCtrlView::StopAutoPlay() {
    m_autoPlay = false;
    m_view->SetAutoPlay(false);
    UpdateButtonStates();
}

void CDrillCtrlView::NextDay() {
    XDrillTAData* data = m_view->GetDrillData();
    // The last shown bar is an index: with 100 bars, index 99 is the last and 99 + 1 reaches the
    // total.
    if (data->GetLastShown() + 1 >= data->GetTotal()) {
        // Playing stops before the message box opens, because a modal box goes on dispatching
        // messages, timers included, and another step could arrive while it is up.
        StopAutoPlay();
        Redraw();
        AfxMessageBox(L"训练数据已全部显示");
        return;
    }
    m_view->ShowNextBar();
    const qen::xdate shown = m_view->GetShownDate();
    qen::xdate engine;
    SimTradeApi::GetDate(engine);
    // Several bars can carry the same date. Settling is done only when the shown date moves past
    // the engine's, so it happens once for a change of day and not for each bar.
    if (engine < shown) {
        SimTradeApi::Settle();
        SimTradeApi::SetDate(shown);
    }
    FeedQuote();
    Redraw();
}

void CDrillCtrlView::ToggleAutoPlay() {
    m_autoPlay = !m_autoPlay;
    m_view->SetAutoPlay(m_autoPlay);
    UpdateButtonStates();
    Redraw();
}

void CDrillCtrlView::AutoStep() {
    XDrillTAData* data = m_view->GetDrillData();
    // NextDay makes the same test, but its message is about a single step. Testing here first lets
    // playback end with a message of its own.
    if (data->GetLastShown() + 1 < data->GetTotal()) {
        NextDay();
        return;
    }
    StopAutoPlay();
    Redraw();
    AfxMessageBox(L"训练数据已全部显示, 播放结束");
}

void CDrillCtrlView::OpenTradeDialog(uint8_t type) {
    CDrillTradeDlg dlg(m_view);
    dlg.SetOrder(m_account, m_symbol.market, m_symbol.code, type);
    dlg.DoModal();
    // Redrawn whatever the dialog returned, since funds and positions are read from the engine
    // during painting.
    Redraw();
}

void CDrillCtrlView::OpenDetail() {
    CDrillTradeDetail dlg(m_view);
    dlg.SetAccount(m_account, m_hideCode);
    dlg.DoModal();
    Redraw();
}

void CDrillCtrlView::Redraw() {
    m_redraw = false;
    // This only marks the area as out of date; Draw runs with the view's next paint. The panel can
    // exist before the view has a window, hence the test.
    if (m_view && m_view->GetSafeHwnd()) m_view->InvalidateRect(m_rect);
}

bool CDrillCtrlView::ForwardMouse(int (XButton::*handler)(UINT, int, int), UINT flags, int x, int y) {
    bool changed = false;
    // The handler's call stands on the left of ||, so it runs for every shown button even after
    // one has reported a change. The other way round, a button the mouse has just left would not
    // hear of it.
    for (XButton* b : m_shown) changed = ((b->*handler)(flags, x, y) != 0) || changed;
    if (changed) Redraw();
    return changed;
}

bool CDrillCtrlView::OnMouseMove(UINT flags, int x, int y) { return ForwardMouse(&XButton::OnMouseMove, flags, x, y); }
bool CDrillCtrlView::OnLButtonDown(UINT flags, int x, int y) { return ForwardMouse(&XButton::OnLButtonDown, flags, x, y); }
bool CDrillCtrlView::OnLButtonUp(UINT flags, int x, int y) { return ForwardMouse(&XButton::OnLButtonUp, flags, x, y); }

std::vector<SimPosition> CDrillCtrlView::TrainingPositions() const {
    std::vector<SimPosition> positions;
    if (m_started) SimTradeApi::GetPositions(m_account, m_symbol.market, m_symbol.code, positions, true);
    // Entries of another market or code and those with nothing held are dropped, so DrawPosition
    // gets no empty blocks.
    std::erase_if(positions, [&](const SimPosition& p) {
        return p.market != m_symbol.market || p.code != m_symbol.code || p.Current() == 0;
    });
    return positions;
}

void CDrillCtrlView::Draw(CDC* dc) {
    if (!dc || m_rect.IsRectEmpty()) return;
    const int saved = dc->SaveDC();
    // The background goes first, as it covers the whole panel and would wipe out anything drawn
    // earlier.
    dc->FillSolidRect(&m_rect, XGetColor(kBackColor));
    {
        CPen pen(PS_SOLID, 1, XGetColor(kFrameColor));
        // Declared after the pen so that it is destroyed before it: a pen must be out of the
        // device context when it is deleted.
        XPenSelector keep(dc, &pen);
        // Rectangle fills its inside with the current brush. The null brush leaves the background
        // as it is.
        CGdiObject* brush = dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(&m_rect);
        if (brush) dc->SelectObject(brush);
        for (const CRect* band : {&m_accountBand, &m_buttonBand, &m_positionBand}) {
            dc->MoveTo(m_rect.left, band->top);
            dc->LineTo(m_rect.right, band->top);
        }
    }
    dc->SetBkMode(TRANSPARENT);
    // The record of drawn cells covers one paint only. DrawLabelledCell fills it again below.
    m_drawnCells.clear();
    {
        XFontSelector font(dc, XGetFont(kTextFont));
        DrawTitle(dc, m_titleBand);
        DrawAccount(dc, m_accountBand);
        DrawPosition(dc, m_positionBand);
    }
    for (XButton* b : m_shown) b->Draw(dc);
    dc->RestoreDC(saved);
}

void CDrillCtrlView::DrawTitle(CDC* dc, const CRect& band) {
    const XDrillTAData* data = m_view->GetDrillData();
    if (m_started) {
        const CString name = XStr::ASC2UNC(data->m_csName);
        // With the code hidden the title is the name held in the data and nothing else.
        const CString title = m_hideCode ? name : XStr::ASC2UNC(m_symbol.code) + L"  " + name;
        CRect line(band.left, band.top, band.right, band.top + kTitleHeight);
        dc->SetTextColor(XGetColor(kValueColor));
        dc->DrawText(title, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    struct Cell {
        const wchar_t* label;
        unsigned short item;  // 0: no value
    };
    // The first row is one entry spread over two cells: the left has the label "时间" and no value,
    // the right has item 102 and no label.
    static constexpr Cell kCells[10] = {{L"时间", 0},   {L"", 102},    {L"现价", 105}, {L"今开", 104}, {L"涨跌", 201},
                                        {L"涨幅", 202}, {L"最高", 107}, {L"最低", 108}, {L"总量", 211}, {L"总额", 214}};
    const CRect values(band.left, band.top + kTitleHeight, band.right, band.bottom);
    const int rowHeight = (kTitleBand - kTitleHeight) / 5;
    const XBarCellFormat format(data);
    const int last = data->GetSize() - 1;
    for (int i = 0; i < 10; ++i) {
        CString text;
        int colour = kValueColor;
        // Before a training starts the values stay empty and the grid shows labels only.
        if (kCells[i].item && m_started) format.GetCellText(last, kCells[i].item, text, colour);
        DrawLabelledCell(dc, GridCell(values, i, rowHeight), kCells[i].label, text, colour);
    }
}

void CDrillCtrlView::DrawLabelledCell(CDC* dc, const CRect& cell, const CString& label, const CString& value,
                                      int valueColor) {
    m_drawnCells.emplace_back(label.GetString(), value.GetString());
    DrawCell(dc, cell, label, value, valueColor);
}

void CDrillCtrlView::DrawAccount(CDC* dc, const CRect& band) {
    SimFund fund;
    // GetFund is not called before a training has started. If it fails the labels are still drawn,
    // without values.
    const bool known = m_started && SimTradeApi::GetFund(m_account, fund, true) == 0;
    const XBarCellFormat format(m_view->GetDrillData());
    struct Cell {
        const wchar_t* label;
        double value;
        bool ratio;
        bool signed_;
    };
    const Cell cells[] = {{L"资金余额", fund.cash, false, false},
                          {L"可用资金", fund.available, false, false},
                          {L"总资产", fund.totalAssets, false, false},
                          {L"账户盈亏", fund.profit, false, true},
                          {L"盈亏比例", fund.profitRatio, true, true}};
    for (int i = 0; i < 5; ++i) {
        const Cell& c = cells[i];
        CString text;
        if (known) c.ratio ? format.FormatPercent(c.value, text) : format.FormatAmount(c.value, text);
        // Rows of 30 pixels: five cells take three rows, 90 in all, with the last right-hand cell
        // left free.
        DrawLabelledCell(dc, GridCell(band, i, 30), c.label, text, c.signed_ ? SignColor(c.value) : kValueColor);
    }
}

void CDrillCtrlView::DrawPosition(CDC* dc, const CRect& band) {
    const XBarCellFormat format(m_view->GetDrillData());
    // One position fills the band: both sets of cells below need five rows.
    const int rowHeight = kPositionBand / 5;
    int row = 0;
    for (const SimPosition& p : TrainingPositions()) {
        const double profit = p.marketValue - p.cost;
        // A market value of 0.01 or less is not divided by; DBL_MAX is passed on in place of a
        // ratio.
        const double ratio = p.marketValue > 0.01 ? profit / p.marketValue : DBL_MAX;
        CString qty, sellable, bought, sold, costPrice, lastPrice, value, profitText, ratioText;
        format.FormatAmount(p.Current(), qty);
        format.FormatAmount(p.sellable, sellable);
        format.FormatAmount(p.boughtToday, bought);
        format.FormatAmount(p.soldToday, sold);
        format.FormatPrice(p.costPrice, costPrice);
        format.FormatPrice(p.lastPrice, lastPrice);
        format.FormatAmount(p.marketValue, value);
        format.FormatAmount(profit, profitText);
        format.FormatPercent(ratio, ratioText);
        struct Cell {
            const wchar_t* label;
            CString text;
            int colour;
        };
        std::vector<Cell> cells;
        if (p.direction == kDirStock) {
            cells = {{L"持仓数量", qty, kValueColor},        {L"可卖数量", sellable, kValueColor},
                     {L"当日买入", bought, kValueColor},     {L"当日卖出", sold, kValueColor},
                     {L"成本价", costPrice, kValueColor},    {L"最新价", lastPrice, kValueColor},
                     {L"当前市值", value, kValueColor},      {L"浮动盈亏", profitText, SignColor(profit)},
                     {L"盈亏比例", ratioText, SignColor(profit)}};
        } else {
            // The two blank cells keep the first row free, which makes ten cells against nine for
            // a stock.
            cells = {{L"", CString(), kValueColor},       {L"", CString(), kValueColor},
                     {L"多头持仓", qty, kValueColor},      {L"当前市值", value, kValueColor},
                     {L"当日开仓", bought, kValueColor},   {L"当日平仓", sold, kValueColor},
                     {L"成本价", costPrice, kValueColor},  {L"最新价", lastPrice, kValueColor},
                     {L"浮动盈亏", profitText, SignColor(profit)}, {L"盈亏比例", ratioText, SignColor(profit)}};
        }
        for (size_t i = 0; i < cells.size(); ++i) {
            // Each row has two cells, so row * 2 is the number of its left one: a block starting
            // at row 5 begins with cell 10.
            const int at = row * 2 + static_cast<int>(i);
            DrawLabelledCell(dc, GridCell(band, at, rowHeight), cells[i].label, cells[i].text, cells[i].colour);
        }
        // Rounded up so that the next position starts on a new row: 9 cells and 10 cells both
        // count as 5 rows.
        row += static_cast<int>(cells.size() + 1) / 2;
    }
}
