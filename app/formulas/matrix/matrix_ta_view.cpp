/*
 * Draws a matrix study of one symbol, one pane row per period, under the bar interval and
 * cross-hair of the K-line view beside it. ShowInterval supplies the start date, without which no
 * tasks are submitted; SubmitTasks then asks the service, Reload reads the bars that date the
 * columns and the cells calculated so far, and a result event runs Reload again. A changed setting
 * first releases the view's tasks, then stores the new value, then calls AfterSettingChange.
 * ChangeSymbol only empties the view and marks it, leaving the loading to RequestData. The formula
 * name is kept in the pane, and requests read it from there.
 */
#include "app/formulas/matrix/matrix_ta_view.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/drawn_texts.h"
#include "app/charts/xw_matrix_study.h"
#include "app/chartviews/chart_state.h"
#include "app/chartviews/matrix_cycle_dlg.h"
#include "app/config/config_xml.h"
#include "app/formulas/calc/asyn_calc.h"
#include "app/formulas/dialogs/formula_dialogs.h"
#include "app/formulas/dialogs/select_study_dlg.h"
#include "app/formulas/store/formula_store.h"
#include "app/shell/event_man.h"
#include "app/shell/shell_messages.h"
#include "data/xtadata.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"
#include "platform/winui/menu.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/serialization/singleton.hpp>

#include <algorithm>

IMPLEMENT_DYNCREATE(CMatrixTAView, CBaseView)

namespace {

constexpr int kBackground = 1;  // "ViewBackground"
constexpr int kRightInset = 50;
constexpr int kAskChartStateCode = 19;
constexpr const char* kHistory = "History";

TAF_AsynCalc& Calculator() { return boost::serialization::singleton<TAF_AsynCalcMatrix>::get_mutable_instance(); }
TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

// The service's cells as the pane's items; -1 (no colour) becomes the pane's "none".
std::vector<XChartMatrix::Item> PaneItems(const std::vector<TAF_MatrixResult>& cells)
{
    // Any negative number counts as no colour, not just -1; cast directly, -1 would become
    // 0xFFFFFFFF. A value such as 255 passes unchanged.
    const auto colour = [](int32_t c) { return c < 0 ? XWindow::kNoColor : static_cast<COLORREF>(c); };
    std::vector<XChartMatrix::Item> items;
    items.reserve(cells.size());
    for (const TAF_MatrixResult& cell : cells)
        items.emplace_back(cell.time, colour(cell.background), cell.icon, cell.text, colour(cell.textColor));
    return items;
}

std::vector<unsigned short> RowPeriods(const std::vector<uint16_t>& periods)
{
    // A list longer than kMaxRows is cut for the pane, and a shorter one passes whole. m_periods
    // itself is not cut, so SaveSettings still writes every period.
    return {periods.begin(), periods.begin() + static_cast<std::ptrdiff_t>(std::min(periods.size(), CMatrixTAView::kMaxRows))};
}

}  // namespace

CMatrixTAView::CMatrixTAView() : m_pane(std::make_unique<XWMatrixStudy>(this)), m_bars(std::make_shared<XTAData>())
{
    // Mode 1 is the one the menu ticks as 前复权, and LoadSettings falls back to it as well.
    m_divMode.mode = 1;
    m_pane->SetBkColor(XGetColor(kBackground));
    m_pane->SetParams(0, kRightInset);
    m_pane->SetPeriods(RowPeriods(m_periods));
    // The shipped formula of the pen states (formula names are code page 936).
    m_pane->SetName(config_xml::to_gbk("笔状态不含中继"));
}

CMatrixTAView::~CMatrixTAView() = default;

void CMatrixTAView::OnDestroy()
{
    // Tasks are held under this view's address, so the holds have to end before the view does.
    Calculator().ReleaseHolder(this);
    CBaseView::OnDestroy();
}

void CMatrixTAView::SubscribeEvents()
{
    for (int kind : {105, 1105, 1106, 1107, 1113, 1114, 1116, static_cast<int>(app_evt_asyn_calc_result::KIND)})
        GetReceiver().Subscribe(kind);
    // The receiver joins the event manager only after its kinds are set.
    boost::serialization::singleton<CEventMan>::get_mutable_instance().AddReceiver(&GetReceiver());
}

void CMatrixTAView::RegisterViewSymbols() { RegisterSymbols({m_symbol}); }

