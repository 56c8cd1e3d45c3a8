/*
 * Runs the screening window on two levels of state: m_groups, read from the file on opening and
 * written back on closing, and m_working, a copy of the selected group's conditions that backs the
 * condition list. Edits go into m_groups at once, not on closing. Screening turns the checked
 * range into candidates, then either screens the stored signals directly or starts a download
 * whose answers arrive as posted events. Meanwhile a timer shows m_status and drives the download,
 * until ScreenSignals or a failure stops it. The signals are matched against m_groups and the
 * candidate set, not against m_working.
 */
#include "app/alerts/staring_sel_filter_dlg.h"

#include "app/alerts/event_dispatcher.h"
#include "app/alerts/result_block.h"
#include "app/alerts/sig_range_tree_view.h"
#include "app/alerts/staring_signal_screen.h"
#include "app/alerts/staring_con_dlg.h"
#include "app/alerts/staring_group_dlg.h"
#include "app/charts/chart_fonts.h"
#include "app/config/config.h"
#include "app/pages/controls/muti_tree_ctrl.h"
#include "app/shell/shell_messages.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "base/strutil.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_events.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/imagelist.h"
#include "platform/winui/resource.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/winctrl.h"

#include <boost/serialization/singleton.hpp>

#include <mutex>

namespace {

constexpr UINT_PTR kRangeTimer = 1;
constexpr UINT_PTR kStatusTimer = 2;
constexpr UINT kStatusMs = 100;
constexpr unsigned long kCloudListPage = 4433;
constexpr int kSignalAnswerKind = dm_evt_ta_signal_recovery::KIND;
constexpr UINT kRangeDelayMs = 200;
constexpr int kItemHeight = 20;

// The signal list of the stock markets, or of every market once market 16 exists.
uint8_t SignalGroup() { return QuoApi::MarketExist(16) ? 3 : 1; }

CConfig& Config() { return boost::serialization::singleton<CConfig>::get_mutable_instance(); }

void RegisterStaringSelFilterTemplate()
{
    // Each dialog constructed asks for the registration, so the flag lets the template be built
    // and registered a single time per run.
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CStaringSelFilterDlg;
        // The control draws the rows and their boxes itself.
        const DWORD checkList = LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"盯盘筛选";
        t.cx = 490;
        t.cy = 262;
        t.items = {
            dlg::LText(L"选股范围", -1, 4, 2, 170, 10),
            dlg::Control(L"", D::kTree, WC_TREEVIEW, TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP,
                         4, 14, 170, 222),
            dlg::PushButton(L"清空范围", D::kClearRange, 4, 242, 60, 14),
            dlg::LText(L"筛选组", -1, 180, 2, 100, 10),
            dlg::Control(L"", D::kGroups, L"LISTBOX", checkList, 180, 14, 104, 196),
            dlg::PushButton(L"新建", D::kNewGroup, 180, 214, 32, 14),
            dlg::PushButton(L"删除", D::kDeleteGroup, 216, 214, 32, 14),
            dlg::PushButton(L"重命名", D::kRenameGroup, 252, 214, 32, 14),
            dlg::LText(L"条件", -1, 290, 2, 196, 10),
            dlg::Control(L"", D::kConditions, L"LISTBOX", checkList, 290, 14, 196, 196),
            dlg::PushButton(L"添加", D::kAddCondition, 290, 214, 40, 14),
            dlg::PushButton(L"删除", D::kDeleteCondition, 334, 214, 40, 14),
            dlg::PushButton(L"清空", D::kClearConditions, 378, 214, 40, 14),
            dlg::LText(L"筛选", D::kStatus, 180, 245, 186, 10),
            dlg::DefPushButton(L"筛选", D::kScreen, 372, 242, 54, 14),
            dlg::PushButton(L"关闭", IDCANCEL, 432, 242, 54, 14),
        };
        RegisterDialogTemplate(t);
    });
}

