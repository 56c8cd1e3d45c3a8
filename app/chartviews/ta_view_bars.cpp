// The K-line view's three quick bars: the period bar (fixed, user and second periods), the
// command bar (with the main formula's display-scheme buttons and the watch-list button) and the
// formula bar built from the quick-bar configuration's rows and the chart templates.
#include "app/chartviews/ta_view.h"
#include "app/chartviews/ta_view_bars.h"

#include "app/charts/pane_quick_bar.h"
#include "app/charts/ta_study.h"
#include "app/config/config.h"
#include "app/formulas/store/formula_store.h"
#include "app/formulas/templates/template_manager.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <iterator>

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// The id is what OnQuickBarCommand dispatches on when a button is clicked, so a changed id needs
// the matching range or case changed there too.
struct BarEntry {
    int id;
    const wchar_t* caption;
    const wchar_t* tip;  // null: the caption
};

// Ids 21 to 32 follow the order shown on the bar, not the order of the period commands: 120分钟 is
// entry 26 with command 6364, while 日线 is entry 27 with command 6355. kPeriods does the
// translation, so the two tables must agree.
constexpr BarEntry kMinutePeriods[] = {
    {21, L"1分钟", nullptr},  {22, L"5分钟", nullptr},  {23, L"15分钟", nullptr}, {24, L"30分钟", nullptr},
    {25, L"60分钟", nullptr}, {26, L"120分钟", nullptr}, {27, L"日线", nullptr},   {28, L"周线", nullptr},
    {29, L"月线", nullptr},   {30, L"季线", nullptr},    {31, L"半年线", nullptr}, {32, L"年线", nullptr},
};
constexpr BarEntry kSecondPeriods[] = {{33, L"5秒", nullptr}, {34, L"15秒", nullptr}, {35, L"30秒", nullptr}};

// The captions of 114 and 119 are only starting values: UpdateSelfSelectButton rewrites the first
// from the watch list, and BuildCommandBar rewrites the second in full view.
constexpr BarEntry kCommands[] = {
    {116, L"显示", nullptr}, {112, L"复权", nullptr}, {117, L"叠加", nullptr}, {120, L"标注", L"跨周期标注"},
    {121, L"量化", L"量化指示"}, {113, L"画线", nullptr}, {118, L"F10", nullptr}, {114, L"+自选", nullptr},
    {119, L"全屏", nullptr}, {115, L"返回", nullptr},
};
// The past-years view's years (one checked at a time), then its commands.
constexpr BarEntry kYears[] = {
    {127, L"全部", nullptr}, {123, L"2005", L"2005年数据"}, {124, L"2006", L"2006年数据"},
    {125, L"2007", L"2007年数据"}, {126, L"2008", L"2008年数据"},
};
// The ids shared with kCommands run the same cases in OnQuickBarCommand. Entry 114 is absent here,
// which is why UpdateSelfSelectButton leaves early for view type 46.
constexpr BarEntry kPastYearsCommands[] = {
    {128, L"导入", L"导入0508历史数据"}, {116, L"显示", nullptr}, {112, L"复权", nullptr}, {117, L"叠加", nullptr},
    {113, L"画线", nullptr}, {118, L"F10", nullptr}, {115, L"返回", nullptr},
};

// A button's id minus 6223 is the scheme's index. OnQuickBarCommand and OnCommandRange test the
// same 6223 to 6233 range, so all three must change together.
constexpr int kFirstSchemeEntry = 6223, kLastSchemeEntry = 6233, kMaxSchemeButtons = 4;
constexpr int kUserPeriodEntryOffset = 5900;  // entry id = user-period command - 5900
constexpr int kFirstTemplateEntry = 39001;

template <size_t N>
void add_entries(XWQuickBar& bar, const BarEntry (&entries)[N], int group)
{
    for (const BarEntry& e : entries) bar.AddItem(e.id, group, e.caption, e.tip ? e.tip : e.caption, false, -1);
}

}  // namespace

