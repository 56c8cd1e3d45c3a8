/*
 * Runs a cloud selection over a ticked range of symbols and keeps its conditions and range between
 * openings. OnInitDialog loads the conditions, both plan files and the saved ticks, and OnDestroy
 * writes the conditions and ticks back however the dialog is closed. OnSelect resolves the range,
 * checks the input, opens the wait and sends; OnReply or a timeout in OnTimer ends the wait. The
 * buttons depend on the conditions, the list selection and the wait, so code that changes one of
 * these calls Refresh or RefreshButtons afterwards.
 */
#include "app/alerts/yun_sel_symbol_dlg.h"

#include "app/alerts/damaged_file.h"
#include "app/alerts/request_dlg.h"
#include "app/alerts/event_dispatcher.h"
#include "app/alerts/result_block.h"
#include "app/alerts/sig_range_tree_view.h"
#include "app/alerts/yun_sel_catalogue.h"
#include "app/alerts/yun_sel_cond_dlg.h"
#include "app/alerts/yun_sel_plan_dlg.h"
#include "app/blocks/input_string_dlg.h"
#include "app/config/config.h"
#include "app/config/config_xml.h"
#include "app/pages/controls/muti_tree_ctrl.h"
#include "app/shell/program_log.h"
#include "app/shell/shell_messages.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/NetApi.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/imagelist.h"
#include "platform/winui/resource.h"
#include "platform/winui/stdctrls.h"

#include <boost/serialization/singleton.hpp>

#include <mutex>

