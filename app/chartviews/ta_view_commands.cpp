// The K-line view's commands: the drawing-tool palette's commands, the view command range it
// routes to its operations, the quick bars' clicks, the template and tagging commands, and the
// chart commands that change formulas, axis, shape, period, ex-rights mode and linkage.
#include "app/chartviews/ta_view.h"
#include "app/chartviews/ta_view_bars.h"

#include "app/charts/draw_manager.h"
#include "app/charts/draw_tool_dlg.h"
#include "app/charts/ta_study.h"
#include "app/blocks/dialogs/select_symbol_dlg.h"
#include "app/charts/pane_quick_bar.h"
#include "app/config/pages/options_pages.h"
#include "app/config/config.h"
#include "app/formulas/store/formula_store.h"
#include "app/formulas/dialogs/cycle_config_dlg.h"
#include "app/formulas/dialogs/formula_dialogs.h"
#include "app/formulas/dialogs/save_template_dlg.h"
#include "app/formulas/dialogs/study_bar_dialogs.h"
#include "app/formulas/templates/template_manager.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/xmessage.h"
#include "app/pages/page_owner.h"
#include "base/common/xstr.h"
#include "platform/winui/propsheet.h"
#include "platform/winui/winctrl.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// The drawing tool each palette command 6001 to 6031 selects; -1 where the command does more.
constexpr int kToolOfCommand[] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,  // 6001 to 6013
    13, 14, 16, 15, 17, 18, 19,                          // 6014 to 6020
    -1, 21, 22, -1, -1, 24, -1, 25, 26, 27, 28,          // 6021 to 6031
};
// Both bounds must match the length of kToolOfCommand, which is indexed by the command minus 6001.
// Command 6016 reads index 15 and gives tool 16, while 6017 gives tool 15.
constexpr UINT kFirstToolCommand = 6001, kLastToolCommand = 6031;

}  // namespace

// Returns 1 when the command belongs to the palette, even if it had nothing to do, and 0 when the
// caller should look elsewhere. The commands marked -1 in the table each have a case here that
// sets the tool or returns.
int CTAView::OnToolCommand(UINT id)
{
    if (id < kFirstToolCommand || id > kLastToolCommand) return 0;
    int tool = kToolOfCommand[id - kFirstToolCommand];
    switch (id) {
        case 6021:
            // Without an active pane there is nothing to clear, and the tool falls back to 0.
            // ClearSymbolDrawings uses m_pActive unchecked, so this test has to stay in front of
            // it.
            tool = m_pActive ? 20 : 0;
            if (m_pActive) ClearSymbolDrawings();
            break;
        case 6024:
            // Hiding the drawings needs the palette (its tool buttons follow the state).
            if (!m_pDrawToolDlg || !m_pDrawToolDlg->GetSafeHwnd()) return 1;
            m_pStudy[0]->ShowDrawings(!m_pStudy[0]->IsDrawingsShown());
            // Reads the state after the toggle above, so the palette's buttons match what the pane
            // now shows.
            m_pDrawToolDlg->EnableTools(m_pStudy[0]->IsDrawingsShown());
            RepaintPane(m_pStudy[0]);
            tool = 23;
            break;
        case 6025:
            m_pStudy[0]->SetKeepPen(!m_pStudy[0]->IsKeepPen());
            RepaintPane(m_pStudy[0]);
            tool = 0;
            break;
        case 6027:
            // Returns before the loop below, so closing the palette leaves each pane's current
            // tool alone.
            HideDrawToolDlg();
            return 1;
        default: break;
    }
    // Every pane gets the tool, not just the active one, so drawing can begin in whichever pane is
    // used next.
    for (XWTAStudy* pane : m_pStudy) pane->SetDrawTool(tool);
    return 1;
}