void CTAView::BuildBars()
{
    // The command bar comes before the scheme buttons because BuildCommandBar clears the whole bar
    // they sit on. Passing true places them again even when the main formula has not changed.
    BuildPeriodBar();
    BuildCommandBar();
    UpdateSchemeButtons(true);
    RebuildFormulaBar();
}

// ---- period bar ----

void CTAView::BuildPeriodBar()
{
    XWQuickBar& bar = *m_barPeriod;
    if (!bar.IsVisible()) return;  // taken away for good
    bar.Clear();
    // The 分时 entry is left out for view type 46 and whenever bit 2 of the work mode is set.
    if (GetViewType() != 46 && (GetWorkMode() & 2) == 0) bar.AddItem(20, 1, L"分时", L"分时", false, -1);
    add_entries(bar, kMinutePeriods, 1);
    for (int command = kFirstUserPeriodCommand; command <= kLastUserPeriodCommand; ++command) {
        const UserCycleKey cycle = GetUserCycleByCmdId(command);
        // An empty name marks a command without a user period. It is skipped without renumbering
        // the others, so an entry id keeps its link to its command.
        if (cycle.name.empty()) continue;
        // Command 6400 becomes entry 500 and 6499 becomes 599, both inside the 500 to 600 range
        // that OnQuickBarCommand treats as user periods.
        const int entry = command - kUserPeriodEntryOffset;
        bar.RemoveItem(entry);
        const CString name = XStr::ASC2UNC(cycle.name);
        bar.AddItem(entry, 1, name, name, true, -1);
        // The command is kept as item data for two readers: OnQuickBarCommand runs it on a click,
        // and SelectPeriodButton takes a non-zero value as the sign of a user period.
        bar.SetItemData(entry, static_cast<uint32_t>(command));
    }
    if (HasSecondPeriods(m_symbol.market))
        for (const BarEntry& e : kSecondPeriods) bar.AddItem(e.id, 1, e.caption, e.caption, true, -1);
    bar.AddItem(36, 0, L"周期设置", L"周期设置", true, -1);
    bar.Layout();
    SelectPeriodButton();
}

void CTAView::SelectPeriodButton()
{
    XWQuickBar& bar = *m_barPeriod;
    bar.UncheckAll();
    // User periods are not in the fixed table, so their button is found by asking for the cycle
    // behind each stored command and comparing its number. Other types go through
    // BarEntryOfHistoryType, and a result of -1, as for type 202, leaves every button unchecked.
    if (m_nHisType >= kFirstUserHistoryType && m_nHisType <= kLastUserHistoryType) {
        for (const XQuickBarItem& item : bar.GetItems()) {
            if (item.userData == 0) continue;
            if (GetUserCycleByCmdId(static_cast<int>(item.userData)).number == m_nHisType) bar.CheckItem(item.id);
        }
    } else if (const int entry = BarEntryOfHistoryType(m_nHisType); entry > 0) {
        bar.CheckItem(entry);
    }
    bar.Invalidate();
    if (m_hWnd) InvalidateRect(m_rcPeriodBar);
}

// ---- command bar ----

void CTAView::BuildCommandBar()
{
    XWQuickBar& bar = *m_barCommand;
    bar.Clear();
    if (GetViewType() == 46) {
        add_entries(bar, kYears, 1);
        add_entries(bar, kPastYearsCommands, 0);
    } else {
        add_entries(bar, kCommands, 0);
        // Runs after the entries are added, because it sets the caption of item 114.
        UpdateSelfSelectButton();
        if (IsFullView()) bar.SetItemText(119, L"还原", L"还原");
    }
    m_strMainStudy.clear();  // the scheme buttons are placed again
}

