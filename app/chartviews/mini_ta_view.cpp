/*
 * Charts one symbol in one period as two stacked panes that share one set of bars and one set of
 * memory data. A change of symbol, period or adjustment only clears the bars and raises
 * m_dataRequested; a later RequestData reads the history and ends in Refresh. Refresh binds the
 * panes to the data and posts a single calculation message, and CalculatePanes then runs the
 * formulas and repaints. Market events that concern the chart read what is new and take the same
 * way through Refresh. Zooming changes the visible count and runs the formulas again only when
 * more bars have to be read.
 */
#include "app/chartviews/mini_ta_view.h"

#include "app/charts/chart_axis.h"
#include "app/charts/chart_color.h"
#include "app/charts/draw_manager.h"
#include "app/charts/drawn_texts.h"
#include "app/charts/ta_study.h"
#include "app/formulas/store/formula_store.h"
#include "app/pages/containers/cell_view.h"
#include "app/pages/view_manager.h"
#include "app/shell/event_man.h"
#include "app/shell/shell_messages.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

IMPLEMENT_DYNCREATE(CMiniTAView, CBaseView)
IMPLEMENT_DYNCREATE(CIndexMiniTAView, CMiniTAView)

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

constexpr int kBackground = 1;
// Goes into each pane's axis margins and is also taken off the client width when ChangeSymbol
// works out how many bars fit, so both uses stay in step.
constexpr int kPriceMargin = 50;
// The room a bar takes when the count follows the view's width.
constexpr int kBarWidth = 3;
// Empty bar slots right of the newest bar.
constexpr int kRightSlots = 4;
// Indexed like m_panes: 0 is the main pane, 1 the lower one.
constexpr const char* kPaneFormulas[2] = {"MA", "VOL"};

// All minute types form one family: new bars of type 1 also refresh a chart of type 5 or 1005. The
// starting type 101 is in neither family, so intraday bar events pass it by.
bool IsMinuteType(unsigned short t) { return (t >= 1 && t <= 6) || (t >= 1000 && t <= 1999); }
bool IsSecondsType(unsigned short t) { return t >= 201 && t <= 204; }

// Zoom-out factors are single precision, so 100 becomes 139 and 3000 becomes 4199.
float ZoomOutFactor(int count)
{
    // The bounds are inclusive and the factor drops at once: 3000 still gets 1.4, while 3001 gets
    // 1.3 and becomes 3901.
    if (count <= 3000) return 1.4f;
    if (count <= 6000) return 1.3f;
    if (count <= 10000) return 1.2f;
    if (count <= 20000) return 1.1f;
    return 1.05f;
}

}  // namespace

void RegisterMiniTAViews()
{
    auto& views = single<CViewManager>();
    // The numbers must equal what GetViewType returns in each class, and CMiniTACellView creates
    // its cells by number 14. The manager gets runtime classes, which is why both views need
    // IMPLEMENT_DYNCREATE and a default constructor.
    views.RegisterViewClass(14, RUNTIME_CLASS(CMiniTAView));
    views.RegisterViewClass(20, RUNTIME_CLASS(CIndexMiniTAView));
}

CMiniTAView::CMiniTAView() : m_data(new XTAData), m_memory(new XTAMemory)
{
    // The same starting mode as in CMiniTACellView, so a new cell and a new grid agree before any
    // change.
    m_divMode.mode = 1;
    for (int i = 0; i < 2; ++i) {
        auto* pane = new XWTAStudy(this, i == 0);
        pane->SetFormula(kPaneFormulas[i]);
        pane->SetBkColor(XGetColor(kBackground));
        pane->SetDigits(2);
        pane->ShowXdrMarks(false);
        pane->GetAxis()->SetMargins(0, 0, kPriceMargin, 0);
        pane->GetAxis()->ModifyStyle(2, 64);
        m_panes[static_cast<size_t>(i)] = pane;
    }
}