// Needs a non-null m_pActive. It clears the stored drawings first, then the pane's own copy, and
// finally tells the owning page.
void CTAView::ClearSymbolDrawings()
{
    if (MessageBox(L"您要删除当前品种的所有画线吗？", L"删除所有画线", MB_OKCANCEL) != IDOK) return;
    // Drawings on the main pane are stored under an empty formula name; those on another pane are
    // stored under that pane's formula. The same key goes into the broadcast at the end.
    const std::string formula = m_pActive == m_pStudy[0] ? std::string() : m_pActive->GetFormulaName(0);
    auto& store = single<XDrawManager>();
    std::shared_ptr<XDrawData> set;
    // Two sets can hold drawings of this symbol: one for the period and formula, and one looked up
    // by symbol alone. Either may be missing, so each is tested before it is cleared.
    if (store.GetDrawData(m_symbol, m_nHisType, set, formula) && set) set->Clear();
    // The set every symbol shows ("AnySymbol") is not the current symbol's: it stays.
    if (store.GetDrawData(m_symbol, set) && set) set->Clear();
    m_pActive->ClearDrawRecords();
    m_pActive->ClearDrawStyles();
    RepaintPane(m_pActive);
    // Passes symbol, period and formula to the page that owns the frame; a view without such an
    // owner skips this.
    if (CPageOwner* owner = PageOwnerOf(m_ownerFrame)) owner->BroadcastShowStudy(m_symbol, m_nHisType, formula);
}

void CTAView::StepFormula(int step)
{
    if (!m_pActive) return;
    const bool main = m_pActive == m_pStudy[0];
    std::vector<TAF_StudyPtr> list;
    // Flag 1 lists the formulas for the main pane and flag 2 those for the other panes, so
    // stepping stays within the right kind.
    single<TAF_Manager>().GetStudiesByFlags(main ? 1 : 2, list);
    const std::string current = m_pActive->GetFormulaName(0);
    const auto it = std::find_if(list.begin(), list.end(), [&](const TAF_StudyPtr& s) { return s && s->name == current; });
    // Also covers an empty list, so the count used as divisor below is never zero.
    if (it == list.end()) return;
    const int count = static_cast<int>(list.size());
    // Adding the count keeps a backward step from going negative: with 5 formulas, index 0 and
    // step -1 give (0 - 1 + 5) % 5 = 4. Index 4 and step 1 wrap to 0. The step must not be below
    // minus the count.
    const int next = (static_cast<int>(it - list.begin()) + step + count) % count;
    if (!m_pActive->SetFormula(list[static_cast<size_t>(next)]->name)) return;
    m_pActive->ShowFormula(true);
    RepaintPane(m_pActive);
    const auto index = std::find(m_pStudy.begin(), m_pStudy.end(), m_pActive) - m_pStudy.begin();
    // The flag array runs parallel to m_pStudy, so the pane's position picks the calculation to be
    // done for its new formula.
    m_bCalcPending[static_cast<size_t>(index)] = true;
}

// Returns 1 for a command handled here and 0 for one that is not. Contiguous ranges are turned
// into an index or passed on whole; single commands go through the switch.
int CTAView::OnCommandRange(UINT id)
{
    // Commands 6151 to 6156 become axis types 0 to 5 and keep the semi-log setting. Commands 6157
    // and 6158 do the opposite: they keep the type and set semi-log off or on.
    if (id >= 6151 && id <= 6156) {
        SetAxisType(static_cast<int>(id) - 6151, m_bSemiLog);
        return 1;
    }
    if (id >= 6170 && id <= 6176) {
        SetKLineShape(id);
        return 1;
    }
    // The offset is 6180, not 6181, because this is a count: 6181 asks for one window and 6192 for
    // twelve.
    if (id >= 6181 && id <= 6192) {
        SetWindowCount(static_cast<int>(id) - 6180);
        return 1;
    }
    if (id >= 6193 && id <= 6196) {
        OnDivModeCommand(id);
        return 1;
    }
    if (id >= 6223 && id <= 6233) {
        ApplyScheme(static_cast<int>(id) - 6223);
        return 1;
    }
    if (id >= 6350 && id <= 6365) {
        OnPeriodCommand(id);
        return 1;
    }
    // The range includes 6500, one past the last user period, which OnUserPeriodCommand answers
    // with the settings dialog.
    if (id >= 6400 && id <= 6500) {
        OnUserPeriodCommand(id);
        return 1;
    }
    switch (id) {
        case 6101: SelectMainStudy(); return 1;
        case 6102: SelectSubStudy(); return 1;
        case 6103: ToggleMainFormula(); return 1;
        case 6104: AddOverlayStudy(); return 1;
        case 6105: ClearOverlayStudies(); return 1;
        case 6106: ExplainFormula(0); return 1;
        case 6107: SetFormulaParams(0); return 1;
        case 6108: EditFormula(0); return 1;
        case 6109: AddOverlap(); return 1;
        case 6110: ClearOverlaps(); return 1;
        case 6111: ShowRegionStats(); return 1;
        case 6112: GotoDate(); return 1;
        case 6113: SaveTemplate(); return 1;
        case 6114: ApplyTemplate(); return 1;
        case 6115: SelectTaggingStudy(); return 1;
        case 6116: SelectQuantStudy(); return 1;
        case 6117: ClearIndicators(); return 1;
        case 6118: SetOutputDisplay(); return 1;
        case 6119: ZoomOut(); return 1;
        case 6120: ZoomIn(); return 1;
        case 6121: ShowCycleConfig(); return 1;
        case 6122: SetLinkage(true); return 1;
        case 6123: SetLinkage(false); return 1;
        case 6124: SelectTagging(); return 1;
        case 6125: ClearTaggings(); return 1;
        case 6126: ShowOptions(); return 1;
        case 6128: SelectFixedSymbol(); return 1;
        case 6129: ClearFixedSymbol(); return 1;
        case 6130: FixCurrentSymbol(); return 1;
        case 6157: SetAxisType(m_nAxisType, false); return 1;
        case 6158: SetAxisType(m_nAxisType, true); return 1;
        case 6197: ShowXdrDlg(); return 1;
        case 6198: EditDrawing(); return 1;
        case 6199: OnKeyDelete(); return 1;
        case 6221: ShowAllOutputs(); return 1;
        case 6222: ManageSchemes(); return 1;
        default: return 0;
    }
}