// ---- tasks and cells ----

TAF_CalcRequest CMatrixTAView::MakeRequest(uint16_t period) const
{
    // AddTask and GetMatrixResult both get their request from here, so a result is looked up with
    // the same symbol, formula, period and adjustment it was asked for with.
    TAF_CalcRequest request;
    request.symbol = m_symbol;
    request.formula = m_pane->GetName();
    request.kind = kCalcMatrix;
    request.period = period;
    request.divMode = m_divMode;
    request.historyOnly = 0;
    request.fromDate = m_start.get_date();
    return request;
}

void CMatrixTAView::SubmitTasks()
{
    // Without an interval there is no start date to calculate from. This is the state after
    // ChangeSymbol, and ShowInterval submits the tasks once it has a start.
    if (m_start.isempty()) return;
    for (uint16_t period : m_periods) Calculator().AddTask(MakeRequest(period), this);
}

// The task key holds no date, so this works with or without an interval; only this view's holds
// go, a task another view still holds keeps running.
void CMatrixTAView::RemoveTasks() { Calculator().ReleaseHolder(this); }

void CMatrixTAView::LoadPeriodResults(uint16_t period)
{
    // The old cells go first, so a period whose result is not ready shows an empty row and not the
    // previous content.
    m_pane->ResetPeriod(period);
    std::vector<TAF_MatrixResult> cells;
    Calculator().GetMatrixResult(MakeRequest(period), cells);
    m_pane->SetPeriodData(period, PaneItems(cells));
}

void CMatrixTAView::Reload()
{
    // The bars only date the columns: unadjusted prices serve every price adjustment.
    m_bars->m_symbol = m_symbol;
    // One bar object serves every load, so symbol, period and adjustment are set anew and the old
    // bars cleared before reading.
    m_bars->m_nType = m_basePeriod;
    m_bars->m_divMode = DividenMode{};
    m_bars->Initialize();
    m_bars->Clear();
    // When the bars cannot be read, the pane keeps what it has; callers that need it empty clear
    // it themselves.
    if (!m_bars->ReadHistoryDataByDate(m_start.get_date(), 0)) return;
    for (uint16_t period : RowPeriods(m_periods)) LoadPeriodResults(period);
    UpdatePaneAxis();
}

void CMatrixTAView::UpdatePaneAxis()
{
    // Columns cannot be laid out until ShowInterval has given both a start and a base period.
    if (m_basePeriod == 0 || m_start.isempty()) return;
    const int size = m_bars->GetSize();
    // The search can give a negative position, which counts as the first bar.
    const int first = std::max(0, m_bars->FindPosByDatetime(m_start));
    // A bar count received from the K-line view wins. Otherwise everything from the start on is
    // shown: 100 bars with the start at position 40 give 60 columns.
    m_pane->SetVisibleCount(m_visibleCount >= 1 ? m_visibleCount : size - first);
    m_pane->SetHistoryType(static_cast<short>(m_basePeriod));
    // The pane gets the dates from the start on. If there are none, its earlier dates stay.
    if (const qen::xdatetime* times = m_bars->GetDateTimeBuffer(); times && first < size) m_pane->SetDates(times + first, size - first);
}

void CMatrixTAView::Repaint()
{
    // The pane is marked as well as the window, and the window may not exist yet when this is
    // called.
    m_pane->Invalidate();
    if (m_hWnd) InvalidateClient();
}

// ---- the K-line view beside it ----

void CMatrixTAView::ShowInterval(unsigned short type, const qen::xdatetime& start, const qen::xdatetime& end)
{
    // An empty or reversed interval is ignored, and the one in use stays.
    if (start.isempty() || end.isempty() || end < start) return;
    if (start == m_start && end == m_end) return;
    // The old start is kept to see whether the tasks must reach further back: moving it from bar
    // 40 to bar 25 submits them again, moving it to bar 60 does not.
    const qen::xdatetime old_start = m_start;
    m_start = start;
    m_end = end;
    // The type is stored as received, 0 included, so SetPeriods can work out the base period again
    // by the same rule: 0 becomes the day period.
    m_intervalPeriod = type;
    m_basePeriod = type == 0 ? kDayPeriod : type;
    // A start that moves later keeps the tasks: they already cover it.
    if (old_start.isempty() || start < old_start) SubmitTasks();
    Reload();
    Repaint();
}

