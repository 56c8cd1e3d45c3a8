/*
 * Drives a screening from range and conditions to a published result. The ticks in the tree
 * resolve to m_range, the list box rows mirror m_conditions index for index, and StartRun hands
 * both to m_selector with the options. From then on a timer polls the selector for progress and
 * log lines until it stops, and Finish puts the symbols found into the temporary result block.
 * m_running guards the conditions during a run. Range, check boxes and conditions are restored in
 * OnInitDialog and written back in OnDestroy.
 */
#include "app/alerts/dialogs/study_sel_symbol_dlg.h"

#include "app/alerts/dialogs/block_export.h"
#include "app/alerts/dialogs/sel_plan_dlg.h"
#include "app/alerts/dialogs/sel_study_param.h"
#include "app/alerts/result_block.h"
#include "app/alerts/selector_plan.h"
#include "app/alerts/sig_range_tree_view.h"
#include "app/blocks/input_string_dlg.h"
#include "app/charts/chart_fonts.h"
#include "app/config/config.h"
#include "app/formulas/dialogs/add_sel_study_dlg.h"
#include "app/pages/controls/muti_tree_ctrl.h"
#include "app/shell/xmessage.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/imagelist.h"
#include "platform/winui/resource.h"
#include "platform/winui/richedit.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/system.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <mutex>

namespace {

constexpr UINT_PTR kRunTimer = 2;
// Five polls a second; the end of a run is noticed at the next poll, so it is published up to
// about 200 ms late.
constexpr UINT kRunTimerMs = 200;
constexpr unsigned long kSelfListPage = 4409;
constexpr uint8_t kStockMarket = 2;
// Stands in for the date when Tip.ini has none. Any other trade date differs from it, so
// LocalDataOutdated then takes the local data as old.
constexpr int kNoTipDate = 20200101;
// What the quote snapshot download fetches before the first run of an opening. No page has asked
// for the snapshots of most stocks of a range, so this is all that the formula conditions' bar
// reads hold of the day. The day's bar is made of it and needs its date (102) and the volume and
// amount in the items the bars take (211, 214): without the date the bar is dropped, and a
// screening during the session would decide on the bars up to the day before.
const std::vector<uint16_t> kQuoteItems = {101, 104, 105, 107, 108, 212, 216, 103, 106, 203, 253, 221, 102, 211, 214};

CConfig& Config() { return boost::serialization::singleton<CConfig>::get_mutable_instance(); }
TAS_SelectorPlan& Plans() { return boost::serialization::singleton<TAS_SelectorPlan>::get_mutable_instance(); }

// Runs with each construction of the dialog, but the once flag registers the template a single
// time per process. It must be done before the window is created from kTemplate.
void RegisterStudySelTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CStudySelSymbolDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"条件选股";
        t.cx = 470;
        t.cy = 300;
        const DWORD picker = DTS_SHORTDATEFORMAT | WS_TABSTOP;
        // WS_GROUP on the first radio button and again on the check box after the second one
        // closes the radio group, so that the two exclude each other and nothing else.
        t.items = {
            dlg::LText(L"选股范围", -1, 4, 2, 120, 10),
            dlg::LText(L"0股", D::kCount, 126, 2, 48, 10),
            dlg::Control(L"", D::kTree, WC_TREEVIEW, TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP,
                         4, 14, 170, 262),
            dlg::PushButton(L"全部取消", D::kUntickAll, 4, 282, 60, 14),
            dlg::PushButton(L"默认范围", D::kDefaultRange, 70, 282, 60, 14),
            dlg::LText(L"选股条件", -1, 180, 2, 120, 10),
            dlg::Control(L"", D::kConditions, L"LISTBOX", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 180, 14, 226,
                         96),
            dlg::PushButton(L"添加条件", D::kAddCondition, 410, 14, 56, 14),
            dlg::PushButton(L"删除条件", D::kDeleteCondition, 410, 32, 56, 14),
            dlg::PushButton(L"修改参数", D::kEditCondition, 410, 50, 56, 14),
            dlg::PushButton(L"导入方案", D::kImportPlan, 410, 68, 56, 14),
            dlg::PushButton(L"保存方案", D::kSavePlan, 410, 86, 56, 14),
            dlg::AutoRadioButton(L"全部条件与", D::kAllOf, 180, 116, 60, 12, WS_GROUP | WS_TABSTOP),
            dlg::AutoRadioButton(L"全部条件或", D::kAnyOf, 244, 116, 60, 12),
            dlg::AutoCheckBox(L"剔除停牌", D::kNoSuspension, 180, 132, 56, 12, WS_GROUP | WS_TABSTOP),
            dlg::AutoCheckBox(L"剔除ST", D::kNoST, 240, 132, 50, 12),
            dlg::AutoCheckBox(L"前复权", D::kBackward, 294, 132, 50, 12),
            dlg::AutoCheckBox(L"时间阶段", D::kDateRange, 180, 150, 50, 12),
            dlg::Control(L"", D::kFirstDate, DATETIMEPICK_CLASS, picker, 234, 149, 70, 13),
            dlg::Control(L"", D::kLastDate, DATETIMEPICK_CLASS, picker, 310, 149, 70, 13),
            dlg::Control(L"", D::kLog, RICHEDIT_CLASS, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER,
                         180, 168, 286, 88),
            dlg::Control(L"", D::kProgress, PROGRESS_CLASS, WS_BORDER, 180, 262, 286, 10),
            dlg::DefPushButton(L"执行", D::kRun, 290, 282, 56, 14),
            dlg::PushButton(L"导入板块", D::kImportBlock, 350, 282, 56, 14),
            dlg::PushButton(L"关闭", IDCANCEL, 410, 282, 56, 14),
        };
        RegisterDialogTemplate(t);
    });
}