// ---- quick bars ----

void CTAView::OnQuickBarCommand(unsigned long command)
{
    // The three bars share one id space, so the ranges are tested first and the switch takes the
    // single entries left over. An id that fits neither is ignored.
    const int id = static_cast<int>(command);
    if (id <= 20) {
        OnFormulaBarEntry(id);
        // Entries 9 and 10 only switch the bottom panels, and 20 sits on the period bar, so these
        // three need no repaint of the formula bar here.
        if (id != 9 && id != 10 && id != 20) RepaintBar(*m_barFormula, m_rcFormulaBar);
        return;
    }
    if (id >= 21 && id <= 35) {
        // Entries 21 to 35 are translated to their command first, so a click and a menu command
        // share OnPeriodCommand. Entry 26, for example, runs 6364.
        if (const int period = PeriodCommandOfBarEntry(id); period > 0) OnPeriodCommand(static_cast<UINT>(period));
        return;
    }
    if (id >= 500 && id <= 600) {
        // Uses the command that BuildPeriodBar stored with the item instead of computing it from
        // the id.
        OnUserPeriodCommand(m_barPeriod->GetItemData(id));
        return;
    }
    if (id >= 1000 && id <= 3000) {
        OnFormulaItem(id);
        return;
    }
    if (id >= 6223 && id <= 6233) {
        ApplyScheme(id - 6223);
        return;
    }
    if (id >= 39001 && id <= 39100) {
        OnTemplateTaggingCommand(static_cast<UINT>(id));
        return;
    }
    switch (id) {
        case 36: ShowCycleConfig(); return;
        case 112:
        case 117:
        case 120:
        case 121:
        case 122: ShowBarPopup(id); return;
        case 113: ShowDrawToolDlg(); return;
        case 114: ToggleSelfSymbol(); return;
        case 115: PostQuoteListCommand(); return;
        case 116: ShowSchemeMenu(); return;
        case 118: OnCommand(1123); return;
        case 119: RequestFullView(!IsFullView()); return;
        case 129: XMsgSender(m_ownerFrame).PostCommand(1126); return;
        default: return;
    }
}