// The row text of a condition: signal group and signal, period, and the window when it is on.
CString ConditionText(const StaringFilterCondition& c, const wchar_t* period)
{
    std::wstring text = XStr::ASC2UNC(c.S + c.N).GetString();
    text += L"-";
    text += period;
    // The window is shown to the minute, without seconds: S "A", N "B", period 5分钟 and a window
    // from 09:30 to 11:30 give "AB-5分钟-09:30-11:30". With CheckTime at another value the text ends
    // after the period.
    if (c.CheckTime == 1) {
        const std::string window = qen::str::format("-%02d:%02d-%02d:%02d", c.BeginTime.get_hour(),
                                                    c.BeginTime.get_minute(), c.EndTime.get_hour(),
                                                    c.EndTime.get_minute());
        text += XStr::ASC2UNC(window).GetString();
    }
    return CString(text.c_str());
}

}  // namespace

CStaringSelFilterDlg::CStaringSelFilterDlg(CWnd* owner_frame, CWnd* parent)
    : CDialog(kTemplate, parent), m_ownerFrame(owner_frame), m_source(&SigRangeSource::Live()),
      m_tree(std::make_unique<CMutiTreeCtrl>()), m_groupList(std::make_unique<CCheckListBox>()),
      m_conditionList(std::make_unique<CCheckListBox>()), m_checkImages(std::make_unique<CImageList>()),
      m_receiver(this)
{
    // Has to come before the window is created, because the base class was given just the
    // template's id.
    RegisterStaringSelFilterTemplate();
    MapControl(LBN_SELCHANGE, kGroups, &CStaringSelFilterDlg::OnGroupSelected);
    MapControl(CLBN_CHKCHANGE, kGroups, &CStaringSelFilterDlg::OnGroupChecks);
    MapControl(LBN_SELCHANGE, kConditions, &CStaringSelFilterDlg::OnConditionSelected);
    MapControl(CLBN_CHKCHANGE, kConditions, &CStaringSelFilterDlg::OnConditionChecks);
    MapCommand(kNewGroup, &CStaringSelFilterDlg::OnNewGroup);
    MapCommand(kDeleteGroup, &CStaringSelFilterDlg::OnDeleteGroup);
    MapCommand(kRenameGroup, &CStaringSelFilterDlg::OnRenameGroup);
    MapCommand(kAddCondition, &CStaringSelFilterDlg::OnAddCondition);
    MapCommand(kDeleteCondition, &CStaringSelFilterDlg::OnDeleteCondition);
    MapCommand(kClearConditions, &CStaringSelFilterDlg::OnClearConditions);
    MapCommand(kClearRange, &CStaringSelFilterDlg::OnClearRange);
    MapCommand(kScreen, &CStaringSelFilterDlg::OnScreen);
}

// The dispatcher was handed the address of a member, which must not stay registered once the
// dialog is gone. After a normal close EndDownload has already removed it, so this can be a
// repeated removal.
CStaringSelFilterDlg::~CStaringSelFilterDlg() { EventMan().RemoveReceiver(&m_receiver); }

std::string CStaringSelFilterDlg::FilePath() const
{
    return XPath::CombinePath(XPath::GetUserPath(), StaringFilterGroups::kFileName);
}

BOOL CStaringSelFilterDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Read before FillGroups, which lists what is held here. The message about a damaged file is
    // kept back until the window is fully set up.
    const auto damaged = m_groups.ReadFile(FilePath());
    m_tree->SubclassDlgItem(kTree, this);
    SetRangeTreeImages(*m_tree, *m_checkImages);
    m_groupList->SubclassDlgItem(kGroups, this);
    m_groupList->SetFont(XGetFont(1));
    m_conditionList->SubclassDlgItem(kConditions, this);
    m_conditionList->SetFont(XGetFont(1));
    FillGroups();
    BuildRangeTree();
    // Set only now that both the groups and the range checks are loaded, because OnDestroy takes
    // this flag as leave to overwrite the saved ones.
    m_opened = true;
    // Once the signal list is here no answer is awaited, so the receiver is registered only while
    // a download may still be needed.
    if (!StaringSignalDownload::Downloaded()) {
        m_receiver.Subscribe(kSignalAnswerKind);
        EventMan().AddReceiver(&m_receiver);
    }
    if (damaged) Say(XStr::ASC2UNC(*damaged));
    return TRUE;
}