void CMatrixTAView::OnOtherMessage(XMessage* msg)
{
    ChartState state;
    if (!msg || !ReadChartState(*msg, state)) return;
    // A chart in the same frame may show another symbol, and its bar count and cross-hair would
    // not fit these columns.
    if (state.symbol.market != m_symbol.market || state.symbol.code != m_symbol.code) return;
    m_pane->ShowCross(state.cross);
    if (state.barCount != m_visibleCount) {
        // The count is also kept here because UpdatePaneAxis sets it again after each load.
        m_visibleCount = state.barCount;
        m_pane->SetVisibleCount(state.barCount);
        m_pane->Invalidate();
    }
    if (state.origin == 1) m_pane->MoveCrossToDate(state.historyType, state.time);
    if (m_hWnd) InvalidateClient();
}

// ---- symbol, data and events ----

void CMatrixTAView::ChangeSymbol(const symbol_info& symbol)
{
    if (symbol.market == m_symbol.market && symbol.code == m_symbol.code) return;
    RemoveTasks();
    m_symbol = symbol;
    // Nothing is read here; the flag lets the next RequestData through even when it is not forced.
    m_dataRequested = true;
    // The old interval belongs to the old symbol. Emptying it also matters to ShowInterval, which
    // would otherwise return early if the new symbol came with the same start and end, and would
    // not submit its tasks.
    m_start = m_end = qen::xdatetime();
    m_pane->SetSymbol(symbol);
    m_pane->SetCaption(QuoApi::GetSymbolName(symbol));
    m_pane->SetPeriods(RowPeriods(m_periods));
    m_pane->SetDividenMode(m_divMode);
    m_pane->BuildTitle();
    m_pane->Clear();
    m_pane->Show(true);
    if (m_hWnd) InvalidateClient();
}

void CMatrixTAView::RequestData(bool force)
{
    // A forced call loads even if nothing was marked.
    if (!force && !m_dataRequested) return;
    m_dataRequested = false;
    RegisterViewSymbols();
    // Right after a change of symbol this adds nothing, as the interval is empty until
    // ShowInterval is called.
    SubmitTasks();
    Reload();
    Repaint();
}

void CMatrixTAView::OnAsynCalcResultEvent(const EventPtr& evt)
{
    // The event is only a signal. Reload fetches the cells with the current settings, so a late
    // result for an earlier price adjustment does not put its cells into the pane.
    const auto& e = static_cast<const app_evt_asyn_calc_result&>(*evt);
    // Any finished period reloads every row.
    if (e.kind != kCalcMatrix || e.symbol.market != m_symbol.market || e.symbol.code != m_symbol.code ||
        e.formula != m_pane->GetName())
        return;
    Reload();
    Repaint();
}

void CMatrixTAView::OnHistoryRecoveryEvent(const EventPtr& evt)
{
    // Only the base period's bars date the columns. New cells for the other periods are announced
    // by the calculation event.
    if (static_cast<const dm_evt_history_recovery&>(*evt).type == m_basePeriod) Reload();
}

void CMatrixTAView::Activate()
{
    CBaseView::Activate();
    // The K-line views of the page answer with their chart state, so the bar count and the
    // cross-hair carry over at once.
    if (!m_ownerFrame) return;
    auto* msg = new XMessage(kAskChartStateCode);
    XMsgSender(m_ownerFrame).Post(msg);
    // This gives up the reference the method got from creating the message, which is not touched
    // after posting.
    msg->Release();
}

void CMatrixTAView::Deactivate()
{
    // An inactive view holds no tasks; RequestData or a changed setting adds them again.
    RemoveTasks();
    CBaseView::Deactivate();
}

// ---- settings changes ----

void CMatrixTAView::AfterSettingChange()
{
    // Callers have released the old tasks and stored the new value by now, since the requests are
    // built from the current members and the pane's formula name.
    SubmitTasks();
    m_pane->BuildTitle();
    // Clearing comes before Reload because Reload returns early when no bars can be read, and
    // cells of the old setting would then stay on screen.
    m_pane->Clear();
    Reload();
    Repaint();
}