// Entries 3, 4 and 11 pick the page and keep their check. Most others act as push buttons, so
// their check is taken off once the action is done.
void CTAView::OnFormulaBarEntry(int id)
{
    XWQuickBar& bar = *m_barFormula;
    switch (id) {
        case 1:
            ShowBarPopup(1);
            bar.UncheckItem(1);
            return;
        case 2:
            ShowBarPopup(2);
            bar.UncheckItem(2);
            return;
        case 3:
        case 4:
        case 11: {
            const int page = id == 3 ? 1 : id == 4 ? 0 : 2;
            // A click on the page already shown does not rebuild the bar.
            if (page == m_nQuickBarPage) return;
            m_nQuickBarPage = page;
            RebuildFormulaBar();
            return;
        }
        case 5:
            // The same button has two uses: on page 0 it edits the bar's formula buttons, on the
            // other pages it applies a template.
            if (m_nQuickBarPage == 0)
                ShowStudySetDlg();
            else
                ApplyTemplate();
            bar.UncheckItem(5);
            return;
        case 6:
            if (m_nQuickBarPage == 0) {
                // Page 0's 更多 entry opens the formula picker that suits the active pane: the main
                // pane's, or the one for the panes below it.
                if (m_pActive == m_pStudy[0])
                    SelectMainStudy();
                else
                    SelectSubStudy();
            }
            bar.UncheckItem(6);
            return;
        case 7:
            if (m_nQuickBarPage != 0) SaveTemplate();
            bar.UncheckItem(7);
            return;
        // Each bottom panel takes the place of the other.
        case 9:
            // The other panel is closed first, so the two are not open together; the second call
            // then toggles the panel that was asked for.
            ShowPanel2(false);
            ShowPanel1(!m_bPanel1);
            return;
        case 10:
            ShowPanel1(false);
            ShowPanel2(!m_bPanel2);
            return;
        case 20:
            // The click on 分时 does not change the K-line period, so the check is put back on the
            // current period before the command is posted.
            SelectPeriodButton();
            PostViewCommand(4402);
            return;
        default: bar.UncheckItem(id); return;
    }
}

void CTAView::OnFormulaItem(int id)
{
    // The name is looked up by id on the current page, so an id that the page does not have gives
    // an empty name and is dropped.
    const std::string name = single<CConfig>().GetQuickBarConfig().FindItemName(id, m_nQuickBarPage);
    if (name.empty()) return;
    // The quant-signal formulas, known by their first four characters (two bytes each).
    static const char* const kSignalFormulas[] = {"\xC0\xA7\xC1\xFA\xB5\xC3\xCB\xAE" /* 困龙得水 */,
                                                  "\xBD\xD4\xC1\xFA\xB3\xF6\xBA\xA3" /* 蛟龙出海 */,
                                                  "\xC5\xCC\xC1\xFA\xD4\xD9\xC6\xF0" /* 盘龙再起 */};
    // Only the first eight bytes are compared, so a longer name with the same beginning matches
    // too, and the full name is what gets stored. A name shorter than eight bytes cannot match.
    for (const char* signal : kSignalFormulas)
        if (name.compare(0, 8, signal) == 0) single<CConfig>().GetTAConfig().LongDefaultStudy = name;
    XMsgSender(this).SendTAFormula(name, -1);
}

void CTAView::ToggleSelfSymbol()
{
    if (m_barCommand->GetItemText(114) == L"+自选")
        AddToSelfSymbols();
    else
        RemoveFromSelfSymbols();
    // The caption is taken from the watch list again instead of being flipped, so it is right even
    // if the add or remove changed nothing.
    UpdateSelfSelectButton();
}

void CTAView::RepaintBar(XWQuickBar& bar, const CRect& rect)
{
    bar.Invalidate();
    if (m_hWnd) InvalidateRect(rect);
}

// ---- templates and taggings ----

int CTAView::OnTemplateTaggingCommand(UINT id)
{
    // Turns the id back into the list position used when RebuildFormulaBar made the button: 39001
    // is template 0.
    if (id >= 39001 && id <= 39100) {
        TAF_TemplatePtr tmpl;
        if (single<TAF_TemplateManager>().GetTemplateAt(static_cast<int>(id) - 39001, tmpl) && tmpl) ApplyTemplate(*tmpl);
    } else if (id >= 39111 && id <= 39120) {
        // Commands 39111 to 39120 address taggings 0 to 9; EditTaggingParams rejects a position
        // that is not in use.
        EditTaggingParams(static_cast<size_t>(id - 39111));
    } else if (id == 39121 || id == 39122) {
        SetShowTaggingLines(id == 39121);
    } else if (id == 39123 || id == 39124) {
        SetShowTaggingTexts(id == 39123);
    } else {
        return 0;
    }
    // Laid out again only if the main formula is a different one. A template that changed it has
    // already updated the buttons, so this call then finds the same name and does nothing.
    if (UpdateSchemeButtons(false)) Layout();
    return 1;
}