namespace {

namespace pt = config_xml::pt;

constexpr UINT_PTR kWaitTimer = 2;
constexpr UINT kWaitTimerMs = 200;
constexpr unsigned long kCloudListPage = 4433;
constexpr int kSelectKind = dm_evt_ta_select_recovery::KIND;

CConfig& Config() { return boost::serialization::singleton<CConfig>::get_mutable_instance(); }

void RegisterYunSelTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CYunSelSymbolDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"云选股";
        t.cx = 420;
        t.cy = 262;
        t.items = {
            dlg::LText(L"选股范围", -1, 4, 2, 170, 10),
            dlg::Control(L"", D::kTree, WC_TREEVIEW, TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP,
                         4, 14, 170, 222),
            dlg::PushButton(L"清空范围", D::kClearRange, 4, 242, 60, 14),
            dlg::LText(L"选股条件", -1, 180, 2, 236, 10),
            dlg::Control(L"", D::kConditions, L"LISTBOX", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 180, 14, 236,
                         204),
            dlg::PushButton(L"添加条件", D::kAddCondition, 180, 222, 54, 14),
            dlg::PushButton(L"删除条件", D::kDeleteCondition, 240, 222, 54, 14),
            dlg::PushButton(L"清空条件", D::kClearConditions, 300, 222, 54, 14),
            dlg::PushButton(L"保存方案", D::kSavePlan, 360, 222, 56, 14),
            dlg::PushButton(L"导入方案", D::kLoadPlan, 180, 242, 54, 14),
            dlg::DefPushButton(L"选股", D::kSelect, 300, 242, 54, 14),
            dlg::PushButton(L"关闭", IDCANCEL, 362, 242, 54, 14),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

// A missing file is the normal first start and gives no conditions and no message. The damaged
// text is filled only for a file that exists but cannot be used.
YunSelConditionsFile ReadYunSelConditions(const std::string& path)
{
    YunSelConditionsFile file;
    pt::ptree doc;
    const config_xml::read_result read = config_xml::read_file(path, doc);
    if (read == config_xml::read_result::missing) return file;
    // A file that parses but has no CONFIG_V1 root is treated like one that does not parse. The
    // pointer leads into doc, which must live as long as the loop below.
    const pt::ptree* root = read == config_xml::read_result::ok ? config_xml::child(doc, "CONFIG_V1") : nullptr;
    if (!root) {
        file.damaged = KeepDamagedFile(path, L"云选股条件文件", L"选股条件");
        return file;
    }
    for (const auto& [name, element] : *root) {
        if (name != "Study") continue;
        taselect_t c;
        c.item = config_xml::number_attribute<uint16_t>(element, "ItemNo", 0);
        c.type = config_xml::number_attribute<uint16_t>(element, "HisType", 0);
        c.code = config_xml::number_attribute<uint8_t>(element, "Op", 0);
        c.value = config_xml::number_attribute<int32_t>(element, "Value", 0);
        // Conditions unknown to the catalogue are taken as well; the list shows them as 未知条件 and
        // they are written back unchanged on closing.
        file.conditions.push_back(c);
    }
    return file;
}

// The element and attribute names have to match those in ReadYunSelConditions. A daily condition
// with item 6000, code 0 and value -5 becomes a Study with ItemNo 6000, HisType 101, Op 0 and
// Value -5.
bool WriteYunSelConditions(const std::string& path, const std::vector<taselect_t>& conditions)
{
    pt::ptree doc;
    pt::ptree& root = config_xml::add_element(doc, "CONFIG_V1");
    for (const taselect_t& c : conditions) {
        pt::ptree& study = config_xml::add_element(root, "Study");
        config_xml::set_attribute(study, "ItemNo", config_xml::format_int(c.item));
        config_xml::set_attribute(study, "HisType", config_xml::format_int(c.type));
        config_xml::set_attribute(study, "Op", config_xml::format_int(c.code));
        config_xml::set_attribute(study, "Value", config_xml::format_int(c.value));
    }
    if (config_xml::write_file(path, doc)) return true;
    velmor::WriteProgramLog("Cloud screening: could not write " + path + "; the previous file is kept");
    return false;
}

CYunSelSymbolDlg::CYunSelSymbolDlg(CWnd* owner_frame, CWnd* parent)
    : CDialog(kTemplate, parent), m_ownerFrame(owner_frame), m_source(&SigRangeSource::Live()),
      m_tree(std::make_unique<CMutiTreeCtrl>()), m_checkImages(std::make_unique<CImageList>()),
      m_waitBox(std::make_unique<CRequestDlg>(this)), m_receiver(this)
{
    RegisterYunSelTemplate();
    MapCommand(kAddCondition, &CYunSelSymbolDlg::OnAddCondition);
    MapCommand(kDeleteCondition, &CYunSelSymbolDlg::OnDeleteCondition);
    MapCommand(kClearConditions, &CYunSelSymbolDlg::OnClearConditions);
    MapCommand(kClearRange, &CYunSelSymbolDlg::OnClearRange);
    MapCommand(kSelect, &CYunSelSymbolDlg::OnSelect);
    MapCommand(kSavePlan, &CYunSelSymbolDlg::OnSavePlan);
    MapCommand(kLoadPlan, &CYunSelSymbolDlg::OnLoadPlan);
    // The delete button needs a selected row, so the buttons are set again whenever the selection
    // in the list changes.
    MapControl(LBN_SELCHANGE, kConditions, &CYunSelSymbolDlg::RefreshButtons);
}

CYunSelSymbolDlg::~CYunSelSymbolDlg() { EventMan().RemoveReceiver(&m_receiver); }

std::string CYunSelSymbolDlg::FilePath() const
{
    return XPath::CombinePath(XPath::GetUserPath(), YunSelConditionsFile::kFileName);
}

void CYunSelSymbolDlg::Say(const std::wstring& text) { MessageBox(text.c_str(), L"", MB_OK); }

BOOL CYunSelSymbolDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    YunSelConditionsFile file = ReadYunSelConditions(FilePath());
    m_conditions = std::move(file.conditions);
    // The system plans go in first, because Find and Save stop at the first plan of a name. The
    // result is ignored, as Read returns no message for a system file.
    m_plans.Read(XPath::CombinePath(XPath::GetSysPath(0), YunSelPlans::kFileName), 1);
    const std::string damaged_plans = m_plans.Read(UserPlanPath(), 0);
    // The wait box is created once and kept hidden; OnSelect shows it, and a reply or a timeout
    // hides it again.
    m_waitBox->CreateModeless();
    m_waitBox->ShowWindow(SW_HIDE);
    m_tree->SubclassDlgItem(kTree, this);
    SetRangeTreeImages(*m_tree, *m_checkImages);
    m_rangeTree.Build(*m_source, SigRangeShape{false, true});
    // The range tree has to be built before the control is filled from it. The item handles kept
    // here link the two: ticks are set and read through m_items in this method, in OnDestroy and
    // in CollectRange.
    m_items = FillRangeTree(*m_tree, m_rangeTree);
    const CInterfaceConfig& ui = Config().GetInterfaceConfig();
    CheckRangeNodes(*m_tree, m_items, m_rangeTree.Restore({ui.YunSelSymbolItems, ui.YunSelSymbolNames}));
    Refresh();
    m_receiver.Subscribe(kSelectKind);
    EventMan().AddReceiver(&m_receiver);
    // From here on the dialog holds what was stored. OnDestroy saves only with this flag set;
    // otherwise an opening cut short would replace the stored conditions with an empty list.
    m_opened = true;
    // The damage messages wait until the dialog is fully set up, because a message box lets other
    // messages in while it is open.
    if (!file.damaged.empty()) Say(XStr::ASC2UNC(file.damaged).GetString());
    if (!damaged_plans.empty()) Say(XStr::ASC2UNC(damaged_plans).GetString());
    return TRUE;
}

void CYunSelSymbolDlg::OnDestroy()
{
    KillTimer(kWaitTimer);
    EventMan().RemoveReceiver(&m_receiver);
    if (m_opened) {
        WriteYunSelConditions(FilePath(), m_conditions);
        CInterfaceConfig& ui = Config().GetInterfaceConfig();
        // WM_DESTROY reaches the dialog before its child windows are destroyed, so the ticks can
        // still be read from the tree.
        SigRangeSelection saved = m_rangeTree.Save(CheckedRangeNodes(*m_tree, m_items));
        ui.YunSelSymbolItems = std::move(saved.numbers);
        ui.YunSelSymbolNames = std::move(saved.names);
        ui.Save();
    }
    CDialog::OnDestroy();
}

void CYunSelSymbolDlg::Refresh()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(kConditions));
    // Emptying the list also drops its selection, so the RefreshButtons call at the end must come
    // after the refill; it then disables the delete button.
    list->ResetContent();
    // Every condition has its row (an unknown one too), so row i is condition i.
    for (size_t i = 0; i < m_conditions.size(); ++i)
        list->InsertString(static_cast<int>(i), YunSelConditionText(m_conditions[i]).c_str());
    RefreshButtons();
}