void CStaringSelFilterDlg::OnDestroy()
{
    KillTimer(kRangeTimer);
    KillTimer(kStatusTimer);
    // Stops the download and the event delivery first, so that no answer is handled while the
    // window closes.
    EndDownload();
    // A window that never opened read nothing: writing would empty the file and the range.
    if (m_opened) {
        m_groups.WriteFile(FilePath());
        // Reads the checks from the tree control, so it must run while that control still exists.
        // Child windows are still there during WM_DESTROY.
        SaveRange();
    }
    CDialog::OnDestroy();
}

void CStaringSelFilterDlg::Say(const wchar_t* text) { MessageBox(text, L"", MB_OK); }

std::string CStaringSelFilterDlg::SelectedGroup() const
{
    // GetCurSel is negative when nothing is selected, which gives an empty name. The upper bound
    // guards against a row without an entry in m_rowNames.
    const int row = m_groupList->GetCurSel();
    return row >= 0 && row < static_cast<int>(m_rowNames.size()) ? m_rowNames[static_cast<size_t>(row)] : std::string();
}

// ---- groups ----

void CStaringSelFilterDlg::FillGroups()
{
    // Rebuilds the list from m_groups and selects the first row, whatever was selected before.
    // Groups without conditions are not in ListedNames, so a new group that is still empty drops
    // out of the list here.
    m_groupList->ResetContent();
    m_rowNames = m_groups.ListedNames();
    for (const std::string& name : m_rowNames) {
        // Row numbers double as indexes into m_rowNames. That holds because the template leaves
        // out LBS_SORT, so rows stay in the order they are added; a sorted list would pair ticks
        // and selections with the wrong groups.
        const int row = m_groupList->AddString(XStr::ASC2UNC(name));
        m_groupList->SetCheck(row, m_groups.Switch(name) ? 1 : 0);
        m_groupList->SetItemHeight(row, kItemHeight);
    }
    m_working.clear();
    if (!m_rowNames.empty()) {
        // Selecting a row from code sends no LBN_SELCHANGE, so the working copy has to be loaded
        // here as well. Find cannot return null for this name, since ListedNames takes its names
        // from the same map.
        m_groupList->SetCurSel(0);
        m_working = *m_groups.Find(m_rowNames.front());
    }
    FillConditions();
}

void CStaringSelFilterDlg::OnGroupSelected()
{
    const std::string name = SelectedGroup();
    const StaringFilterGroups::Conditions* conditions = m_groups.Find(name);
    // A group just created has no entry in m_groups before its first condition, so a null result
    // simply means an empty condition list.
    m_working = conditions ? *conditions : StaringFilterGroups::Conditions();
    FillConditions();
}

void CStaringSelFilterDlg::OnGroupChecks()
{
    // Every tick counts at once, selected row or not.
    for (size_t row = 0; row < m_rowNames.size(); ++row)
        m_groups.SetSwitch(m_rowNames[row], m_groupList->GetCheck(static_cast<int>(row)) ? 1 : 0);
}

void CStaringSelFilterDlg::OnNewGroup()
{
    CStaringGroupDlg box;
    if (box.DoModal() != IDOK) return;
    if (box.GetName().IsEmpty()) {
        Say(L"筛选组名称为空");
        return;
    }
    const std::string name = XStr::UNC2ASC(box.GetName());
    m_working.clear();
    // Records only a switch for the name; the group's entry appears with its first condition. A
    // switch already stored under this name keeps its value, which is why the tick below is read
    // back instead of being set to 1.
    m_groups.NewGroup(name);
    // A name already listed is selected rather than listed twice.
    auto at = std::find(m_rowNames.begin(), m_rowNames.end(), name);
    if (at == m_rowNames.end()) {
        const int row = m_groupList->AddString(box.GetName());
        m_groupList->SetItemHeight(row, kItemHeight);
        m_rowNames.push_back(name);
        at = m_rowNames.end() - 1;
    }
    const int row = static_cast<int>(at - m_rowNames.begin());
    m_groupList->SetCurSel(row);
    m_groupList->SetCheck(row, m_groups.Switch(name) ? 1 : 0);
    // Matters for a name that was already listed: its conditions are shown again instead of the
    // empty list set above.
    if (const auto* held = m_groups.Find(name)) m_working = *held;
    FillConditions();
}

void CStaringSelFilterDlg::OnDeleteGroup()
{
    if (m_groupList->GetCurSel() < 0) return;
    m_groups.RemoveGroup(SelectedGroup());
    FillGroups();
}