void CTAView::EditTaggingParams(size_t n)
{
    // Names and periods are kept in two parallel vectors, so the index must be valid in both.
    if (n >= m_vecTaggingStudy.size() || n >= m_vecTaggingHisType.size()) return;
    const std::string name = m_vecTaggingStudy[n];
    const unsigned short type = m_vecTaggingHisType[n];
    std::vector<double> values;
    if (!single<TAF_Manager>().GetStudyParams(name, kUsageTagging, values, type)) return;
    if (!EditFormulaParamsDialog(name, kUsageTagging, type, true, values, this)) return;
    // The same formula can be tagged again at later positions with other periods. Each of these,
    // from n onwards, gets a new task with its own period, because the edited parameters belong to
    // the name they share.
    for (size_t i = n; i < m_vecTaggingStudy.size() && i < m_vecTaggingHisType.size(); ++i)
        if (m_vecTaggingStudy[i] == name) AddTaggingTask(m_vecTaggingHisType[i], name);
}

// The windows' formulas go in first, then the window count, then the overlays, and the period is
// posted last. Overlays have to follow the base formulas because the first loop clears them.
void CTAView::ApplyTemplate(const TAF_Template& tmpl)
{
    m_strTemplate = tmpl.name;
    // Limits the template to the number of panes there are, so the indexes into m_pStudy below
    // stay in range.
    const int windows = std::min(static_cast<int>(tmpl.windowFormulas.size()), kMaxPanes);
    for (int i = 0; i < windows; ++i) {
        XWTAStudy* pane = m_pStudy[static_cast<size_t>(i)];
        pane->ClearOverlayFormulas();
        if (pane->SetFormula(tmpl.windowFormulas[static_cast<size_t>(i)])) ShowAndQueue(pane);
    }
    SetWindowCount(windows);
    for (const auto& [window, formula] : tmpl.overlayFormulas) {
        // An overlay saved for a window that this template does not fill is dropped.
        if (window < 0 || window >= windows) continue;
        XWTAStudy* pane = m_pStudy[static_cast<size_t>(window)];
        if (!pane->AddOverlayFormula(formula)) continue;
        pane->ShowFormula(true);
        pane->Recalc();
        RepaintPane(pane);
    }
    // A template with period 0 leaves the current period as it is.
    if (tmpl.hisType != 0) {
        XMsgSender(this).PostHistoryType(tmpl.hisType);
        XMsgSender(this).PostForce(0);
    }
    if (UpdateSchemeButtons(false)) Layout();
}

void CTAView::SaveTemplate()
{
    // The save dialog gets the period, the windows' formulas and their overlays; its OK names
    // the template, which the view keeps.
    CSaveTATemplateDlg dlg(this);
    dlg.SetHisType(m_nHisType);
    std::vector<std::string> windows;
    std::vector<std::pair<int32_t, std::string>> overlays;
    // Reads only the panes in use. Each overlay is stored with its pane's index, the same pairing
    // that ApplyTemplate reads back.
    for (int i = 0; i < std::min(m_nCount, kMaxPanes); ++i) {
        XWTAStudy* pane = m_pStudy[static_cast<size_t>(i)];
        windows.push_back(pane->GetFormulaName(0));
        std::vector<std::string> names;
        pane->GetOverlayFormulaNames(names);
        for (const std::string& name : names) overlays.emplace_back(i, name);
    }
    dlg.SetWindowStudies(windows);
    dlg.SetWindowFormulas(overlays);
    dlg.SetName(XStr::ASC2UNC(m_strTemplate));
    // A cancelled dialog keeps the earlier template name, which is also the one offered next time.
    if (dlg.DoModal() == IDOK) m_strTemplate = XStr::UNC2ASC(dlg.GetName());
}

// ---- formulas of the panes ----

int CTAView::PaneIndex(const XWTAStudy* pane) const
{
    const auto it = std::find(m_pStudy.begin(), m_pStudy.end(), pane);
    return it == m_pStudy.end() ? -1 : static_cast<int>(it - m_pStudy.begin());
}