// The row of a condition: its kind's prefix, its name and its description.
std::wstring RowText(const TAS_StudyPtr& condition)
{
    std::wstring prefix;
    switch (condition->GetType()) {
        case kStudyKindFinance: prefix = L"[财务] "; break;
        case kStudyKindQuote: prefix = L"[行情] "; break;
        case kStudyKindFormula: prefix = L"[指标] "; break;
        default: break;
    }
    // Name and description are 8-bit text, joined by a space before the conversion: a quote
    // condition named A and described as B reads "[行情] A B". A kind the switch does not know gets
    // no prefix.
    return prefix + XStr::ASC2UNC(condition->GetName() + " " + condition->Describe()).GetString();
}

// Gives a default-constructed date when the picker holds no valid time.
qen::xdate PickedDate(const CDateTimeCtrl& picker)
{
    SYSTEMTIME t{};
    if (picker.GetTime(&t) != GDT_VALID) return {};
    return qen::xdate(t.wYear, static_cast<uint8_t>(t.wMonth), static_cast<uint8_t>(t.wDay));
}

}  // namespace

// The control objects exist from here on but have no windows until OnInitDialog attaches them. The
// range source starts as the live one; a replacement has to be set before the dialog opens,
// because the tree is built from it then. A change of the list selection is mapped straight to
// RefreshButtons, which keeps the delete and edit buttons in step with it.
CStudySelSymbolDlg::CStudySelSymbolDlg(CWnd* owner_frame, CWnd* parent)
    : CDialog(kTemplate, parent), m_ownerFrame(owner_frame), m_source(&SigRangeSource::Live()),
      m_tree(std::make_unique<CMutiTreeCtrl>()), m_checkImages(std::make_unique<CImageList>()),
      m_firstDate(std::make_unique<CDateTimeCtrl>()), m_lastDate(std::make_unique<CDateTimeCtrl>()),
      m_progress(std::make_unique<CProgressCtrl>()), m_log(std::make_unique<CRichEditCtrl>())
{
    RegisterStudySelTemplate();
    MapCommand(kUntickAll, &CStudySelSymbolDlg::OnUntickAll);
    MapCommand(kDefaultRange, &CStudySelSymbolDlg::OnDefaultRange);
    MapCommand(kAddCondition, &CStudySelSymbolDlg::OnAddCondition);
    MapCommand(kDeleteCondition, &CStudySelSymbolDlg::OnDeleteCondition);
    MapCommand(kEditCondition, &CStudySelSymbolDlg::OnEditCondition);
    MapCommand(kImportPlan, &CStudySelSymbolDlg::OnImportPlan);
    MapCommand(kSavePlan, &CStudySelSymbolDlg::OnSavePlan);
    MapCommand(kRun, &CStudySelSymbolDlg::OnRun);
    MapCommand(kImportBlock, &CStudySelSymbolDlg::OnImportBlock);
    MapCommand(kDateRange, &CStudySelSymbolDlg::OnDateRange);
    MapControl(LBN_SELCHANGE, kConditions, &CStudySelSymbolDlg::RefreshButtons);
}