CMiniTAView::~CMiniTAView()
{
    // The array holds plain owning pointers. The panes go here, before the data members they were
    // bound to are destroyed.
    for (XWTAStudy* pane : m_panes) delete pane;
}

// False as long as there is no window, so a true answer also means that m_hWnd may be used.
bool CMiniTAView::IsCell() const { return m_hWnd && dynamic_cast<CCellView*>(GetParent()) != nullptr; }

int CMiniTAView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    // IsCell needs the window and its parent, so the mode is chosen here and not in the
    // constructor, where the panes are made.
    m_panes[0]->SetMiniMode(IsCell() ? 3 : 2);
    m_panes[1]->SetMiniMode(0);
    return 0;
}

void CMiniTAView::SubscribeEvents()
{
    for (const int kind : {105, 1105, 1106, 1107, 1113, 1114, 1116}) GetReceiver().Subscribe(kind);
    single<CEventMan>().AddReceiver(&GetReceiver());
}

void CMiniTAView::RegisterViewSymbols()
{
    std::vector<symbol_info> symbols;
    AppendCurrentSymbol(symbols);
    RegisterSymbols(symbols);
}

void CMiniTAView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    CRect client;
    GetClientRect(&client);
    // The remainder of the division goes to the lower pane. At height 203 q is 50: the upper pane
    // ends at 150, the lower runs from 151 to 203, and row 150 stays free as a gap.
    const int q = client.Height() / 4;
    m_panes[0]->SetRect(CRect(client.left, client.top, client.right, client.top + 3 * q));
    m_panes[1]->SetRect(CRect(client.left, client.top + 3 * q + 1, client.right, client.bottom));
    InvalidatePanes();
    InvalidateClient();
}

void CMiniTAView::DrawContent(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    // OnEraseBkgnd erases nothing, so this fill is what clears old pixels, including the gap
    // between the panes.
    dc->FillSolidRect(&client, XGetColor(kBackground));
    for (XWTAStudy* pane : m_panes) pane->Draw(dc);
}

void CMiniTAView::Redraw()
{
    for (XWTAStudy* pane : m_panes) pane->ApplyColors();
    for (int i = 0; i < 2; ++i) {
        // Kept as a local string because ShowFormula clears the pane's formula before it sets the
        // name again. Setting it again rebuilds the formula after the colours have changed.
        const std::string name = m_panes[static_cast<size_t>(i)]->GetFormulaName(0);
        if (!name.empty()) ShowFormula(name, i);
    }
    InvalidatePanes();
    if (m_hWnd) InvalidateClient();
}

void CMiniTAView::InvalidatePanes()
{
    for (XWTAStudy* pane : m_panes) pane->Invalidate();
}

void CMiniTAView::ReplaceTAData(const boost::shared_ptr<XTAData>& data)
{
    // Null is ignored, so m_data is never null after construction; ZoomOut, RequestData and the
    // event handlers use it without a test. The panes keep the old data until the next Refresh
    // binds the new.
    if (data) m_data = data;
}

// ---- counts ----

void CMiniTAView::ApplyCounts()
{
    // Few bars are spread wider: with a visible count of 48, 10 bars give 12 slots and 3 bars give
    // the minimum of 8, while 24 bars keep 48. m_visibleCount itself is unchanged, so the chart
    // returns to it once more bars arrive.
    const int bars = m_data ? m_data->GetSize() : 0;
    int n = m_visibleCount;
    if (bars < m_visibleCount / 2) n = bars + 2;
    n = std::max(n, kMinCount);
    for (XWTAStudy* pane : m_panes) pane->SetVisibleCount(n);
    ApplyFirstIndex();
}