// Shared last step after a pane has taken a formula: make it visible, repaint, and mark the pane's
// calculation as pending. A pane not found in m_pStudy is shown but not queued.
void CTAView::ShowAndQueue(XWTAStudy* pane)
{
    pane->ShowFormula(true);
    RepaintPane(pane);
    if (const int n = PaneIndex(pane); n >= 0) m_bCalcPending[static_cast<size_t>(n)] = true;
}

// The dialog also returns a period, which these callers do not need, so it is dropped here.
bool CTAView::PickStudy(int mode, std::string& name)
{
    unsigned short period = 0;
    return ChooseStudyDialog(mode, this, name, period);
}

int CTAView::ActivePanePickerMode() const { return m_pActive == m_pStudy[0] ? 0 : 1; }

void CTAView::SelectMainStudy()
{
    std::string name;
    // The conditions run from left to right: a cancelled picker or a refused formula stops the
    // chain, and the pane keeps what it had.
    if (m_pActive && PickStudy(ActivePanePickerMode(), name) && m_pActive->SetFormula(name)) ShowAndQueue(m_pActive);
    if (UpdateSchemeButtons(false)) Layout();
}

void CTAView::SelectSubStudy()
{
    if (!m_pActive) return;
    // A sub formula does not go on the main pane, so the third pane becomes the active one and is
    // opened if fewer than three windows are shown. This happens before the picker, so it stays
    // even when the picker is cancelled.
    if (m_pActive == m_pStudy[0]) {
        m_pActive = m_pStudy[2];
        if (m_nCount < 3) SetWindowCount(3);
    }
    std::string name;
    if (PickStudy(1, name)) SetActivePaneFormula(name);
}

// Returns false without repainting or queuing anything when there is no active pane or the pane
// refuses the formula.
bool CTAView::SetActivePaneFormula(const std::string& name)
{
    if (!m_pActive || !m_pActive->SetFormula(name)) return false;
    ShowAndQueue(m_pActive);
    if (UpdateSchemeButtons(false)) Layout();
    return true;
}

void CTAView::AddOverlayStudy()
{
    std::string name;
    if (m_pActive && PickStudy(ActivePanePickerMode(), name)) AddActivePaneOverlay(name);
}

void CTAView::SelectTaggingStudy()
{
    std::string name;
    if (m_pActive && PickStudy(2, name) && m_pActive->SetTaggingFormula(name)) ShowAndQueue(m_pActive);
}

void CTAView::SelectQuantStudy()
{
    std::string name;
    // Quant formulas go to the main pane whichever pane is active, so m_pActive is not needed
    // here.
    if (PickStudy(3, name) && m_pStudy[0]->SetQuantFormula(name)) ShowAndQueue(m_pStudy[0]);
}

bool CTAView::AddActivePaneOverlay(const std::string& name)
{
    if (!m_pActive || !m_pActive->AddOverlayFormula(name)) return false;
    m_pActive->ShowFormula(true);
    // Overlays are calculated at once, while a new base formula is marked in m_bCalcPending by
    // ShowAndQueue.
    m_pActive->Recalc();
    RepaintPane(m_pActive);
    return true;
}

void CTAView::ToggleMainFormula()
{
    XWTAStudy* main = m_pStudy[0];
    main->ShowFormula(!main->IsFormulaShown());
    main->Recalc();
    RepaintPane(main);
}

void CTAView::ClearOverlayStudies()
{
    if (!m_pActive) return;
    m_pActive->ClearOverlayFormulas();
    m_pActive->Recalc();
    RepaintPane(m_pActive);
}

void CTAView::ClearIndicators()
{
    XWTAStudy* main = m_pStudy[0];
    // With neither a tagging nor a quant formula set, there is no need to repaint or calculate
    // again.
    if (main->GetTaggingName().empty() && main->GetQuantName().empty()) return;
    main->ClearTagging();
    main->ClearQuant();
    RepaintPane(main);
    m_bCalcPending[0] = true;
}

void CTAView::ExplainFormula(int item)
{
    if (m_pActive) ShowFormulaExplanation(m_pActive->GetFormulaName(item), this);
}