// A run still going when the dialog goes is stopped before the selector and the conditions it
// evaluates are freed.
CStudySelSymbolDlg::~CStudySelSymbolDlg() { m_selector.Stop(); }

bool CStudySelSymbolDlg::Checked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }

// The order matters: controls are attached before they are used, the tree is filled before the
// stored ticks are put back, and the range is collected only after that.
BOOL CStudySelSymbolDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tree->SubclassDlgItem(kTree, this);
    m_firstDate->SubclassDlgItem(kFirstDate, this);
    m_lastDate->SubclassDlgItem(kLastDate, this);
    m_progress->SubclassDlgItem(kProgress, this);
    m_log->SubclassDlgItem(kLog, this);
    m_log->SetFont(XGetFont(1));
    GetDlgItem(kConditions)->SetFont(XGetFont(1));
    CheckRadioButton(kAllOf, kAnyOf, kAllOf);
    m_firstDate->EnableWindow(FALSE);
    m_lastDate->EnableWindow(FALSE);
    SetRangeTreeImages(*m_tree, *m_checkImages);

    const StudySelSymbolInput& stored = Config().GetInterfaceConfig().StudySelSymbol;
    CheckDlgButton(kNoSuspension, stored.NoSuspension ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kNoST, stored.NoST ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kBackward, stored.DrvmodeBackward ? BST_CHECKED : BST_UNCHECKED);
    // The tree items are made from the nodes, so Build comes first. m_items is indexed by node
    // number, which is how ticks are translated both ways between the control and m_rangeTree.
    m_rangeTree.Build(*m_source, SigRangeShape{true, true, true});
    m_items = FillRangeTree(*m_tree, m_rangeTree);
    CheckRangeNodes(*m_tree, m_items, m_rangeTree.Restore({stored.Items, stored.Names}));
    CollectRange();
    // Silent, because a default plan need not exist yet; the list then stays empty. When it does
    // exist, its name also becomes the one OnSavePlan offers.
    ImportPlan(kDefaultPlan, false);
    RefreshButtons();
    // Set last, so that OnDestroy stores the settings only of a dialog that was set up to the end.
    m_opened = true;
    return TRUE;
}

// The child controls still exist while the parent handles WM_DESTROY, so the ticks and check boxes
// can be read here, before the base class is called.
void CStudySelSymbolDlg::OnDestroy()
{
    KillTimer(kRunTimer);
    // Closing mid-run: the worker stops between candidates before anything below is stored.
    if (m_running) {
        m_selector.Stop();
        // Finish is not called on this path: closing mid-run publishes nothing, and the temporary
        // block keeps the members it had.
        m_running = false;
    }
    if (m_opened) {
        StudySelSymbolInput& stored = Config().GetInterfaceConfig().StudySelSymbol;
        // Saved as the pair of numbers and names that Restore takes back at the next opening.
        SigRangeSelection saved = m_rangeTree.Save(CheckedRangeNodes(*m_tree, m_items));
        stored.Items = std::move(saved.numbers);
        stored.Names = std::move(saved.names);
        stored.NoST = Checked(kNoST);
        stored.DrvmodeBackward = Checked(kBackward);
        stored.NoSuspension = Checked(kNoSuspension);
        Config().GetInterfaceConfig().Save();
        StorePlan(kDefaultPlan);
        m_opened = false;
    }
    CDialog::OnDestroy();
}

// Has to be called after every change of m_running, of the list or of its selection. GetCurSel
// gives -1 when no row is selected.
void CStudySelSymbolDlg::RefreshButtons()
{
    // While a run goes its conditions are in the worker's hands: nothing may add, remove, edit or
    // reload them.
    const bool idle = !m_running;
    const bool selected = static_cast<CListBox*>(GetDlgItem(kConditions))->GetCurSel() >= 0;
    GetDlgItem(kAddCondition)->EnableWindow(idle);
    GetDlgItem(kImportPlan)->EnableWindow(idle);
    GetDlgItem(kDeleteCondition)->EnableWindow(idle && selected);
    GetDlgItem(kEditCondition)->EnableWindow(idle && selected);
}

// Resolves the ticked nodes into symbols and replaces the symbol list, the set and the count label
// together, so that the three describe the same ticks. With 3 symbols the label reads "3 支".
void CStudySelSymbolDlg::CollectRange()
{
    SigRangeTree::Resolved resolved = m_rangeTree.Resolve(CheckedRangeNodes(*m_tree, m_items), *m_source);
    m_range = std::move(resolved.symbols);
    m_rangeSet = std::move(resolved.set);
    SetDlgItemText(kCount, (std::to_wstring(m_range.size()) + L" 支").c_str());
}