void CYunSelSymbolDlg::RefreshButtons()
{
    const bool any = !m_conditions.empty();
    // While a request waits the conditions it was sent with stay as they are.
    const bool idle = !m_wait.IsWaiting();
    // Selecting stays possible while a request waits; BeginSelect then refuses the second one and
    // the user is told why.
    GetDlgItem(kSelect)->EnableWindow(any);
    GetDlgItem(kClearConditions)->EnableWindow(any && idle);
    GetDlgItem(kAddCondition)->EnableWindow(idle);
    GetDlgItem(kLoadPlan)->EnableWindow(idle);
    GetDlgItem(kDeleteCondition)->EnableWindow(idle && static_cast<CListBox*>(GetDlgItem(kConditions))->GetCurSel() >= 0);
}

void CYunSelSymbolDlg::OnAddCondition()
{
    CYunSelCondDlg picker(this);
    if (picker.DoModal() != IDOK) return;
    // The picked conditions are added to those present, and the ones already listed are left out.
    // Loading a plan replaces the list instead.
    AddYunSelConditions(m_conditions, picker.GetConditions());
    Refresh();
}

void CYunSelSymbolDlg::OnDeleteCondition()
{
    const int row = static_cast<CListBox*>(GetDlgItem(kConditions))->GetCurSel();
    if (row < 0 || row >= static_cast<int>(m_conditions.size())) return;
    // Erasing shifts the later conditions down, so the list is rebuilt to keep rows and indexes
    // equal: with three conditions, deleting row 1 makes the former row 2 the new row 1.
    m_conditions.erase(m_conditions.begin() + row);
    Refresh();
}

void CYunSelSymbolDlg::OnClearConditions()
{
    m_conditions.clear();
    Refresh();
}

std::string CYunSelSymbolDlg::UserPlanPath() const
{
    return XPath::CombinePath(XPath::GetUserPath(), YunSelPlans::kFileName);
}

void CYunSelSymbolDlg::OnSavePlan()
{
    CString name;
    if (InputStringBox(L"保存选股方案", L"方案名称", name, this) != IDOK) return;
    if (m_plans.Save(XStr::UNC2ASC(name), m_conditions) == YunSelPlans::saved::refused) {
        Say(L"存在同名系统方案，请换用其它方案名！");
        return;
    }
    // The whole user file is written anew from memory. If that fails, the plan remains available
    // until the dialog object goes.
    if (!m_plans.WriteUser(UserPlanPath())) Say(L"保存云选股方案失败！");
}

void CYunSelSymbolDlg::OnLoadPlan()
{
    // The picker can only remove plans, so a smaller count afterwards means that something was
    // deleted. With 5 plans before and 3 after, the user file is written once for both deletions,
    // even if the picker was cancelled; with 5 and 5 it is left alone.
    const size_t before = m_plans.Entries().size();
    CYunSelSymbolPlanDlg picker(m_plans, this);
    if (picker.DoModal() == IDOK)
        if (const YunSelPlanEntry* plan = m_plans.Find(picker.GetChosen())) {
            // The conditions are copied, so later edits of the list do not alter the plan.
            m_conditions = plan->conditions;
            Refresh();
        }
    if (m_plans.Entries().size() < before && !m_plans.WriteUser(UserPlanPath())) Say(L"保存云选股方案失败！");
}