void CTAView::SetFormulaParams(int item)
{
    if (!m_pActive) return;
    const std::string name = m_pActive->GetFormulaName(item);
    std::vector<double> values;
    if (!single<TAF_Manager>().GetStudyParams(name, kUsageKLine, values, m_nHisType)) return;
    // The new parameters are not applied to this pane directly; the owner frame is told which
    // formula changed.
    if (EditFormulaParamsDialog(name, kUsageKLine, m_nHisType, true, values, this)) XMsgSender(m_ownerFrame).PostFormulaChanged(name);
}

void CTAView::EditFormula(int item)
{
    if (!m_pActive) return;
    // Held before the dialog opens, so the result goes to the pane the edit began on even if
    // m_pActive moves meanwhile.
    XWTAStudy* pane = m_pActive;
    const std::string name = pane->GetFormulaName(item);
    std::string saved;
    if (!EditFormulaDialog(name, m_ownerFrame, this, saved)) return;
    // A formula saved under another name takes the pane's place of the one it came from.
    if (saved != name && item == 0 && pane->SetFormula(saved)) ShowAndQueue(pane);
}

// ---- display schemes ----

void CTAView::ApplyHiddenOutputs(const std::vector<int32_t>& lines)
{
    // Hidden lines are stored under the formula's name, not per view. The title and the chart are
    // both rebuilt because each depends on which lines are shown.
    const std::string name = m_pStudy[0]->GetFormulaName(0);
    TAF_Manager& store = single<TAF_Manager>();
    store.SetDrawHide(name, lines);
    store.SaveDrawHide();
    m_pStudy[0]->BuildTitle();
    m_pStudy[0]->Recalc();
    RepaintPane(m_pStudy[0]);
}

// An empty list of hidden lines means every output is drawn.
void CTAView::ShowAllOutputs() { ApplyHiddenOutputs({}); }

void CTAView::ApplyScheme(int n)
{
    std::vector<TAF_ShowScheme> schemes;
    single<TAF_Manager>().GetShowSchemes(m_pStudy[0]->GetFormulaName(0), schemes);
    // The schemes are read afresh on each click, so a button's index may no longer exist in the
    // list.
    if (n < 0 || static_cast<size_t>(n) >= schemes.size()) return;
    ApplyHiddenOutputs(schemes[static_cast<size_t>(n)].lines);
}

void CTAView::ManageSchemes()
{
    if (!ManageShowSchemes(m_pStudy[0]->GetFormulaName(0), this)) return;
    // Forced, because the schemes changed while the formula's name did not, and the name check
    // alone would keep the old buttons.
    if (UpdateSchemeButtons(true)) Layout();
}

void CTAView::SetOutputDisplay()
{
    if (!m_pActive) return;
    XWTAStudy* pane = m_pActive;
    if (!EditOutputDisplay(pane->GetFormulaName(0), this)) return;
    pane->BuildOutputCharts();
    RepaintPane(pane);
}

void CTAView::ApplyTemplate()
{
    TAF_TemplatePtr chosen;
    if (ChooseTemplate(this, chosen)) ApplyTemplate(*chosen);
}

void CTAView::ShowStudySetDlg()
{
    if (EditStudyBarButtons(this)) RebuildFormulaBar();
}

// ---- axis, shape ----

void CTAView::SetAxisType(int type, bool semiLog)
{
    // The view keeps its own copy so that one setting can be changed while the other is passed
    // back unchanged. Only the main pane takes the axis type.
    m_nAxisType = type;
    m_bSemiLog = semiLog;
    m_pStudy[0]->SetAxisType(type, semiLog);
    m_pStudy[0]->Recalc();
    RepaintPane(m_pStudy[0]);
}

void CTAView::SetKLineShape(UINT command)
{
    // Commands without a case, such as 6171 and 6175, select shape 0.
    int shape = 0;
    switch (command) {
        case 6170: shape = 5; break;
        case 6172: shape = 1; break;
        case 6173: shape = 2; break;
        case 6174: shape = 4; break;
        case 6176: shape = 3; break;
        default: break;
    }
    if (shape == m_pStudy[0]->GetKLineShape()) return;
    m_pStudy[0]->SetKLineShape(shape);
    m_pStudy[0]->Recalc();
    RepaintPane(m_pStudy[0]);
}

// ---- period and ex-rights mode ----