bool CTAView::UpdateSchemeButtons(bool force)
{
    const std::string name = m_pStudy[0]->GetFormulaName(0);
    // Callers pass false after anything that may have changed the main formula. The false result
    // tells them the buttons are as before and no new layout is needed.
    if (!force && name == m_strMainStudy) return false;
    m_strMainStudy = name;
    XWQuickBar& bar = *m_barCommand;
    for (int id = kFirstSchemeEntry; id <= kLastSchemeEntry; ++id) bar.RemoveItem(id);
    std::vector<TAF_ShowScheme> schemes;
    single<TAF_Manager>().GetShowSchemes(name, schemes);
    int placed = 0;
    for (size_t n = 0; n < schemes.size() && placed < kMaxSchemeButtons; ++n) {
        // The id comes from the position in the full scheme list, not from the number placed, so
        // that ApplyScheme can find the scheme again. With shortcuts on schemes 0, 2 and 5 only,
        // the ids are 6223, 6225 and 6228, and the bar shows them as 6228, 6225, 6223.
        const int id = kFirstSchemeEntry + static_cast<int>(n);
        if (schemes[n].shortcut == 0 || id > kLastSchemeEntry) continue;
        const CString caption = XStr::ASC2UNC(schemes[n].name);
        bar.AddItem(id, 0, caption, caption, false, 0);  // at the front: the last placed shows first
        ++placed;
    }
    return true;
}

void CTAView::UpdateSelfSelectButton()
{
    if (GetViewType() == 46) return;
    const bool listed = single<CSymbolManager>().IsSelfSymbol(m_symbol, 0);
    // ToggleSelfSymbol compares this caption with "+自选" to choose between adding and removing, so
    // the text must stay identical in both places.
    const wchar_t* caption = listed ? L"-自选" : L"+自选";
    m_barCommand->SetItemText(114, caption, caption);
    m_barCommand->Invalidate();
    if (m_hWnd) InvalidateRect(m_rcCommandBar);
}

// ---- formula bar ----

void CTAView::RebuildFormulaBar()
{
    XWQuickBar& bar = *m_barFormula;
    if (!bar.IsVisible()) return;  // taken away for good
    bar.Clear();
    const CQuickBarConfig& config = single<CConfig>().GetQuickBarConfig();
    int group = 0;
    for (int i = 0; i < config.GetItemCount(m_nQuickBarPage); ++i) {
        const int cmd = config.GetItemCmd(i, m_nQuickBarPage);
        const std::string name = config.GetItemName(i, m_nQuickBarPage);
        // Rows without a command or a name are skipped before their group is read, so they do not
        // influence the group of what follows.
        if (cmd == 0 || name.empty()) continue;
        group = config.GetItemGroup(i, m_nQuickBarPage);
        const CString caption = XStr::ASC2UNC(name);
        bar.AddItem(cmd, group, caption, caption, false, -1);
    }
    if (m_nQuickBarPage == 0) {
        // One above the last used row's group, which keeps this entry in a group of its own. With
        // no usable rows it lands in group 1.
        bar.AddItem(6, group + 1, L"更多", L"更多", false, -1);
    } else if (m_nQuickBarPage == 1) {
        std::vector<TAF_TemplatePtr> templates;
        single<TAF_TemplateManager>().GetTemplates(templates);
        for (size_t n = 0; n < templates.size(); ++n) {
            if (!templates[n]) continue;
            const CString caption = XStr::ASC2UNC(templates[n]->name);
            // The id is built from the list position, and null templates still use up a number.
            // OnTemplateTaggingCommand subtracts 39001 again to look the template up.
            bar.AddItem(kFirstTemplateEntry + static_cast<int>(n), group + 1, caption, caption, false, -1);
        }
    }
    // The reverse of the mapping in OnFormulaBarEntry: entry 3 stands for page 1, entry 11 for
    // page 2 and entry 4 for page 0. Clearing the bar above dropped the old state, so the check is
    // set on each rebuild.
    bar.CheckItem(m_nQuickBarPage == 1 ? 3 : m_nQuickBarPage == 2 ? 11 : 4);
    bar.Layout();
    bar.Invalidate();
    if (m_hWnd) InvalidateRect(m_rcFormulaBar);
}
