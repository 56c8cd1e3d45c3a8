/*
 * Shows one symbol's minutes on one day in a single pane that fills the dialog. OnInitDialog
 * subscribes to the data events and loads the context from snapshot, minute and day history. Later
 * events arrive as a window message, are taken from the receiver's queue and reach OnDataEvent,
 * which reads again just the part concerned and calls Rebind. Symbol and date must be set before
 * the dialog runs, since the title, the load and the event filters depend on them.
 */
#include "app/chartviews/min_chart_dlg.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_min_axis.h"
#include "app/charts/xw_min.h"
#include "app/shell/event_man.h"
#include "app/shell/shell_messages.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"
#include "data/xmincontext.h"
#include "dmc/QuoApi.h"
#include "platform/winui/resource.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <mutex>

namespace {

constexpr int kAxisStyle = 48;
constexpr int kTitleMode = 2;
// The history type whose recovery makes the dialog read its history again.
constexpr uint16_t kDayBars = 101;

CEventMan& dispatcher() { return boost::serialization::singleton<CEventMan>::get_mutable_instance(); }

void RegisterMinChartTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = CMinChartDlg::kTemplate;
        t.cx = 420;
        t.cy = 260;
        // The dialog has no controls: the pane is drawn straight onto the client area, and OnSize
        // refits it when the frame is dragged or maximized.
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | DS_SETFONT;
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CMinChartDlg::CMinChartDlg(CWnd* parent)
    : CDialog(kTemplate, parent),
      m_pane(std::make_unique<XWMin>(this)),
      m_receiver(std::make_unique<CEventReceiver>(this)),
      m_data(std::make_unique<XMinContext>())
{
    // The base class has only stored the template's id so far; the template itself must be
    // registered before the dialog is run.
    RegisterMinChartTemplate();
    m_pane->SetBkColor(XGetColor(1));
}

// Covers a dialog whose window was never created, where OnDestroy does not run: the dispatcher
// must not keep a pointer to a deleted receiver.
CMinChartDlg::~CMinChartDlg() { dispatcher().RemoveReceiver(m_receiver.get()); }

BOOL CMinChartDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const std::wstring title = XStr::ASC2UNC(GetSymbolNameEx(m_symbol)).GetString() + std::wstring(L" ") +
                               XStr::ASC2UNC(m_symbol.code).GetString() + L" " + XStr::ASC2UNC(m_date.tostr()).GetString() +
                               L" 分时图";
    SetWindowText(title.c_str());
    for (XChartMinAxis* axis : {m_pane->GetPriceAxis(), m_pane->GetVolumeAxis()}) {
        axis->SetMargins(kAxisMargin, 0, kAxisMargin, 0);
        axis->ModifyStyle(0, kAxisStyle);
    }
    m_pane->SetTitleMode(kTitleMode);
    for (const int kind : {1106, 1107, 1111, 1112, 1116}) m_receiver->Subscribe(kind);
    // Added before LoadData, so that an event arriving during the load waits in the queue instead
    // of being missed.
    dispatcher().AddReceiver(m_receiver.get());
    CRect client;
    GetClientRect(&client);
    m_pane->SetRect(client);
    LoadData();
    return TRUE;
}

void CMinChartDlg::LoadData()
{
    const std::vector<symbol_info> symbols{m_symbol};
    // Remembered only when the registration succeeded, so OnDestroy gives back exactly what was
    // obtained.
    if (m_registrant.RequestRegisterSymbol(symbols)) m_registered = symbols;
    m_pane->Clear();
    m_pane->SetDigits(QuoApi::GetSymbolPriceDigit(m_symbol));
    m_pane->SetSymbol(m_symbol);
    m_nMinPerDay = QuoApi::GetTotalMinCount(m_symbol);
    m_pane->SetMinCount(m_nMinPerDay);
    m_data->ChangeSymbol(m_symbol, {m_date});
    m_data->UpdateData(false);
    // The three sources are tried in turn, and each one that delivers hands the context to the
    // pane. Rebind at the end does so once more even if none did.
    if (MergeSnapshot()) m_pane->SetData(m_data.get());
    if (m_data->ReadMinData(m_date)) m_pane->SetData(m_data.get());
    if (m_data->ReadHistoryData()) m_pane->SetData(m_data.get());
    m_pane->SetMinCount(m_nMinPerDay);
    m_pane->SetDays(1);
    m_pane->Layout();
    Rebind();
}

void CMinChartDlg::ReplaceContext(std::unique_ptr<XMinContext> data)
{
    // A null context is ignored. Assigning the new one frees the old, so the pane is given the new
    // pointer straight afterwards.
    if (!data) return;
    m_data = std::move(data);
    m_pane->SetData(m_data.get());
}