void CYunSelSymbolDlg::OnClearRange()
{
    for (const HTREEITEM item : m_items) m_tree->SetCheck(item, FALSE);
}

// The resolved range is kept in two forms: the list serves the emptiness test and the request
// class, the set the lookup of each symbol in OnReply.
void CYunSelSymbolDlg::CollectRange()
{
    SigRangeTree::Resolved resolved = m_rangeTree.Resolve(CheckedRangeNodes(*m_tree, m_items), *m_source);
    m_range = std::move(resolved.symbols);
    m_rangeSet = std::move(resolved.set);
}

void CYunSelSymbolDlg::OnSelect()
{
    CollectRange();
    if (m_conditions.empty()) {
        Say(L"请选择选股条件！");
        return;
    }
    if (m_range.empty()) {
        Say(L"请选择选股品种范围！");
        return;
    }
    // The request carries one class for the whole range and not the symbols themselves. Stocks of
    // markets 1 and 4 go out as class 1; adding a symbol of market 5 gives -1 and stops here.
    // Class 0, a range of unclassed markets, is sent.
    const int request_class = YunSelRequestClass(m_range);
    if (request_class < 0) {
        Say(L"股票、期货类品种不能同时选股，请重新选择选股品种范围！");
        return;
    }
    if (!m_wait.BeginSelect()) {
        Say(kCloudSelectBusy);
        return;
    }
    if (!NetApi::RequestTASelect(static_cast<uint8_t>(request_class), m_conditions, 1)) {
        // Without a sent request there is no reply to wait for, so the wait is given up and
        // neither the box nor the timer is started.
        m_wait.Cancel();
        Say(L"发送云选股请求失败！");
        return;
    }
    m_waitBox->SetText(L"正在请求云选股数据，请耐心等待...");
    m_waitBox->ShowWindow(SW_SHOW);
    SetTimer(kWaitTimer, kWaitTimerMs, nullptr);
    // The wait has begun, so this locks the buttons that would change the conditions.
    RefreshButtons();
}

void CYunSelSymbolDlg::OnTimer(UINT_PTR id)
{
    if (id != kWaitTimer) {
        CDialog::OnTimer(id);
        return;
    }
    if (!m_wait.TimedOut()) return;
    // Box, timer and buttons are put back before the message, since ticks would go on arriving
    // while the message box is open.
    m_waitBox->ShowWindow(SW_HIDE);
    KillTimer(kWaitTimer);
    RefreshButtons();
    Say(L"云选股请求超时，请重新请求数据！");
}

void CYunSelSymbolDlg::OnReply(const std::shared_ptr<const dm_evt_ta_select_recovery>& evt)
{
    if (!m_wait.Take(evt)) return;
    const dm_evt_ta_select_recovery& reply = *evt;
    m_waitBox->ShowWindow(SW_HIDE);
    KillTimer(kWaitTimer);
    RefreshButtons();
    std::vector<symbol_info> in_range;
    // The request named only a class, so the reply can hold symbols outside the ticked range. Of
    // ten symbols with four in m_rangeSet, those four go into the block.
    for (const symbol_info& s : reply.symbols)
        if (m_rangeSet.count(s)) in_range.push_back(s);
    const int count = FillResultBlock(GetResultBlock(ResultList::kCloud), in_range);
    // With no symbol left the frame stays on its page. The block has been filled by then, so it no
    // longer stands for the earlier selection.
    if (count < 1) {
        Say(L"没有选出适合条件股票，请更换选股条件或者稍后重试。");
        return;
    }
    ShowResultBlock(m_ownerFrame, GetResultBlock(ResultList::kCloud), ResultShow{kCloudListPage, true});
    Say(L"共选出" + std::to_wstring(count) + L"只股票，已为您切换到云选股页面查看具体品种。");
}

LRESULT CYunSelSymbolDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_RECEIVE_EVENT) {
        std::shared_ptr<qen::evt::evtbase> evt;
        // Each message takes at most one event from the receiver. It counts as handled even if
        // nothing was there or the kind differs.
        if (m_receiver.PopEvent(evt) && evt && evt->kind() == kSelectKind)
            OnReply(std::static_pointer_cast<const dm_evt_ta_select_recovery>(evt));
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}