void CMiniTAView::ApplyFirstIndex()
{
    // A negative m_firstIndex means that the view follows the newest bar. With 200 bars and 48
    // visible, size is 204 and first becomes 156, so slots 156 to 203 show and the last four are
    // empty. The member stays negative, so later bars move the window along.
    const int size = m_data ? m_data->GetSize() + kRightSlots : 0;
    int first = m_firstIndex;
    if (first < 0) first = size > m_visibleCount ? size - m_visibleCount : 0;
    if (size + first < m_visibleCount) first = 0;
    for (XWTAStudy* pane : m_panes) pane->SetFirstIndex(first);
}

void CMiniTAView::RecalcAndInvalidate()
{
    // The formulas are not run: their results do not depend on how many bars are visible, so only
    // counts and scales are renewed.
    ApplyCounts();
    for (XWTAStudy* pane : m_panes) {
        pane->Recalc();
        pane->Invalidate();
    }
    if (m_hWnd) InvalidateClient();
}

// 100 becomes 60 and 48 becomes 28; 10 would become 6 and is held at 8.
int CMiniTAView::ZoomedInCount(int count) { return std::max(static_cast<int>(count * 0.6), kMinCount); }

int CMiniTAView::ZoomedOutCount(int count)
{
    // The single-precision factor widened to double: 100 x 1.4f is 139.9999976, so 139.
    return std::max(static_cast<int>(count * static_cast<double>(ZoomOutFactor(count))), kMinCount);
}

int CMiniTAView::ZoomIn()
{
    const int count = ZoomedInCount(m_visibleCount);
    if (count == m_visibleCount) return 1;
    m_visibleCount = count;
    // Back to following the newest bar, as the old first index would not fit the new count.
    m_firstIndex = -1;
    RecalcAndInvalidate();
    return 1;
}

int CMiniTAView::ZoomOut()
{
    int count = ZoomedOutCount(m_visibleCount);
    // With every server bar held there is nothing more to show.
    if (m_data->IsFinished()) count = std::min(count, std::max(m_data->GetSize(), kMinCount));
    if (count == m_visibleCount) return 1;
    m_visibleCount = count;
    m_firstIndex = -1;
    // With 120 bars and a count going from 100 to 139, 124 slots are too few, so 259 bars are
    // asked for and the formulas run again. With 200 bars rescaling is enough.
    if (m_data->GetSize() + kRightSlots < count) {
        m_data->ReadHistoryData(count + kExtraBars, 1);
        Refresh();
    } else {
        RecalcAndInvalidate();
    }
    return 1;
}

// ---- data and the deferred calculation ----

void CMiniTAView::Refresh()
{
    for (XWTAStudy* pane : m_panes) {
        // Bound on every refresh, since ReplaceTAData may have put in another object.
        pane->SetTAData(m_data);
        pane->SetTAMemory(m_memory);
    }
    ApplyCounts();
    // The main pane takes the new bars at once, but its outputs belong to the old ones and are
    // reset until the calculation has run. The repaint is left to CalculatePanes.
    m_panes[0]->Recalc();
    m_panes[0]->Invalidate();
    m_panes[0]->ResetOutputs();
    PostCalculation();
}

void CMiniTAView::PostCalculation()
{
    // Without a window there is no queue to post to, so the calculation runs before the call
    // returns.
    if (!m_hWnd) {
        CalculatePanes();
        return;
    }
    // Any number of refreshes before the queue runs cost one calculation.
    MSG waiting;
    // PM_NOREMOVE leaves the waiting message in the queue, and the filter looks at this message
    // alone. PeekMessage can also deliver messages sent from other threads, so a handler may run
    // inside this call.
    if (::PeekMessage(&waiting, m_hWnd, QEN_XWM_CALC_TASTUDY, QEN_XWM_CALC_TASTUDY, PM_NOREMOVE)) return;
    ::PostMessage(m_hWnd, QEN_XWM_CALC_TASTUDY, 0, 0);
}