void CTAView::PostPeriod(int type)
{
    // Type 0 is what HistoryTypeOfPeriodCommand returns for an unknown command, and the current
    // type needs no reload. The new period is posted as a message, so m_nHisType is still the old
    // one when this returns.
    if (type == 0 || type == m_nHisType) return;
    XMsgSender(this).PostHistoryType(static_cast<unsigned short>(type));
    XMsgSender(this).PostForce(1);
}

void CTAView::OnPeriodCommand(UINT id) { PostPeriod(HistoryTypeOfPeriodCommand(static_cast<int>(id))); }

void CTAView::OnUserPeriodCommand(UINT id)
{
    if (id == 6500) {
        ShowCycleConfig();
        return;
    }
    const UserCycleKey cycle = GetUserCycleByCmdId(static_cast<int>(id));
    // A command whose user period does not exist gives an empty name and changes nothing.
    if (!cycle.name.empty()) PostPeriod(cycle.number);
}

void CTAView::ShowCycleConfig()
{
    CCycleConfigDlg dlg(this);
    dlg.DoModal();
    // Periods are stored as they are added or deleted, so even a cancelled dialog changed them.
    BuildPeriodBar();
}

void CTAView::OnDivModeCommand(UINT id)
{
    // Command 6194 selects mode 1 and 6195 mode 2; 6193 and 6196 both give mode 0.
    PostDivMode(id == 6194 ? 1 : id == 6195 ? 2 : 0);
}

void CTAView::PostDivMode(unsigned char mode)
{
    // The command's date is empty: only a view that shows that mode at no date stays as it is.
    if (mode == m_nDivMode && m_dateDiv.isempty()) return;
    DividenMode wanted;
    wanted.mode = mode;
    XMsgSender(this).PostDividenMode(wanted);
    XMsgSender(this).PostForce(1);
}

// ---- linkage, fixed symbol ----

void CTAView::SetLinkage(bool on)
{
    if (on == m_bLinkage) return;
    const wchar_t* question =
        on ? L"选择联动模式后，该技术分析页面将由主技术分析视图控制，是否启动联动模式？\n注意：一个页面里只能有一个主技术分析视图，否则会出现闪烁。"
           : L"取消联动模式后，该技术分析页面将失去主技术分析视图控制功能，是否取消联动模式？";
    // The mode changes only after the question is confirmed, so a cancelled switch leaves the link
    // dates and layout untouched.
    if (MessageBox(question, L"联动模式", MB_OKCANCEL) == IDCANCEL) return;
    m_bLinkage = on;
    // Both ends of the linked range are emptied on either switch, so no range from the earlier
    // mode remains.
    m_dtLinkFrom = qen::xdatetime();
    m_dtLinkTo = qen::xdatetime();
    Layout();
}

void CTAView::SelectFixedSymbol()
{
    CSelectSymbolDlg dlg(this);
    dlg.SetCaption(L"选择固定品种");
    if (dlg.DoModal() != IDOK) return;
    const symbol_info chosen = dlg.GetFirstSelectedSymbol();
    // An empty selection is ignored, so confirming without a choice does not replace the pinned
    // symbol.
    if (chosen.market == 0 && chosen.code.empty()) return;
    if (chosen == m_symFixed) return;
    FixSymbol(chosen);
}

void CTAView::FixCurrentSymbol() { FixSymbol(m_symbol); }

void CTAView::FixSymbol(const symbol_info& symbol)
{
    // Set before OpenSymbol, so that code run while opening already sees the new pinned symbol.
    m_symFixed = symbol;
    OpenSymbol(symbol);
    // Pinning the symbol already shown opens nothing: the mark is set here as well.
    m_pStudy[0]->SetFixedMark(true);
    m_pStudy[0]->BuildOutputCharts();
    RequestData(true);
}

void CTAView::ClearFixedSymbol()
{
    // Only the pin and its mark are removed; the view stays on the symbol it is showing.
    m_symFixed = symbol_info();
    m_pStudy[0]->SetFixedMark(false);
    m_pStudy[0]->BuildOutputCharts();
    RepaintPane(m_pStudy[0]);
}

void CTAView::ShowOptions()
{
    CPageTA page(this);
    CPropertySheet sheet(L"选项", this);
    sheet.AddPage(&page);
    sheet.DoModal();
    // Repaints whichever way the sheet was closed, since its result is not looked at.
    if (m_hWnd) InvalidateClient();
}
