/*
 * Sends the selected preset as a one-condition cloud selection and puts the reply into a result
 * block that the owner frame is told to show. OnSelect opens the wait, sends the request and
 * starts a timer. The wait then ends either in OnReply, reached through the event receiver and
 * WindowProc, or in OnTimer on a timeout. The event manager is given the address of the bar's
 * receiver, which therefore has to be withdrawn before the bar goes.
 */
#include "app/alerts/yun_sel_report_bar.h"

#include "app/alerts/event_dispatcher.h"
#include "app/alerts/result_block.h"
#include "app/charts/chart_color.h"
#include "app/shell/shell_messages.h"
#include "base/common/xstr.h"
#include "dmc/NetApi.h"
#include "quote/series/q_tamemory.h"
#include "platform/winui/resource.h"
#include "platform/winui/stdctrls.h"

#include <boost/serialization/singleton.hpp>

#include <array>
#include <mutex>
#include <string>

namespace {

constexpr int kBackgroundColor = 2;
constexpr UINT_PTR kWaitTimer = 1;
// The timer does not set the timeout; it asks the wait five times a second whether its time is up.
constexpr UINT kWaitTimerMs = 200;
constexpr int kSelectKind = dm_evt_ta_select_recovery::KIND;

struct Preset {
    const wchar_t* label;
    uint16_t item;
    uint8_t op;
    int32_t value;
};
// Each preset is one daily condition.
constexpr std::array<Preset, 2> kPresetTable{{
    {L"分型笔 强势底形成", 6000, 0, -5},
    {L"分笔 强势底形成", 6002, 0, -5},
}};
constexpr uint16_t kDaily = 101;

void RegisterReportBarTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using B = CYunSelReportBar;
        DialogTemplate t;
        t.id = B::kTemplate;
        t.style = WS_CHILD | DS_SETFONT;
        t.cx = 260;
        t.cy = 18;
        t.items = {
            dlg::LText(L"方案", -1, 4, 5, 20, 10),
            dlg::ComboBox(B::kPresets, 26, 2, 150, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
            dlg::PushButton(L"选股", B::kSelect, 182, 2, 40, 14),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CYunSelReportBar::CYunSelReportBar(CWnd* owner_frame, CWnd* parent)
    : CDialog(kTemplate, parent), m_ownerFrame(owner_frame), m_parent(parent), m_receiver(this)
{
    RegisterReportBarTemplate();
    m_brush.CreateSolidBrush(XGetColor(kBackgroundColor));
    MapCommand(kSelect, &CYunSelReportBar::OnSelect);
}

// OnDestroy withdraws the receiver too, but it runs only with the window; this covers the end of
// the object itself.
CYunSelReportBar::~CYunSelReportBar() { EventMan().RemoveReceiver(&m_receiver); }

BOOL CYunSelReportBar::CreateBar() { return Create(kTemplate, m_parent); }

BOOL CYunSelReportBar::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* presets = static_cast<CComboBox*>(GetDlgItem(kPresets));
    // The combo box is unsorted, so its row numbers are indexes into kPresetTable, as
    // SelectedCondition expects.
    for (const Preset& preset : kPresetTable) presets->AddString(preset.label);
    presets->SetCurSel(0);
    m_receiver.Subscribe(kSelectKind);
    EventMan().AddReceiver(&m_receiver);
    return TRUE;
}

void CYunSelReportBar::OnDestroy()
{
    KillTimer(kWaitTimer);
    EventMan().RemoveReceiver(&m_receiver);
    CDialog::OnDestroy();
}

void CYunSelReportBar::UpdateColors()
{
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(XGetColor(kBackgroundColor));
    // The colours may change before CreateBar has made a window, when there is nothing to repaint.
    if (GetSafeHwnd()) Invalidate();
}

// Reads the combo box, so the window must exist. When it returns false the caller's condition is
// left untouched.
bool CYunSelReportBar::SelectedCondition(taselect_t& condition) const
{
    const int row = static_cast<CComboBox*>(GetDlgItem(kPresets))->GetCurSel();
    if (row < 0 || row >= static_cast<int>(kPresetTable.size())) return false;
    const Preset& preset = kPresetTable[static_cast<size_t>(row)];
    condition = taselect_t{};
    condition.item = preset.item;
    condition.type = kDaily;
    condition.code = preset.op;
    condition.value = preset.value;
    return true;
}

void CYunSelReportBar::OnSelect()
{
    taselect_t condition;
    if (!SelectedCondition(condition)) return;
    // Only the reply to a request of the bar's own counts, and not for ever.
    if (!m_wait.BeginSelect()) {
        MessageBox(kCloudSelectBusy, L"", MB_OK);
        return;
    }
    // The first argument is the request class, here fixed at 1 for stocks. If the send fails,
    // Cancel gives up the wait, as no reply will come to end it.
    if (!NetApi::RequestTASelect(1, {condition}, 0)) {
        m_wait.Cancel();
        MessageBox(L"发送云选股请求失败！", L"", MB_OK);
        return;
    }
    SetTimer(kWaitTimer, kWaitTimerMs, nullptr);
}

void CYunSelReportBar::StopWaiting() { KillTimer(kWaitTimer); }

void CYunSelReportBar::OnTimer(UINT_PTR id)
{
    if (id == kWaitTimer && m_wait.TimedOut()) {
        // The timer has to stop first: the message box runs its own message loop, in which further
        // ticks would be delivered.
        StopWaiting();
        MessageBox(L"云选股请求超时，请重新请求数据！", L"", MB_OK);
        return;
    }
    CDialog::OnTimer(id);
}

void CYunSelReportBar::OnReply(const std::shared_ptr<const dm_evt_ta_select_recovery>& evt)
{
    // The event manager passes on selection replies by kind, so this may answer a request made
    // elsewhere; Take sorts those out.
    if (!m_wait.Take(evt)) return;
    const dm_evt_ta_select_recovery& reply = *evt;
    StopWaiting();
    const int count = FillResultBlock(GetResultBlock(ResultList::kSignalCloud), reply.symbols);
    // The block is shown before the count is tested, so the view also follows a reply without
    // symbols. CYunSelSymbolDlg shows its block only when there is a result.
    ShowResultBlock(m_ownerFrame, GetResultBlock(ResultList::kSignalCloud), ResultShow{});
    if (count < 1) {
        MessageBox(L"没有选出适合条件股票，请更换选股策略或者稍后重试。", L"", MB_OK);
        return;
    }
    MessageBox((L"共选出" + std::to_wstring(count) + L"只股票").c_str(), L"", MB_OK);
}

LRESULT CYunSelReportBar::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_RECEIVE_EVENT) {
        std::shared_ptr<qen::evt::evtbase> evt;
        // The kind must be checked before the cast, which makes no check of its own.
        if (m_receiver.PopEvent(evt) && evt && evt->kind() == kSelectKind)
            OnReply(std::static_pointer_cast<const dm_evt_ta_select_recovery>(evt));
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}

HBRUSH CYunSelReportBar::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctl_color)
{
    switch (ctl_color) {
    // The control type arrives as the distance from WM_CTLCOLORMSGBOX: WM_CTLCOLORSTATIC is 0x138
    // and the base 0x132, so a static text comes as 6. The brush returned stays the property of
    // m_brush and must outlive the painting.
    case WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX:
        dc->SetBkMode(TRANSPARENT);
        dc->SetBkColor(XGetColor(kBackgroundColor));
        return m_brush;
    case WM_CTLCOLOREDIT - WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORLISTBOX - WM_CTLCOLORMSGBOX:
        dc->SetBkMode(TRANSPARENT);
        return m_brush;
    case WM_CTLCOLORDLG - WM_CTLCOLORMSGBOX: return m_brush;
    default: return CDialog::OnCtlColor(dc, wnd, ctl_color);
    }
}