void CMiniTAView::CalculatePanes()
{
    ++m_calculations;
    for (XWTAStudy* pane : m_panes) pane->Calculate();
    // Bars may have come in since the message was posted, so the first index is worked out again
    // before the scales, which follow the fresh formula results.
    ApplyFirstIndex();
    for (XWTAStudy* pane : m_panes) {
        pane->Recalc();
        pane->Invalidate();
    }
    if (m_hWnd) InvalidateClient();
}

LRESULT CMiniTAView::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_CALC_TASTUDY) {
        CalculatePanes();
        return 0;
    }
    // Null for any message that is not this question; those go on to the base class.
    if (qen::winui::ProbeLines* lines = DrawnItemsQuestion(message, wp, lp)) {
        AnswerDrawnTitles(*lines);
        return 1;
    }
    return CBaseView::WindowProc(message, wp, lp);
}

void CMiniTAView::RequestData(bool force)
{
    // The three Change methods raise the flag and a read lowers it, so repeated unforced requests
    // cost nothing.
    if (!force && !m_dataRequested) return;
    m_dataRequested = false;
    RegisterViewSymbols();
    // With 48 visible bars 168 are asked for, which leaves room for zooming out before another
    // read is needed.
    m_data->ReadHistoryData(m_visibleCount + kExtraBars, 1);
    m_memory->ReadMemoryData(0);
    Refresh();
}

void CMiniTAView::OnMemoryOf(const symbol_info& symbol)
{
    // Events come for every symbol that is followed, so others are dropped here. The memory set
    // and the bars both take up the new data before Refresh.
    if (!(symbol == m_symbol)) return;
    m_memory->ReadMemoryData(0);
    m_data->ReadMemoryData(0, true);
    Refresh();
}

// Nothing in the event is looked at: the view's own symbol is passed, so the test in OnMemoryOf
// lets it through.
void CMiniTAView::OnStaMemoryEvent(const EventPtr&) { OnMemoryOf(m_symbol); }

void CMiniTAView::OnNewMemoryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_new_memory*>(evt.get())) OnMemoryOf(e->symbol);
}

void CMiniTAView::OnMemoryRecoveryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_memory_recovery*>(evt.get())) OnMemoryOf(e->symbol);
}

void CMiniTAView::OnIntradayBars(const symbol_info& symbol, unsigned short type)
{
    const bool sameFamily = (IsMinuteType(m_historyType) && IsMinuteType(type)) ||
                            (IsSecondsType(m_historyType) && IsSecondsType(type));
    if (!sameFamily || !(symbol == m_symbol)) return;
    m_data->ReadTmkData(0, true);
    Refresh();
}

void CMiniTAView::OnTmkRecoveryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_tmk_recovery*>(evt.get())) OnIntradayBars(e->symbol, e->type);
}

void CMiniTAView::OnNewTmkEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_new_tmk*>(evt.get())) OnIntradayBars(e->symbol, e->type);
}

void CMiniTAView::OnHistoryRecoveryEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const dm_evt_history_recovery*>(evt.get());
    // An event of another class gives null from the cast and is ignored. Only the symbol is
    // compared, not a period.
    if (!e || !(e->symbol == m_symbol)) return;
    m_data->ReadHistoryData(m_visibleCount + kExtraBars, 0);
    Refresh();
}

// ---- symbol, period, adjustment, formula ----