void CStaringSelFilterDlg::OnRenameGroup()
{
    if (m_groupList->GetCurSel() < 0) return;
    const std::string old_name = SelectedGroup();
    CStaringGroupDlg box;
    box.SetName(XStr::ASC2UNC(old_name));
    if (box.DoModal() != IDOK) return;
    if (box.GetName().IsEmpty()) {
        Say(L"筛选组名称为空");
        return;
    }
    const std::string new_name = XStr::UNC2ASC(box.GetName());
    // A group without an entry, such as one still waiting for its first condition, is left as it
    // is. With both cases gone, a false result from RenameGroup can only mean that the new name is
    // taken.
    if (new_name == old_name || !m_groups.Find(old_name)) return;
    if (!m_groups.RenameGroup(old_name, new_name)) {
        Say(L"筛选组名称已存在");
        return;
    }
    // Refilling also shows the tick as off, because RenameGroup stores the new name with switch 0.
    FillGroups();
}

// ---- conditions ----

void CStaringSelFilterDlg::FillConditions()
{
    m_conditionList->ResetContent();
    for (size_t i = 0; i < m_working.size(); ++i) {
        const StaringFilterCondition& condition = m_working[i];
        const wchar_t* period = StaringPeriodName(condition.HisType);
        // A condition with an unlisted period gets no row but stays in m_working, so row numbers
        // and indexes can differ. If the second of three conditions has HisType 7, rows 0 and 1
        // carry the indexes 0 and 2. Handlers must therefore go through the item data and never
        // use the row as an index.
        if (!period) continue;
        const int row = m_conditionList->AddString(ConditionText(condition, period));
        m_conditionList->SetItemData(row, i);
        m_conditionList->SetCheck(row, condition.Enable ? 1 : 0);
        m_conditionList->SetItemHeight(row, kItemHeight);
    }
    m_conditionList->SetCurSel(-1);
}

// A selection change also stores the ticks, so a box changed along with the selection is not
// missed.
void CStaringSelFilterDlg::OnConditionSelected() { OnConditionChecks(); }

void CStaringSelFilterDlg::OnConditionChecks()
{
    // Every tick is stored in the group at once, selected row or not.
    const std::string group = SelectedGroup();
    for (int row = 0; row < m_conditionList->GetCount(); ++row) {
        const auto index = static_cast<size_t>(m_conditionList->GetItemData(row));
        if (index >= m_working.size()) continue;
        const int enabled = m_conditionList->GetCheck(row) ? 1 : 0;
        m_working[index].Enable = enabled;
        // The group finds its entry by signal and window, not by index, and sets every entry that
        // matches. The working copy is updated above so that a later SetConditions from it does
        // not bring back old ticks.
        if (!group.empty()) m_groups.SetConditionEnabled(group, m_working[index], enabled);
    }
}

void CStaringSelFilterDlg::OnAddCondition()
{
    if (m_groupList->GetCount() == 0) {
        Say(L"请新建筛选组");
        return;
    }
    if (m_groupList->GetCurSel() < 0) {
        Say(L"请选择筛选组");
        return;
    }
    // Taken before the box opens, so the conditions go to the group that was selected when the
    // button was pressed.
    const std::string group = SelectedGroup();
    CStaringConDlg box(this);
    if (box.DoModal() != IDOK) return;
    for (const StaringFilterCondition& condition : box.GetConditions()) m_groups.AddCondition(group, condition);
    // Read back instead of appended, because AddCondition drops conditions the group already
    // covers.
    if (const auto* held = m_groups.Find(group)) m_working = *held;
    FillConditions();
}

void CStaringSelFilterDlg::OnDeleteCondition()
{
    const int row = m_conditionList->GetCurSel();
    if (row < 0) return;
    const auto index = static_cast<size_t>(m_conditionList->GetItemData(row));
    if (index < m_working.size()) m_working.erase(m_working.begin() + static_cast<std::ptrdiff_t>(index));
    // Replaces the group's whole list with the shortened copy. When the last condition goes, the
    // group keeps its row until the next FillGroups, but it is no longer written to the file.
    if (m_groupList->GetCurSel() >= 0) m_groups.SetConditions(SelectedGroup(), m_working);
    FillConditions();
}

