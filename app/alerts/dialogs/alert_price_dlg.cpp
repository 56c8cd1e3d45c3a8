/*
 * Edits the price, turnover and change limits of one alert record, with each price also shown as a
 * percentage distance from a base price. The record is written only on OK, so cancelling leaves it
 * alone. If the base price is not at hand on opening, the dialog subscribes to the recovery event,
 * requests the data and reads the price when the event arrives. Spin steps change the price text,
 * and the edit's own change notification then refreshes the distance, so typing and stepping share
 * one path.
 */
#include "app/alerts/dialogs/alert_price_dlg.h"

#include "app/shell/shell_messages.h"
#include "base/common/xstr.h"
#include "controls/widgets/color_controls.h"
#include "data/record_fields.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/stdctrls.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

constexpr uint16_t kPreviousClose = 106, kOtherClose = 102;
constexpr float kTick = 0.01f;

void RegisterAlertPriceTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CAlertPriceDlg;
        constexpr DWORD kSpin = UDS_ALIGNRIGHT | UDS_ARROWKEYS;
        constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
        constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"修改预警价格条件";
        t.cx = 250;
        t.cy = 150;
        t.items = {
            dlg::LText(L"", D::kTitle, 8, 6, 234, 12),
            dlg::LText(L"上破价", -1, 8, 26, 30, 10),
            dlg::EditText(D::kUpPrice, 40, 24, 50, 13, kEdit),
            dlg::Control(L"", D::kUpSpin, UPDOWN_CLASS, kSpin, 90, 24, 10, 13),
            dlg::EditText(D::kUpDistance, 104, 24, 40, 13, kEdit | WS_DISABLED),
            dlg::Control(L"", D::kUpDistanceSpin, UPDOWN_CLASS, kSpin, 144, 24, 10, 13),
            dlg::LText(L"%", -1, 156, 26, 10, 10),
            dlg::ComboBox(D::kUpHint, 170, 24, 70, 60, kList),
            dlg::LText(L"下破价", -1, 8, 46, 30, 10),
            dlg::EditText(D::kDownPrice, 40, 44, 50, 13, kEdit),
            dlg::Control(L"", D::kDownSpin, UPDOWN_CLASS, kSpin, 90, 44, 10, 13),
            dlg::EditText(D::kDownDistance, 104, 44, 40, 13, kEdit | WS_DISABLED),
            dlg::Control(L"", D::kDownDistanceSpin, UPDOWN_CLASS, kSpin, 144, 44, 10, 13),
            dlg::LText(L"%", -1, 156, 46, 10, 10),
            dlg::ComboBox(D::kDownHint, 170, 44, 70, 60, kList),
            dlg::LText(L"换手(%)", -1, 8, 66, 30, 10),
            dlg::EditText(D::kTurnover, 40, 64, 50, 13, kEdit),
            dlg::LText(L"涨幅(%)", -1, 104, 66, 30, 10),
            dlg::EditText(D::kChange, 136, 64, 50, 13, kEdit),
            dlg::LText(L"提示：条件值设为0时该条件不起作用。", D::kHint, 8, 90, 234, 10),
            dlg::DefPushButton(L"确定", IDOK, 130, 128, 50, 14),
            dlg::PushButton(L"取消", IDCANCEL, 190, 128, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

CString Printf(const char* format, auto... values)
{
    char text[64];
    std::snprintf(text, sizeof text, format, values...);
    return XStr::ASC2UNC(text);
}

// Values outside the three list entries fall back to the first: 2 stays 2, but 7 becomes 0.
int HintIndex(uint8_t hint) { return hint == 1 || hint == 2 ? hint : 0; }

}  // namespace

CAlertPriceDlg::CAlertPriceDlg(TAS_AlertSymbol* record, CWnd* parent)
    : CDialog(kTemplate, parent), m_record(record), m_title(std::make_unique<CStaticEx>()), m_receiver(this)
{
    RegisterAlertPriceTemplate();
}

// The receiver leaves the event manager before its queue is cleared, so no new event can be put in
// after the clearing. It was registered only if the base price was missing on opening.
CAlertPriceDlg::~CAlertPriceDlg()
{
    if (m_listening) boost::serialization::singleton<CEventMan>::get_mutable_instance().RemoveReceiver(&m_receiver);
    m_receiver.ClearSubscriptions();
    m_receiver.ClearQueue();
}

BOOL CAlertPriceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_record) {
        MessageBox(L"请选择要设置的股票！");
        // Nothing to write through: the dialog has no use.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_title->SubclassDlgItem(kTitle, this);
    m_title->SetForeColor(0xFF0000);
    m_title->SetBkColor(::GetSysColor(COLOR_3DFACE));
    m_title->SetWindowText(XStr::ASC2UNC(QuoApi::GetSymbolName(m_record->symbol) + " (" + m_record->symbol.code + ")"));
    // The order of the entries is the stored value: the selected index 0, 1 or 2 is what OnOK
    // writes into the hint fields.
    for (int combo : {kUpHint, kDownHint}) {
        auto* box = static_cast<CComboBox*>(GetDlgItem(combo));
        for (const wchar_t* text : {L"无", L"闪电买入", L"闪电卖出"}) box->AddString(text);
    }
    // Setting the text raises EN_CHANGE. The flag holds OnCommand back, since without a base price
    // it would show a distance of 0.00; ReadBasePrice fills the distances in below.
    m_opening = true;
    WritePrice(kUpPrice, m_record->up_price);
    WritePrice(kDownPrice, m_record->down_price);
    m_opening = false;
    static_cast<CComboBox*>(GetDlgItem(kUpHint))->SetCurSel(HintIndex(m_record->up_hint));
    static_cast<CComboBox*>(GetDlgItem(kDownHint))->SetCurSel(HintIndex(m_record->down_hint));
    GetDlgItem(kTurnover)->SetWindowText(Printf("%.2f", m_record->turnover_limit));
    GetDlgItem(kChange)->SetWindowText(Printf("%.2f", m_record->change_limit));
    ReadBasePrice();
    if (m_base <= 0) {
        // Subscription and registration come before the request, so that a quick answer cannot
        // arrive while nobody is listening.
        m_receiver.Subscribe(static_cast<int>(q_event_kind::memory_recovery));
        boost::serialization::singleton<CEventMan>::get_mutable_instance().AddReceiver(&m_receiver);
        m_listening = true;
        NetApi::ReqeustActMemory(m_record->symbol);
    }
    return TRUE;
}