void CMiniTAView::ChangeSymbol(const symbol_info& symbol)
{
    if (symbol == m_symbol) return;
    m_symbol = symbol;
    m_dataRequested = true;
    m_data->m_symbol = symbol;
    // The data object gets symbol, period and mode before any read, because its Read calls take
    // none of them as arguments.
    m_data->m_nType = m_historyType;
    m_data->m_divMode = m_divMode;
    m_data->ReadSymbolInfo();
    m_data->Clear();
    m_memory->Clear();
    m_memory->m_symbol = symbol;
    CRect client(0, 0, 0, 0);
    if (m_hWnd) GetClientRect(&client);
    // A width of 300 gives 250 / 3 = 83 bars and 600 is capped at 120. Without a window the width
    // is 0, the quotient negative and the result 48.
    m_visibleCount = std::clamp((client.Width() - kPriceMargin) / kBarWidth, 48, 120);
    m_firstIndex = -1;
    XWTAStudy* main = m_panes[0];
    main->SetCaption(GetSymbolNameEx(symbol));
    main->SetDigits(QuoApi::GetSymbolPriceDigit(symbol));
    main->SetHistoryType(m_historyType);
    main->SetDividenMode(m_divMode);
    main->ResetOutputs();
    for (XWTAStudy* pane : m_panes) {
        pane->Clear();
        pane->Show(true);
    }
    LoadDrawings();
    ApplyCounts();
    InvalidatePanes();
    if (m_hWnd) InvalidateClient();
}

void CMiniTAView::ChangeHistoryType(unsigned short type)
{
    if (type == m_historyType) return;
    m_historyType = type;
    m_data->m_nType = type;
    m_dataRequested = true;
    m_data->Clear();
    // A chart zoomed out to 139 starts the new period with 60 bars; one at 48 keeps 48.
    m_visibleCount = std::min(m_visibleCount, 60);
    m_firstIndex = -1;
    m_panes[0]->SetHistoryType(type);
    m_panes[0]->ResetOutputs();
    for (XWTAStudy* pane : m_panes) pane->Clear();
    LoadDrawings();
    ApplyCounts();
    InvalidatePanes();
    if (m_hWnd) InvalidateClient();
}

void CMiniTAView::ChangeDividenMode(const DividenMode& mode)
{
    if (mode.mode == m_divMode.mode && mode.date == m_divMode.date) return;
    m_divMode = mode;
    m_data->m_divMode = mode;
    // The old bars carry prices of the old adjustment, so they are cleared and the next
    // RequestData reads them anew.
    m_dataRequested = true;
    m_data->Clear();
    m_panes[0]->SetDividenMode(mode);
    m_panes[0]->ResetOutputs();
    for (XWTAStudy* pane : m_panes) pane->Clear();
    // The drawings are read in the new mode at the next symbol or period change.
    ApplyCounts();
    InvalidatePanes();
    if (m_hWnd) InvalidateClient();
}

void CMiniTAView::ShowFormula(const std::string& name, int)
{
    TAF_StudyPtr study;
    // An unknown name leaves both panes with the formulas they have.
    if (!single<TAF_Manager>().FindStudy(name, study) || !study) return;
    // The formula's kind chooses the pane; the window index does not.
    XWTAStudy* pane = m_panes[(study->flags & kStudyMainChart) ? 0 : 1];
    pane->ClearFormula();
    pane->SetFormula(name);
    pane->ShowFormula(true);
    // Calculated at once and not through the posted message, so the pane is ready when the call
    // returns. Only its own rectangle is repainted.
    pane->Calculate();
    pane->Recalc();
    pane->Invalidate();
    if (m_hWnd) InvalidateRect(CRect(*pane->GetRect()));
}

void CMiniTAView::ShowStudy(const symbol_info&, unsigned short, const std::string&) { LoadDrawings(); }

void CMiniTAView::LoadDrawings()
{
    auto& store = single<XDrawManager>();
    for (int i = 0; i < 2; ++i) {
        XWTAStudy* pane = m_panes[static_cast<size_t>(i)];
        pane->ClearDrawRecords();
        // Drawings of the main pane are stored without a suffix, those of the lower pane under its
        // formula's name, so VOL has its own set.
        const std::string suffix = i == 0 ? std::string() : pane->GetFormulaName(0);
        std::shared_ptr<XDrawData> set;
        if (!store.GetDrawData(m_symbol, m_historyType, set, suffix) || !set) continue;
        std::vector<XDrawRecord> records;
        if (!suffix.empty()) {
            set->GetRecords(records);
        } else {
            // A file without a version holds the prices as drawn in the forward-adjusted mode.
            if (store.IsUnversioned()) {
                set->GetRecords(records);
                // Hands the prices back marked as mode 1, with the dividends, so that the read
                // below can convert them to the view's mode. Records under a formula name are no
                // prices and are read as stored.
                set->SetRecords(records, 1, m_data->m_vDividend);
            }
            set->GetRecords(records, m_divMode.mode, m_data->m_vDividend);
        }
        std::vector<XDrawStyle> styles;
        set->GetStyles(styles);
        pane->SetDrawRecords(records, false);
        pane->SetDrawStyles(styles, false);
    }
}