void CStaringSelFilterDlg::OnClearConditions()
{
    if (m_groupList->GetCurSel() < 0) return;
    m_working.clear();
    m_groups.SetConditions(SelectedGroup(), {});
    FillConditions();
}

// ---- range ----

void CStaringSelFilterDlg::BuildRangeTree()
{
    // The source is read here, so SetRangeSource has to be called before the dialog opens. The
    // order is fixed: nodes first, then their tree items, then the saved checks, which are
    // restored as nodes and applied through m_items.
    m_rangeTree.Build(*m_source, SigRangeShape{false, false});
    m_items = FillRangeTree(*m_tree, m_rangeTree);
    const CInterfaceConfig& ui = Config().GetInterfaceConfig();
    CheckRangeNodes(*m_tree, m_items, m_rangeTree.Restore({ui.YunFilterItems, ui.YunFilterNames}));
}

void CStaringSelFilterDlg::CollectRange()
{
    // One pass yields both forms of the range: the vector tells OnScreen whether anything was
    // chosen, and the set is what the signals are screened against.
    SigRangeTree::Resolved resolved = m_rangeTree.Resolve(CheckedRangeNodes(*m_tree, m_items), *m_source);
    m_candidates = std::move(resolved.symbols);
    m_candidateSet = std::move(resolved.set);
}

void CStaringSelFilterDlg::SaveRange()
{
    // Numbers and names are stored together because Restore in BuildRangeTree takes both to find
    // the nodes again.
    const SigRangeSelection saved = m_rangeTree.Save(CheckedRangeNodes(*m_tree, m_items));
    CInterfaceConfig& ui = Config().GetInterfaceConfig();
    ui.YunFilterItems = saved.numbers;
    ui.YunFilterNames = saved.names;
    ui.Save();
}

void CStaringSelFilterDlg::OnClearRange()
{
    for (const HTREEITEM item : m_items) m_tree->SetCheck(item, FALSE);
    // The candidates are collected once, 200 ms after the clearing, instead of for each item.
    // Another press within that time restarts the same timer. OnScreen does not depend on it,
    // since it collects the range itself.
    SetTimer(kRangeTimer, kRangeDelayMs, nullptr);
}

void CStaringSelFilterDlg::OnTimer(UINT_PTR id)
{
    if (id == kStatusTimer) {
        // SetStatus only stores the text; this tick, every 100 ms, is what brings it to the label
        // during a download.
        SetDlgItemText(kStatus, m_status.c_str());
        // Tick can report a failure without any answer having arrived, so a download that gets no
        // reply can still end here.
        if (m_download.Tick() == StaringSignalDownload::step::failed) {
            // Stopped before the message box: the box runs its own message loop, in which the
            // timer would otherwise go on firing and re-enter this handler.
            KillTimer(kStatusTimer);
            EndDownload();
            SetStatus(m_download.Message());
            Say(m_download.Message());
        }
        return;
    }
    if (id != kRangeTimer) {
        CDialog::OnTimer(id);
        return;
    }
    // Win32 timers repeat, so this one is stopped on its first tick to make it a single delayed
    // call.
    KillTimer(kRangeTimer);
    CollectRange();
}

// ---- screening ----

void CStaringSelFilterDlg::OnScreen()
{
    CollectRange();
    bool ticked = false;
    // One switched-on group among the listed ones is enough, whether or not it is the selected
    // one. The next check, in contrast, looks at the conditions of the selected group.
    for (const std::string& name : m_rowNames) ticked = ticked || m_groups.Switch(name) != 0;
    if (!ticked) {
        Say(L"请勾选筛选组");
        return;
    }
    if (m_working.empty()) {
        Say(L"请选择盯盘条件！");
        return;
    }
    if (m_candidates.empty()) {
        Say(L"请选择选股品种范围！");
        return;
    }
    // Loaded before the branch because a finished download alone is not enough: the stored list
    // may still hold no signals.
    ReadSignals();
    if (StaringSignalDownload::Downloaded()) {
        if (!m_signals.m_vSignals.empty()) {
            ScreenSignals();
            return;
        }
        SetStatus(L"目前没有盯盘数据，请稍后再试");
    } else if (!m_download.IsRunning()) {
        if (!m_download.Start(SignalGroup())) {
            Say(m_download.Message());
            return;
        }
    }
    SetTimer(kStatusTimer, kStatusMs, nullptr);
}