void CStudySelSymbolDlg::OnUntickAll()
{
    for (const HTREEITEM item : m_items) m_tree->SetCheck(item, FALSE);
    CollectRange();
}

void CStudySelSymbolDlg::OnDefaultRange()
{
    // Clears everything first, so that nothing ticked earlier stays in the range beside the
    // default nodes.
    for (const HTREEITEM item : m_items) m_tree->SetCheck(item, FALSE);
    CheckRangeNodes(*m_tree, m_items, m_rangeTree.DefaultRange());
    CollectRange();
}

// Adds to the vector and the list box together. The list box has no LBS_SORT style, so AddString
// puts the row last, just as push_back does; with sorting, a row number would no longer find its
// condition.
void CStudySelSymbolDlg::AppendRow(const TAS_StudyPtr& condition)
{
    m_conditions.push_back(condition);
    static_cast<CListBox*>(GetDlgItem(kConditions))->AddString(RowText(condition).c_str());
}

void CStudySelSymbolDlg::OnAddCondition()
{
    if (m_running) return;
    CAddSelStucyDlg add(this);
    add.SetGroups(kConditionSelectGroup);
    add.ShowFinanceFields(true);
    add.ShowQuoteFields(true);
    // OK alone is not enough, as the dialog may return without a condition; a null one must not
    // get into m_conditions.
    if (add.DoModal() != IDOK || !add.GetCondition()) return;
    AppendRow(add.GetCondition());
    RefreshButtons();
}

void CStudySelSymbolDlg::OnDeleteCondition()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(kConditions));
    const int row = list->GetCurSel();
    // The row is checked against the vector as well as the list box, since it indexes both.
    if (m_running || row < 0 || row >= static_cast<int>(m_conditions.size())) return;
    list->DeleteString(static_cast<UINT>(row));
    m_conditions.erase(m_conditions.begin() + row);
    // Deleting the selected row leaves no selection and sends no LBN_SELCHANGE, so the buttons are
    // refreshed by hand.
    RefreshButtons();
}

void CStudySelSymbolDlg::OnEditCondition()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(kConditions));
    const int row = list->GetCurSel();
    if (m_running || row < 0 || row >= static_cast<int>(m_conditions.size())) return;
    CSelStudyParam edit(this);
    edit.SetCondition(m_conditions[static_cast<size_t>(row)]);
    if (edit.DoModal() != IDOK) return;
    // A list box cannot change a row's text in place. Deleting and inserting at the same index
    // keeps the rows aligned with m_conditions: row 2 of 4 goes and comes back as row 2.
    list->DeleteString(static_cast<UINT>(row));
    list->InsertString(row, RowText(m_conditions[static_cast<size_t>(row)]).c_str());
    // The selection went with the deleted row; setting it again lets the user edit the same
    // condition once more.
    list->SetCurSel(row);
    RefreshButtons();
}

// Replaces the conditions by those of the named plan. With an empty or unknown name it returns
// false and leaves the present list untouched; say decides whether an unknown name is reported,
// while an empty one is passed over silently.
bool CStudySelSymbolDlg::ImportPlan(const std::string& name, bool say)
{
    if (name.empty()) return false;
    TAS_Plan plan;
    if (!Plans().FindPlan(name, plan)) {
        if (say) MessageBox(L"导入选股方案失败！", L"", MB_OK);
        return false;
    }
    static_cast<CListBox*>(GetDlgItem(kConditions))->ResetContent();
    m_conditions.clear();
    for (const TAS_StudyPtr& condition : plan.conditions) {
        // This test and the one in OnAddCondition keep null out of m_conditions, which is why
        // RowText and OnRun use the entries unchecked.
        if (!condition) continue;
        condition->Reload();
        AppendRow(condition);
    }
    // Of the plan's options only the and/or choice is applied; the three check boxes stay as they
    // are.
    CheckRadioButton(kAllOf, kAnyOf, plan.And ? kAllOf : kAnyOf);
    m_planName = name;
    RefreshButtons();
    return true;
}

void CStudySelSymbolDlg::OnImportPlan()
{
    if (m_running) return;
    CSelPlanDlg choice(Plans(), this);
    if (choice.DoModal() == IDOK) ImportPlan(choice.GetPlanName(), true);
}