void CMatrixTAView::SetPeriods(const std::vector<uint16_t>& periods)
{
    // Order counts in this comparison, so the same periods in another order are a change and
    // rearrange the rows.
    if (periods == m_periods) return;
    RemoveTasks();
    m_periods = periods;
    m_basePeriod = m_intervalPeriod == 0 ? kDayPeriod : m_intervalPeriod;
    m_pane->SetPeriods(RowPeriods(m_periods));
    AfterSettingChange();
}

void CMatrixTAView::SetDividenMode(const DividenMode& mode)
{
    // The date is part of the adjustment, so the same mode with another date still goes through.
    if (mode.mode == m_divMode.mode && mode.date == m_divMode.date) return;
    RemoveTasks();
    m_divMode = mode;
    m_pane->SetDividenMode(mode);
    AfterSettingChange();
}

void CMatrixTAView::SetStudy(const std::string& name)
{
    if (name == m_pane->GetName()) return;
    RemoveTasks();
    // The name has to be in the pane before AfterSettingChange, because MakeRequest takes it from
    // there.
    m_pane->SetName(name);
    AfterSettingChange();
}

void CMatrixTAView::EditParams()
{
    const std::string name = m_pane->GetName();
    TAF_StudyPtr study;
    // The study found is used only to make sure the formula exists before the dialog opens.
    if (name.empty() || !Store().FindStudy(name, study)) return;
    // The values are read and saved under the same set: the base period's.
    std::vector<double> values;
    Store().GetStudyParams(name, 1, values, m_basePeriod);
    if (!EditFormulaParamsDialog(name, 1, m_basePeriod, true, values, this)) return;
    if (m_ownerFrame) XMsgSender(m_ownerFrame).PostFormulaChanged(name);
    // The formula name is unchanged, so SetStudy would return at once. The tasks are released and
    // added again directly, so that the new values are calculated.
    RemoveTasks();
    AfterSettingChange();
}

void CMatrixTAView::EditFormula()
{
    const std::string name = m_pane->GetName();
    if (name.empty()) return;
    std::string saved;
    if (!EditFormulaDialog(name, m_ownerFrame, this, saved)) return;
    if (m_ownerFrame) XMsgSender(m_ownerFrame).PostFormulaChanged(name);
    RemoveTasks();
    AfterSettingChange();
}

// ---- menu and mouse ----

void CMatrixTAView::ShowMenu(CPoint point)
{
    CMenu adjust;
    CMenu menu;
    if (!menu.CreatePopupMenu() || !adjust.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING, kChooseStudy, L"选择指标");
    menu.AppendMenu(MF_STRING, kEditParams, L"设置指标参数");
    menu.AppendMenu(MF_STRING, kEditFormula, L"修改指标公式");
    menu.AppendMenu(MF_STRING, kChoosePeriods, L"选择周期");
    // Ids and names are matched by position, so the two arrays must keep the same order. With mode
    // 1 the first entry, 前复权, gets the tick.
    const std::pair<UINT, uint8_t> adjustments[] = {{kForward, 1}, {kUnadjusted, 0}, {kBackward, 2}};
    const wchar_t* names[] = {L"前复权", L"不复权", L"后复权"};
    for (size_t i = 0; i < std::size(adjustments); ++i)
        adjust.AppendMenu(MF_STRING | (m_divMode.mode == adjustments[i].second ? MF_CHECKED : 0), adjustments[i].first, names[i]);
    // Detach hands the submenu to the main menu, which destroys it along with itself; otherwise
    // the destructor of adjust would destroy it a second time.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(adjust.Detach()), L"复权处理");
    ClientToScreen(&point);
    // The chosen id comes back as the return value, and 0 means the menu was closed without a
    // choice.
    const UINT command = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, point.x, point.y, this));
    if (command != 0) RunMenuCommand(command);
}

void CMatrixTAView::RunMenuCommand(UINT command)
{
    switch (command) {
        case kChooseStudy: {
            std::string name;
            unsigned short period = 0;
            if (ChooseStudyDialog(CSelectStudyDlg::kMatrix, this, name, period)) SetStudy(name);
            return;
        }
        case kEditParams: EditParams(); return;
        case kEditFormula: EditFormula(); return;
        case kChoosePeriods: {
            CMatrixCycleDlg dialog(this);
            dialog.SetCycles(m_periods);
            // Confirming the dialog with the list unchanged costs nothing, as SetPeriods compares
            // before it acts.
            if (dialog.DoModal() == IDOK) SetPeriods(dialog.GetCycles());
            return;
        }
        // The three modes are set with an empty date, so a date from an earlier adjustment does
        // not stay behind.
        case kForward: SetDividenMode(DividenMode{1, {}}); return;
        case kUnadjusted: SetDividenMode(DividenMode{0, {}}); return;
        case kBackward: SetDividenMode(DividenMode{2, {}}); return;
        default: return;
    }
}