void CStaringSelFilterDlg::SetStatus(const std::wstring& text) { m_status = text; }

void CStaringSelFilterDlg::ReadSignals()
{
    // The group is worked out again for each read, since it depends on whether market 16 exists at
    // that moment.
    m_signals.m_nGroup = SignalGroup();
    m_signals.Clear();
    m_signals.ReadTASignalData();
}

void CStaringSelFilterDlg::EndDownload()
{
    // Both failure paths read Message() after this call, so Stop must leave the message in place.
    m_download.Stop();
    EventMan().RemoveReceiver(&m_receiver);
}

void CStaringSelFilterDlg::OnSignalAnswer(std::uint8_t group, std::int32_t remaining)
{
    // Answers come in one at a time and the download object decides what each means. While more
    // are due, only the status changes and the timer shows it; the last answer leads straight into
    // the screening the user asked for.
    switch (m_download.OnAnswer(group, remaining)) {
    case StaringSignalDownload::step::idle: return;
    case StaringSignalDownload::step::more:
        SetStatus(L"开始下载盯盘快照数据, 剩余:" + std::to_wstring(remaining) + L"条。");
        return;
    case StaringSignalDownload::step::done:
        // The list is complete, so later answers of this kind are of no interest here.
        // ScreenSignals stops the status timer itself.
        EventMan().RemoveReceiver(&m_receiver);
        SetStatus(L"数据下载完成。");
        ScreenSignals();
        return;
    case StaringSignalDownload::step::failed:
        KillTimer(kStatusTimer);
        EndDownload();
        SetStatus(m_download.Message());
        // Written to the label directly, because the timer that would have shown it has just been
        // stopped.
        SetDlgItemText(kStatus, m_status.c_str());
        Say(m_download.Message());
        return;
    }
}

void CStaringSelFilterDlg::ScreenSignals()
{
    SetStatus(L"下载盯盘快照数据完成。");
    SetDlgItemText(kStatus, m_status.c_str());
    // Must stop before the next label text is set, or a tick would overwrite it with m_status.
    KillTimer(kStatusTimer);
    SetDlgItemText(kStatus, L"开始筛选盯盘条件...");
    const StaringSignalScreen screen(m_groups);
    // These conditions are reported before the screening, so the user can tell an empty result
    // caused by them from one caused by the market.
    for (const StaringFilterCondition& never : screen.NeverMatching())
        Say(L"条件" + std::wstring(XStr::ASC2UNC(never.S + never.N).GetString()) + L"的信号值超出范围，不会选出品种。");
    // After a download the copy read in OnScreen is out of date, so the stored list is loaded
    // again.
    ReadSignals();
    const std::vector<symbol_info> result = screen.Screen(m_signals.m_vSignals, m_candidateSet);
    std::wstring text;
    if (!result.empty()) {
        text = L"共选出" + std::to_wstring(result.size()) + L"只股票，已切换到云盯盘筛选页面。";
        // The block is filled before the frame is told to show it, so the page opens on the new
        // result. With no matches neither call is made and the block keeps its earlier content.
        FillResultBlock(GetResultBlock(ResultList::kCloudStaring), result);
        ShowResultBlock(m_ownerFrame, GetResultBlock(ResultList::kCloudStaring), ResultShow{kCloudListPage, true});
    } else {
        text = L"没有选出适合条件股票，请更换条件或者稍后重试。";
    }
    SetDlgItemText(kStatus, L"筛选完成。");
    SetStatus(text);
    Say(text);
}

LRESULT CStaringSelFilterDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_RECEIVE_EVENT) {
        std::shared_ptr<qen::evt::evtbase> evt;
        // Each message takes one event from the receiver. The check of the kind is what makes the
        // cast below valid; an event of another kind is dropped.
        if (m_receiver.PopEvent(evt) && evt && evt->kind() == kSignalAnswerKind) {
            const auto& answer = static_cast<const dm_evt_ta_signal_recovery&>(*evt);
            OnSignalAnswer(answer.group, answer.position);
        }
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}