// Builds a plan from the dialog's present state, puts it into the shared plan store and then saves
// the user plans; the result is that of the saving. The date range is not part of a plan.
bool CStudySelSymbolDlg::StorePlan(const std::string& name)
{
    TAS_Plan plan;
    plan.Name = name;
    // Zero marks a user plan; OnSavePlan refuses to overwrite one with a nonzero value.
    plan.system = 0;
    plan.And = Checked(kAllOf);
    plan.NoSuspension = Checked(kNoSuspension);
    plan.NoST = Checked(kNoST);
    plan.DrvmodeBackward = Checked(kBackward);
    plan.conditions = m_conditions;
    Plans().SavePlan(plan);
    return Plans().SaveUser();
}

void CStudySelSymbolDlg::OnSavePlan()
{
    CString entered = XStr::ASC2UNC(m_planName);
    if (InputStringBox(L"保存选股方案", L"方案名称", entered, this) != IDOK) return;
    const std::string name = XStr::UNC2ASC(entered);
    TAS_Plan existing;
    // The name is looked up before anything is stored: a system plan ends the save, and a user
    // plan is replaced only after the user agrees.
    if (Plans().FindPlan(name, existing)) {
        if (existing.system) {
            MessageBox(L"该选股方案为系统方案，不能修改！", L"", MB_OK);
            return;
        }
        if (MessageBox(L"该选股方案已经存在，要覆盖原有方案吗？", L"覆盖方案", MB_OKCANCEL) != IDOK) return;
    }
    m_planName = name;
    if (!StorePlan(name)) MessageBox(L"保存选股方案失败！", L"", MB_OK);
}

void CStudySelSymbolDlg::OnDateRange()
{
    const BOOL on = Checked(kDateRange) ? TRUE : FALSE;
    m_firstDate->EnableWindow(on);
    m_lastDate->EnableWindow(on);
}

// True when the market's trade date is known and differs from the date in Tip.ini. A return code
// of 100 or more counts as no answer, and then the data is not called outdated, so no download is
// offered.
bool CStudySelSymbolDlg::LocalDataOutdated() const
{
    const std::string path = XPath::CombinePath(XPath::GetMainPath(), "Tip.ini");
    const auto stored =
        static_cast<uint32_t>(::GetPrivateProfileInt(L"TradeDate", L"Date", kNoTipDate, XStr::ASC2UNC(path)));
    qen::xdate trade_date;
    return QuoApi::GetMarketTradeDate(trade_date, kStockMarket) < 100 && trade_date.get_date() != stored;
}

// The same button starts and stops. A start passes its checks in order: conditions, range, age of
// the local data for formulas, then the quote snapshots; StartRun comes last.
void CStudySelSymbolDlg::OnRun()
{
    if (m_running) {
        // 停止: the symbols found so far are published like a finished run's.
        m_selector.Stop();
        // With the timer left on, the next tick would find the selector stopped and call Finish a
        // second time.
        KillTimer(kRunTimer);
        Finish();
        return;
    }
    if (m_conditions.empty()) {
        MessageBox(L"请至少选择一个选股条件！", L"", MB_OK);
        return;
    }
    CollectRange();
    if (m_range.empty()) {
        MessageBox(L"请先选择选股范围！", L"", MB_OK);
        return;
    }
    // The age of the local data matters only to formula conditions; a list of quote and financial
    // ones skips the question.
    const bool formulas = std::any_of(m_conditions.begin(), m_conditions.end(),
                                      [](const TAS_StudyPtr& c) { return c->GetType() == kStudyKindFormula; });
    if (formulas && LocalDataOutdated() &&
        MessageBox(L"本地数据可能不全，需要先下载数据。是否下载？", L"下载数据", MB_OKCANCEL) == IDOK) {
        if (m_ownerFrame)
            m_ownerFrame->SendMessage(WM_COMMAND, kDownloadCommand, reinterpret_cast<LPARAM>(GetSafeHwnd()));
        // Accepting the download ends this press without a run, and the user presses the button
        // again afterwards. Declining runs on the data at hand.
        return;
    }
    // While there is no connection the flag stays false, so a later press tries again. Once set,
    // it keeps further runs of this dialog from downloading again.
    if (!m_downloaded && NetApi::IsConnected()) {
        if (m_download) m_download(this, m_range, kQuoteItems);
        m_downloaded = true;
    }
    StartRun();
}

