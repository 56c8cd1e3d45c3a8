/*
 * Lets the user pick a plan from a file, a market group and a period, asks the server for the
 * matching symbols and puts the reply into the cloud result block. OnSelect checks the choice,
 * sends the request, records it in m_wait and shows the waiting box. The wait ends either in
 * OnTimer, which polls m_wait, or in OnReply, which WindowProc calls for a received event; both go
 * through StopWaiting.
 */
#include "app/alerts/yun_plan_sel_dlg.h"

#include "app/alerts/request_dlg.h"
#include "app/alerts/event_dispatcher.h"
#include "app/alerts/result_block.h"
#include "app/config/config_xml.h"
#include "app/shell/shell_messages.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "dmc/NetApi.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/resource.h"
#include "platform/winui/stdctrls.h"

#include <boost/serialization/singleton.hpp>

#include <array>
#include <mutex>

namespace {

constexpr UINT_PTR kWaitTimer = 1;
constexpr UINT kWaitTimerMs = 200;
constexpr unsigned long kCloudListPage = 4433;
constexpr int kSelectKind = dm_evt_ta_select_recovery::KIND;

struct Period {
    const wchar_t* label;
    uint16_t code;
};
// The codes become the item data of the rows; OnSelect accepts 2 to 101, so a further code has to
// lie in that range.
constexpr std::array<Period, 5> kPeriodTable{{
    {L"5分钟", 2}, {L"15分钟", 3}, {L"30分钟", 4}, {L"60分钟", 5}, {L"日线", 101},
}};
// Index of 日线 in the table above, to be kept in step with its order.
constexpr int kDailyRow = 4;

void RegisterPlanSelTemplate()
{
    static std::once_flag once;
    // The constructor calls this for each dialog; the template is registered for the first alone.
    std::call_once(once, [] {
        using D = CYunPlanSelDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"云策略选股";
        t.cx = 220;
        t.cy = 96;
        t.items = {
            dlg::Control(L"", D::kTabs, WC_TABCONTROL, WS_TABSTOP, 4, 4, 212, 14),
            dlg::LText(L"选择策略", -1, 10, 26, 50, 10),
            dlg::ComboBox(D::kPlans, 62, 24, 148, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
            dlg::LText(L"选择周期", -1, 10, 46, 50, 10),
            dlg::ComboBox(D::kPeriods, 62, 44, 148, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
            dlg::DefPushButton(L"选股", D::kSelect, 100, 74, 54, 14),
            dlg::PushButton(L"关闭", IDCANCEL, 160, 74, 54, 14),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

std::vector<YunSelPlan> ReadYunSelPlans(const std::string& path)
{
    namespace pt = config_xml::pt;
    std::vector<YunSelPlan> plans;
    pt::ptree doc;
    // A file that can't be read or lacks CONFIG_V1 gives an empty list; the dialog then opens with
    // no plan to select.
    if (config_xml::read_file(path, doc) != config_xml::read_result::ok) return plans;
    const pt::ptree* root = config_xml::child(doc, "CONFIG_V1");
    if (!root) return plans;
    for (const auto& [name, element] : *root) {
        if (name != "PLAN") continue;
        plans.push_back({config_xml::text_attribute(element, "Name"), config_xml::text_attribute(element, "Key"),
                         config_xml::text_attribute(element, "Url")});
    }
    return plans;
}

CYunPlanSelDlg::CYunPlanSelDlg(CWnd* owner_frame, CWnd* parent)
    : CDialog(kTemplate, parent), m_ownerFrame(owner_frame), m_tabs(std::make_unique<CTabCtrl>()),
      m_waitBox(std::make_unique<CRequestDlg>(this)), m_receiver(this)
{
    RegisterPlanSelTemplate();
    MapCommand(kSelect, &CYunPlanSelDlg::OnSelect);
}

// The event manager holds the address of a member, so it must be withdrawn before the member goes,
// also when OnDestroy has not run.
CYunPlanSelDlg::~CYunPlanSelDlg() { EventMan().RemoveReceiver(&m_receiver); }

BOOL CYunPlanSelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_plans = ReadYunSelPlans(XPath::CombinePath(XPath::GetSysPath(0), "YunSelPlan.xml"));
    m_tabs->SubclassDlgItem(kTabs, this);
    m_tabs->InsertItem(0, L"股票");
    m_tabs->InsertItem(1, L"期货");
    m_tabs->SetCurSel(0);
    auto* plans = static_cast<CComboBox*>(GetDlgItem(kPlans));
    // The box has no sorting style, so a row number is also the index into m_plans, as OnSelect
    // uses it. With no plans nothing gets selected.
    for (const YunSelPlan& plan : m_plans) plans->AddString(XStr::ASC2UNC(plan.name));
    plans->SetCurSel(0);
    m_waitBox->CreateModeless();
    m_waitBox->ShowWindow(SW_HIDE);
    auto* periods = static_cast<CComboBox*>(GetDlgItem(kPeriods));
    for (const Period& period : kPeriodTable) {
        const int row = periods->AddString(period.label);
        periods->SetItemData(row, period.code);
    }
    periods->SetCurSel(kDailyRow);
    m_receiver.Subscribe(kSelectKind);
    EventMan().AddReceiver(&m_receiver);
    return TRUE;
}

void CYunPlanSelDlg::OnDestroy()
{
    KillTimer(kWaitTimer);
    CDialog::OnDestroy();
    EventMan().RemoveReceiver(&m_receiver);
}

void CYunPlanSelDlg::Say(const wchar_t* text) { MessageBox(text, L"", MB_OK); }

void CYunPlanSelDlg::OnSelect()
{
    const int row = static_cast<CComboBox*>(GetDlgItem(kPlans))->GetCurSel();
    if (row < 0 || row >= static_cast<int>(m_plans.size())) {
        Say(L"请选择云选股策略！");
        return;
    }
    auto* periods = static_cast<CComboBox*>(GetDlgItem(kPeriods));
    const int period_row = periods->GetCurSel();
    // No selected row becomes 0, which the range check below refuses.
    const auto period = static_cast<uint16_t>(period_row < 0 ? 0 : periods->GetItemData(period_row));
    if (period < 2 || period > 101) {
        Say(L"请选择周期！");
        return;
    }
    // Tab 1, futures, is group 2; any other answer, also -1 for no tab, is group 1.
    const auto group = static_cast<uint8_t>(m_tabs->GetCurSel() == 1 ? 2 : 1);
    const std::string& key = m_plans[static_cast<size_t>(row)].key;
    if (!NetApi::RequestTAPlanSelect(group, key, period)) {
        Say(L"发送云选股请求失败！");
        return;
    }
    // Begun only after a successful send, so a failed one leaves no new wait to time out.
    m_wait.BeginPlan(group, key, period);
    m_waitBox->SetText(L"正在请求云选股数据，请耐心等待...");
    m_waitBox->ShowWindow(SW_SHOW);
    SetTimer(kWaitTimer, kWaitTimerMs, nullptr);
}

void CYunPlanSelDlg::StopWaiting()
{
    m_waitBox->ShowWindow(SW_HIDE);
    KillTimer(kWaitTimer);
}

void CYunPlanSelDlg::OnTimer(UINT_PTR id)
{
    if (id == kWaitTimer && m_wait.TimedOut()) {
        // Stopped before the message: its box runs a message loop, in which the timer would fire
        // again and report the timeout once more.
        StopWaiting();
        Say(L"云选股请求超时，请重新请求数据！");
    }
    CDialog::OnTimer(id);
}

void CYunPlanSelDlg::OnReply(const std::shared_ptr<const dm_evt_ta_select_recovery>& evt)
{
    // Replies to other windows' requests, and to a request given up, are not this dialog's.
    if (!m_wait.Take(evt)) return;
    const dm_evt_ta_select_recovery& reply = *evt;
    StopWaiting();
    const int count = FillResultBlock(GetResultBlock(ResultList::kCloud), reply.symbols);
    if (count < 1) {
        Say(L"没有选出适合条件股票，请更换选股策略或者稍后重试。");
        return;
    }
    // Shown before the message, whose text says that the page has already changed.
    ShowResultBlock(m_ownerFrame, GetResultBlock(ResultList::kCloud), ResultShow{kCloudListPage, true});
    const std::wstring text = L"共选出" + std::to_wstring(count) + L"只股票，已为您切换到云选股页面查看具体品种。";
    Say(text.c_str());
}

LRESULT CYunPlanSelDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_RECEIVE_EVENT) {
        std::shared_ptr<qen::evt::evtbase> evt;
        // The static cast does no check at run time, so the kind has to be compared first.
        if (m_receiver.PopEvent(evt) && evt && evt->kind() == kSelectKind)
            OnReply(std::static_pointer_cast<const dm_evt_ta_select_recovery>(evt));
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}