// Takes the previous close from the first buffered value and the high and low from the minutes of
// every loaded day. Without a positive previous close nothing changes; without minutes the high
// and low stay as they were. Minutes at 10.2, 9.9 and 10.1 give a high of 10.2 and a low of 9.9.
void CMinChartDlg::FitPriceRange()
{
    if (m_data->m_bufPreClose.size() == 0 || m_data->m_bufPreClose[0] <= 0) return;
    m_data->m_fPreClose = static_cast<float>(m_data->m_bufPreClose[0]);
    double high = 0, low = 0;
    bool any = false;
    for (int d = 0; d < m_data->GetMinDataSize(); ++d) {
        std::shared_ptr<XMinData> day;
        if (!m_data->GetMinDataByPos(d, day) || !day) continue;
        for (int m = 0; m < day->m_nCount; ++m) {
            const double price = day->m_bufPrice[static_cast<size_t>(m)];
            // The first price seeds both ends; starting from 0 would pin the low at 0.
            high = any ? std::max(high, price) : price;
            low = any ? std::min(low, price) : price;
            any = true;
        }
    }
    if (!any) return;
    m_data->m_fHigh = static_cast<float>(high);
    m_data->m_fLow = static_cast<float>(low);
}

// False for a bar of an earlier day, which keeps the current snapshot and new minutes out of a
// past chart.
bool CMinChartDlg::IsLiveDay() const
{
    qen::xdate trade;
    QuoApi::GetSymbolTradeDate(m_symbol, trade);
    return trade == m_date;
}

bool CMinChartDlg::MergeSnapshot()
{
    if (!IsLiveDay()) return false;
    const float close = m_data->m_fPreClose, high = m_data->m_fHigh, low = m_data->m_fLow;
    if (!m_data->ReadMemoryData()) return false;
    // Reports a change only if the previous close, high or low moved, so a snapshot that leaves
    // them alone costs no redraw.
    return close != m_data->m_fPreClose || high != m_data->m_fHigh || low != m_data->m_fLow;
}

void CMinChartDlg::Rebind()
{
    // The range is fitted first, so that the pane recalculates with the new high and low.
    FitPriceRange();
    m_pane->SetData(m_data.get());
    m_pane->Recalc();
    Repaint();
}

void CMinChartDlg::Repaint()
{
    m_pane->Invalidate();
    if (m_hWnd) Invalidate(FALSE);
}

void CMinChartDlg::OnDataEvent(const std::shared_ptr<qen::evt::evtbase>& evt)
{
    if (!evt) return;
    switch (evt->kind()) {
        case 1106:
        case 1107: {
            const auto* fresh = dynamic_cast<const dm_evt_new_memory*>(evt.get());
            const auto* recovered = dynamic_cast<const dm_evt_memory_recovery*>(evt.get());
            // The two kinds carry different classes, so at most the matching cast succeeds; an
            // event of neither class yields an empty symbol.
            const symbol_info symbol = fresh ? fresh->symbol : recovered ? recovered->symbol : symbol_info{};
            if (symbol == m_symbol && MergeSnapshot()) Rebind();
            return;
        }
        case 1111: {
            const auto* e = dynamic_cast<const dm_evt_min_recovery*>(evt.get());
            // Recovered minutes carry their date, so this also serves a past day. New minutes are
            // not compared by date, hence the IsLiveDay test in their case.
            if (e && e->symbol == m_symbol && e->date == m_date && m_data->ReadMinData(m_date)) Rebind();
            return;
        }
        case 1112: {
            const auto* e = dynamic_cast<const dm_evt_new_min*>(evt.get());
            if (e && e->symbol == m_symbol && IsLiveDay() && m_data->ReadMinData(m_date)) Rebind();
            return;
        }
        case 1116: {
            const auto* e = dynamic_cast<const dm_evt_history_recovery*>(evt.get());
            if (e && e->symbol == m_symbol && e->type == kDayBars && m_data->ReadHistoryData()) Rebind();
            return;
        }
        default: return;
    }
}

LRESULT CMinChartDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_RECEIVE_EVENT) {
        std::shared_ptr<qen::evt::evtbase> evt;
        // Each message takes one event from the queue.
        if (m_receiver->PopEvent(evt)) OnDataEvent(evt);
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}

void CMinChartDlg::OnPaint()
{
    CPaintDC dc(this);
    m_pane->Draw(&dc);
}

void CMinChartDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    m_pane->SetRect(CRect(0, 0, cx, cy));
    Repaint();
}

void CMinChartDlg::OnDestroy()
{
    CDialog::OnDestroy();
    if (m_registrant.RequestUnregisterSymbol(m_registered)) m_registered.clear();
    dispatcher().RemoveReceiver(m_receiver.get());
    // Cleared after the receiver is removed, so that the dispatcher cannot refill the queue.
    m_receiver->ClearQueue();
}