// Sets up the selector from the dialog's state and starts it. m_running is set before
// RefreshButtons, which reads it to lock the condition buttons.
void CStudySelSymbolDlg::StartRun()
{
    m_running = true;
    SetDlgItemText(kRun, L"停止");
    RefreshButtons();
    CollectRange();
    // The bar's range is the number of candidates and its position is the selector's progress:
    // with 500 symbols, a progress of 125 fills a quarter.
    m_progress->SetRange32(0, static_cast<int>(m_range.size()));
    m_progress->SetPos(0);
    m_log->SetWindowText(L"");

    TAS_SelectConfig config;
    config.And = Checked(kAllOf);
    config.NoSuspension = Checked(kNoSuspension);
    config.NoST = Checked(kNoST);
    config.DrvmodeBackward = Checked(kBackward);
    // Without the tick, begin and end keep the defaults of the config; the pickers' dates are not
    // read.
    if (Checked(kDateRange)) {
        config.begin = PickedDate(*m_firstDate);
        config.end = PickedDate(*m_lastDate);
    }
    // Clears the selector before the conditions are added, as they would otherwise join those of
    // the previous run.
    m_selector.Clear();
    m_selector.SetConfig(config);
    for (const TAS_StudyPtr& condition : m_conditions) m_selector.AddCondition(condition);
    m_selector.SetCandidates(m_range);
    if (!m_selector.Start()) {
        // A run that never began has found nothing: 临时选股 keeps the last run's symbols.
        m_running = false;
        SetDlgItemText(kRun, L"执行");
        RefreshButtons();
        AppendLog(XStr::UNC2ASC(L"选股未能开始：上一次选股尚未结束，请稍后再试。"));
        return;
    }
    KillTimer(kRunTimer);
    // Ticks arrive on the dialog's own thread, so OnTimer can update the progress bar and the log
    // directly.
    SetTimer(kRunTimer, kRunTimerMs, nullptr);
}

// Takes 8-bit text, as the selector's messages are; wide text has to be converted by the caller
// first.
void CStudySelSymbolDlg::AppendLog(const std::string& line)
{
    const long end = m_log->GetTextLength();
    // An empty selection at the end makes ReplaceSel append. Without it, the line would overwrite
    // whatever the user has marked in the log.
    m_log->SetSel(end, end);
    m_log->ReplaceSel(XStr::ASC2UNC(line + "\r\n"));
    m_log->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
}

// Empties the queue at each call, since several lines may have gathered between two ticks.
void CStudySelSymbolDlg::DrainLog()
{
    for (std::string line; m_selector.PopMessage(line);) AppendLog(line);
}

void CStudySelSymbolDlg::OnTimer(UINT_PTR id)
{
    if (id != kRunTimer) {
        CDialog::OnTimer(id);
        return;
    }
    m_progress->SetPos(m_selector.GetProgress());
    DrainLog();
    if (m_selector.IsRunning()) return;
    KillTimer(kRunTimer);
    Finish();
}

// The common end of a run that completed and one the user stopped. It expects the timer to be
// killed already.
void CStudySelSymbolDlg::Finish()
{
    // The lines queued between the last tick and the end belong to this run's log too.
    m_progress->SetPos(m_selector.GetProgress());
    DrainLog();
    m_running = false;
    SetDlgItemText(kRun, L"执行");
    RefreshButtons();
    std::vector<symbol_info> results;
    m_selector.GetResults(results);
    const block_info& block = GetResultBlock(ResultList::kTemporary);
    // An empty result is written too, so a run that finds nothing clears the symbols of the run
    // before.
    FillResultBlock(block, results);
    ShowResultBlock(m_ownerFrame, block, ResultShow{kSelfListPage, true});
}

// Writes the selector's results into a block the user chooses. If the choice or the export does
// not succeed, nothing is shown.
void CStudySelSymbolDlg::OnImportBlock()
{
    std::vector<symbol_info> results;
    m_selector.GetResults(results);
    if (results.empty()) {
        MessageBox(L"没有需要导出的股票品种！", L"", MB_OK);
        return;
    }
    block_info chosen;
    if (!ExportToChosenBlock(this, results, chosen)) return;
    // The last false leaves the owner's current list alone, unlike Finish, which makes the
    // temporary block current.
    ShowResultBlock(m_ownerFrame, chosen, ResultShow{kSelfListPage, true, false});
}

// The tree reports a changed tick with its own message; the range and the count are resolved anew
// each time.
LRESULT CStudySelSymbolDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == CMutiTreeCtrl::kCheckChanged) {
        CollectRange();
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}