// ---- keys, activation, double click ----

int CMiniTAView::OnKeyTab()
{
    XWTAStudy* main = m_panes[0];
    main->ShowFormula(!main->IsFormulaShown());
    // The formulas run again after the switch, so a line that reappears belongs to the current
    // bars.
    main->Calculate();
    main->Invalidate();
    if (m_hWnd) InvalidateClient();
    return 1;
}

BOOL CMiniTAView::PreTranslateMessage(MSG* msg)
{
    // Inside a cell view, keys and the wheel act on the whole cell view.
    const bool input = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN || msg->message == WM_MOUSEWHEEL;
    if (input && IsCell()) {
        ::PostMessage(GetParent()->m_hWnd, msg->message, msg->wParam, 0);
        // Stops the message here, as the parent has been posted its own copy. That copy carries
        // wParam, the key or wheel turn, but 0 for lParam, so no repeat count or cursor position.
        return TRUE;
    }
    return CBaseView::PreTranslateMessage(msg);
}

void CMiniTAView::OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view)
{
    if (!IsCell()) {
        CBaseView::OnActivateView(activate, activate_view, deactive_view);
        return;
    }
    if (activate) {
        // The frame's active view becomes the whole cell view, never a single cell, so commands
        // reach the grid.
        if (auto* frame = dynamic_cast<CFrameWnd*>(m_ownerFrame)) frame->SetActiveView(static_cast<CView*>(GetParent()));
        return;
    }
    m_panes[0]->SetActive(false);
    InvalidateClient();
}

void CMiniTAView::OnLButtonDblClk(UINT flags, CPoint point)
{
    // The symbol is made current before the page command goes out. Period and adjustment follow,
    // and the unforced data request comes last, after the changes it depends on.
    single<CSymbolManager>().SetCurrentSymbol(m_symbol, GetScreenIndex());
    PostViewCommand(4403);
    if (m_ownerFrame) {
        XMsgSender frame(m_ownerFrame);
        frame.PostHistoryType(m_historyType);
        frame.PostDividenMode(m_divMode);
        frame.PostForce(0);
    }
    CBaseView::OnLButtonDblClk(flags, point);
}

// ---- what the cell views ask ----

bool CMiniTAView::IsFormulaShown() const { return m_panes[0]->IsFormulaShown(); }

void CMiniTAView::ShowFormula(bool show) { m_panes[0]->ShowFormula(show); }

void CMiniTAView::SetCellActive(bool active)
{
    // Standing alone, the view has no cell mark to switch.
    if (!IsCell()) return;
    m_panes[0]->SetActive(active);
    InvalidateClient();
}

void CMiniTAView::GetFormulaNames(std::vector<std::string>& names) const
{
    names.clear();
    // One entry per pane, in pane order, so that PostStudies can later send the list back by
    // position.
    for (XWTAStudy* pane : m_panes) names.push_back(pane->GetFormulaName(0));
}

void CIndexMiniTAView::ChangeSymbol(const symbol_info& symbol)
{
    // The base class compares the index, not the stock, with the current symbol, so going between
    // two stocks of the same main index reloads nothing.
    CMiniTAView::ChangeSymbol(QuoApi::SymbolIsIndex(symbol) ? symbol : QuoApi::GetSymbolMainIndex(symbol));
}