void CMatrixTAView::OnRButtonDown(UINT flags, CPoint point)
{
    ShowMenu(point);
    CBaseView::OnRButtonDown(flags, point);
}

void CMatrixTAView::OnMouseMove(UINT flags, CPoint point)
{
    CBaseView::OnMouseMove(flags, point);
    // The window is painted again only when the pane reports that the move changed something.
    if (m_pane->OnMouseMove(flags, point.x, point.y)) InvalidateClient();
}

void CMatrixTAView::OnLButtonDblClk(UINT flags, CPoint point)
{
    m_pane->ShowCross(!m_pane->IsCrossShown());
    InvalidateClient();
    CBaseView::OnLButtonDblClk(flags, point);
}

LRESULT CMatrixTAView::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_CALC_TASTUDY) {
        // Only the drawing is renewed here; no cells or bars are read.
        Repaint();
        return 0;
    }
    // The inspection socket reads the rows' period names as drawn.
    if (qen::winui::ProbeLines* lines = DrawnItemsQuestion(message, wp, lp)) {
        m_pane->GetDrawnNames().AppendTo(ScreenOrigin(*this, *m_pane), L"periods", *lines);
        return 1;
    }
    return CBaseView::WindowProc(message, wp, lp);
}

// ---- drawing ----

void CMatrixTAView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    // LoadSettings may call this before the window exists. There is no client area to hand to the
    // pane then.
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    m_pane->SetRect(client);
    Repaint();
}

void CMatrixTAView::DrawContent(CDC* dc)
{
    // FillSolidRect changes the background colour of the device context, so its state is saved and
    // put back before the pane draws.
    const int saved = dc->SaveDC();
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, XGetColor(kBackground));
    dc->RestoreDC(saved);
    m_pane->Draw(dc);
}

void CMatrixTAView::Redraw()
{
    m_pane->ApplyColors();
    // The pane was given its background colour as a value in the constructor, so a new colour
    // table has to be passed on again.
    m_pane->SetBkColor(XGetColor(kBackground));
    Repaint();
}

// ---- settings ----

bool CMatrixTAView::LoadSettings(const SettingsNode& node)
{
    if (!CBaseView::LoadSettings(node)) return false;
    m_divMode.mode = config_xml::number_attribute<uint8_t>(node, "DivMode", 1);
    m_pane->SetDividenMode(m_divMode);
    // A layout without its period list keeps the periods it has (the page still loads).
    std::vector<uint16_t> periods;
    // An entry with no period, or with period 0, is skipped; a list made only of such entries
    // counts as no list.
    if (const SettingsNode* history = config_xml::child(node, kHistory)) {
        for (const auto& [tag, entry] : *history)
            if (tag == "H")
                if (const auto type = config_xml::number_attribute<uint16_t>(entry, "HisType", 0); type != 0) periods.push_back(type);
    }
    if (!periods.empty()) {
        m_periods = std::move(periods);
        m_pane->SetPeriods(RowPeriods(m_periods));
    }
    // A layout that names no formula keeps the one the view has.
    if (config_xml::attribute(node, "Study")) m_pane->SetName(config_xml::text_attribute(node, "Study"));
    // The layout is worked out last, so the repaint it causes already shows the loaded periods and
    // formula.
    RecalcLayout();
    return true;
}

bool CMatrixTAView::SaveSettings(SettingsNode& node)
{
    CBaseView::SaveSettings(node);
    config_xml::set_attribute(node, "DivMode", config_xml::format_int(m_divMode.mode));
    config_xml::set_attribute(node, "Study", config_xml::to_utf8(m_pane->GetName()));
    SettingsNode& history = config_xml::add_element(node, kHistory);
    // Periods are written in row order, which is the order LoadSettings reads them back in.
    for (uint16_t period : m_periods)
        config_xml::set_attribute(config_xml::add_element(history, "H"), "HisType", config_xml::format_int(period));
    return true;
}