// Runs on opening and again on each recovery event. A failed read or an empty snapshot leaves
// m_base and the distances unchanged.
void CAlertPriceDlg::ReadBasePrice()
{
    qen::rs::recordset snapshot;
    if (QuoApi::GetMemoryRecordsetByItemno(snapshot, m_record->symbol, {kPreviousClose}) != 0 ||
        !ketsu::has_records(snapshot))
        return;
    ketsu::visit_fields(snapshot.get_record(0), [&](uint16_t item, const qen::rs::field& value) {
        if (item == kPreviousClose || item == kOtherClose) m_base = ketsu::value_as<float>(value);
    });
    if (m_base <= 0) return;
    if (m_record->up_price > 0) ShowDistance(kUpPrice, kUpDistance);
    if (m_record->down_price > 0) ShowDistance(kDownPrice, kDownDistance);
}

// Text that does not start with a number, or an empty box, reads as 0, which switches that
// condition off as the hint in the dialog says.
float CAlertPriceDlg::ReadFloat(int id) const
{
    CString text;
    GetDlgItem(id)->GetWindowText(text);
    return static_cast<float>(std::atof(XStr::UNC2ASC(text).c_str()));
}

// The record's digits set the decimals: with 2, a value of 10.5 is written as "10.50".
void CAlertPriceDlg::WritePrice(int id, float value)
{
    GetDlgItem(id)->SetWindowText(Printf("%.*f", m_record ? m_record->digits : 2, value));
}

// With a base of 10, a price of 10.5 shows 5.00 and 9.5 shows -5.00. A price of 0 clears the box,
// since no limit has no distance; an unknown base shows 0.00.
void CAlertPriceDlg::ShowDistance(int price_edit, int distance_edit)
{
    const float price = ReadFloat(price_edit);
    if (price <= 0) {
        GetDlgItem(distance_edit)->SetWindowText(L"");
        return;
    }
    const float distance = m_base > 0 ? (price - m_base) * 100 / m_base : 0;
    GetDlgItem(distance_edit)->SetWindowText(Printf("%.2f", distance));
}

// A negative delta raises the price, which is what an up-down control left at its default range
// reports for its up arrow. From 10.00, -1 gives 10.01 and +1 gives 9.99; the size of the delta
// does not matter. A value below one tick is not lowered further.
void CAlertPriceDlg::StepPrice(int price_edit, int delta)
{
    float value = ReadFloat(price_edit);
    if (delta < 0) value += kTick;
    else if (delta > 0 && value >= kTick) value -= kTick;
    // Neither price goes below 0: a negative limit means nothing to the engine.
    if (value < 0) value = 0;
    WritePrice(price_edit, value);
}

void CAlertPriceDlg::StepByPercent(int price_edit, int delta)
{
    float value = ReadFloat(price_edit);
    // The step is one percent of the base, so each click moves the shown distance by about one
    // point: with a base of 20, 21.00 becomes 21.20 and 5.00 becomes 6.00. Without a base the step
    // is one percent of the price itself, so a price of 0 stays at 0.
    const float step = (m_base > 0 ? m_base : value) / 100;
    if (delta < 0) value += step;
    else if (delta > 0) value -= step;
    if (value < 0) value = 0;
    WritePrice(price_edit, value);
}

// The distance spins change the price as well; the distance boxes are disabled and merely follow
// it.
void CAlertPriceDlg::StepSpin(int spin, int delta)
{
    switch (spin) {
        case kUpSpin: StepPrice(kUpPrice, delta); break;
        case kDownSpin: StepPrice(kDownPrice, delta); break;
        case kUpDistanceSpin: StepByPercent(kUpPrice, delta); break;
        case kDownDistanceSpin: StepByPercent(kDownPrice, delta); break;
        default: break;
    }
}

BOOL CAlertPriceDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    if (HIWORD(wp) == EN_CHANGE && m_record && !m_opening) {
        if (LOWORD(wp) == kUpPrice) ShowDistance(kUpPrice, kUpDistance);
        else if (LOWORD(wp) == kDownPrice) ShowDistance(kDownPrice, kDownDistance);
    }
    return CDialog::OnCommand(wp, lp);
}

// The record is checked because stepping is pointless without one. Returning 1 refuses the
// control's own position change, and the new value goes through the edit text instead.
BOOL CAlertPriceDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->code == UDN_DELTAPOS && m_record) {
        StepSpin(static_cast<int>(hdr->idFrom), reinterpret_cast<NMUPDOWN*>(lp)->iDelta);
        if (result) *result = 1;  // the spin keeps no position of its own
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}

LRESULT CAlertPriceDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_RECEIVE_EVENT) {
        // One queued event is taken per message. It serves just as a signal: the price itself is
        // read again from the snapshot for this record's symbol.
        std::shared_ptr<qen::evt::evtbase> evt;
        if (m_receiver.PopEvent(evt) && evt && evt->kind() == q_event_kind::memory_recovery && m_record) ReadBasePrice();
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}

// Copies the controls back into the caller's record, which must therefore outlive the dialog. A
// combo box without a selection reports -1, which is stored as 0.
void CAlertPriceDlg::OnOK()
{
    if (!m_record) {
        CDialog::OnCancel();
        return;
    }
    m_record->up_price = ReadFloat(kUpPrice);
    m_record->up_hint = static_cast<uint8_t>(std::max(0, static_cast<CComboBox*>(GetDlgItem(kUpHint))->GetCurSel()));
    m_record->down_price = ReadFloat(kDownPrice);
    m_record->down_hint = static_cast<uint8_t>(std::max(0, static_cast<CComboBox*>(GetDlgItem(kDownHint))->GetCurSel()));
    m_record->turnover_limit = ReadFloat(kTurnover);
    m_record->change_limit = ReadFloat(kChange);
    CDialog::OnOK();
}
