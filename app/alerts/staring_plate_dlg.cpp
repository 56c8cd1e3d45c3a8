/*
 * Shows the day's signals that pass the watched signals, the watched periods and the chosen tab.
 * ReloadSignals reads the stored signals and replaces the held ones, while OnNewSignals adds
 * pushed ones; both go through MergeSignals, which filters but does not add rows to the control.
 * RefreshList does that later, on a timer or by a direct call. The control asks for text and
 * colours while it draws, so m_signals, guarded by m_lock, is the source of what the rows show. A
 * separate timer asks the server for further pages.
 */
#include "app/alerts/staring_plate_dlg.h"

#include "app/alerts/staring_overview_dlg.h"
#include "app/alerts/staring_plate_ids.h"
#include "app/alerts/staring_set_dlg.h"
#include "app/alerts/staring_signal_text.h"
#include "app/blocks/dialogs/fill_chosen_block.h"
#include "app/blocks/dialogs/self_block_manager_dlg.h"
#include "app/charts/chart_color.h"
#include "app/config/signo_config.h"
#include "app/shell/shell_messages.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "data/record_fields.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/system.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

// The start timer fires once and arms the first refresh, which fires once and arms the repeating
// 3000 ms refresh. Paging runs beside them every 500 ms until a recovery event reports position 0.
constexpr UINT_PTR kStartTimer = 1, kFirstRefreshTimer = 2, kRefreshTimer = 3, kPagingTimer = 4;
constexpr UINT kStartMs = 200, kFirstRefreshMs = 200, kRefreshMs = 3000, kPagingMs = 500;
constexpr int32_t kPageSize = 100;
constexpr unsigned long kOpenChartCommand = 5407;
constexpr DWORD kBorderSelect = 0x8000;
constexpr int kValueUpColor = 12, kValueDownColor = 13, kBackgroundColor = 1;

template <class T> T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// Asked again at each use and not stored, so requests, reads and the check in OnSignalRecovery
// follow the present answer of MarketExist.
uint8_t CurrentGroup() { return StaringSignalGroup(QuoApi::MarketExist(16)); }

}  // namespace

CStaringPlateDlg::CStaringPlateDlg(CWnd* owner, CWnd* parent, int screen_index)
    : CDialog(staring_ids::kPlateTemplate, parent), m_owner(owner), m_screenIndex(screen_index),
      m_tabs(std::make_unique<CTabCtrl>()), m_list(std::make_unique<CListCtrl>()), m_receiver(this)
{
    RegisterStaringTemplates();
    MapCommand(staring_ids::kOverview, &CStaringPlateDlg::OnOverview);
    MapCommand(staring_ids::kSettings, &CStaringPlateDlg::OnSettings);
    MapCommand(staring_ids::kExport, &CStaringPlateDlg::OnExport);
}

CStaringPlateDlg::~CStaringPlateDlg()
{
    if (m_overview && m_overview->GetSafeHwnd()) m_overview->DestroyWindow();
    // The event manager was given the address of a member, so the receiver has to be taken out
    // before this object goes; its subscriptions and queue are emptied after that.
    single<CEventMan>().RemoveReceiver(&m_receiver);
    m_receiver.ClearSubscriptions();
    m_receiver.ClearQueue();
}

BOOL CStaringPlateDlg::Create() { return CDialog::Create(staring_ids::kPlateTemplate, GetParent()); }

BOOL CStaringPlateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect window;
    GetWindowRect(&window);
    // Puts the window in the lower right corner of the primary screen: on a 1920 pixel wide
    // screen, a 400 pixel wide window starts at 1520.
    SetWindowPos(nullptr, GetSystemMetrics(SM_CXSCREEN) - window.Width(), GetSystemMetrics(SM_CYSCREEN) - window.Height(),
                 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(SW_SHOW);

    m_list->SubclassDlgItem(staring_ids::kList, this);
    const struct {
        const wchar_t* title;
        int width;
    } columns[] = {{L"时间", 50}, {L"名称", 70}, {L"指标", 80}, {L"信号", 70}, {L"周期", 50}, {L"数值", 70}};
    // The column order here must match kColumns in CellText, which picks the field by column
    // index.
    for (int i = 0; i < 6; ++i) m_list->InsertColumn(i, columns[i].title, LVCFMT_LEFT, columns[i].width);
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | kBorderSelect | LVS_EX_FLATSB |
                             LVS_EX_DOUBLEBUFFER);

    m_tabs->SubclassDlgItem(staring_ids::kTabs, this);
    int index = 0;
    // The insertion order gives each tab its index, and PassesTab compares that index with the tab
    // constants, so the two must change together.
    for (const wchar_t* text : {L"自选", L"当前", L"板块", L"全部"}) m_tabs->InsertItem(index++, text);
    m_tabs->SetCurSel(kSelfTab);
    m_tab = kSelfTab;

    // Loading waits for this timer, so the dialog finishes opening before the stored signals are
    // read.
    SetTimer(kStartTimer, kStartMs, nullptr);
    StartPaging();
    return TRUE;
}

void CStaringPlateDlg::StartPaging()
{
    // Calling this while paging already runs restarts the one timer and does not add a second.
    SetTimer(kPagingTimer, kPagingMs, nullptr);
    m_paging = true;
}

void CStaringPlateDlg::ReloadSignals()
{
    // The group must be set before the read, and Clear drops what an earlier read left. The merged
    // rows appear only with the next RefreshList.
    m_signalData.m_nGroup = CurrentGroup();
    m_signalData.Clear();
    m_signalData.ReadTASignalData();
    MergeSignals(AllSignals(), true);
}

void CStaringPlateDlg::StartMonitor()
{
    ReloadSignals();
    // Answers come back as ta_signal_recovery events and are handled in OnSignalRecovery.
    NetApi::RequestTASignal(CurrentGroup(), kPageSize);
    // Paging may have been stopped by an earlier "no more" answer: this request's pages must
    // come again.
    StartPaging();
    // Without auto refresh no timer would show what the reload brought.
    if (!single<CSigNoConfig>().GetAutoRefresh()) RefreshList();
    m_receiver.Subscribe(static_cast<int>(q_event_kind::ta_signal_recovery));
    m_receiver.Subscribe(static_cast<int>(q_event_kind::new_ta_signal));
    single<CEventMan>().AddReceiver(&m_receiver);
}

// Applied when signals are merged, not when they are drawn: a change of tab, current symbol or
// watched range touches the held rows only after another merge with replace.
bool CStaringPlateDlg::PassesTab(const xtasignal_t& signal) const
{
    switch (m_tab) {
        case kSelfTab: return single<CSymbolManager>().IsSelfSymbol(signal.symbol, 0);
        case kCurrentTab: return single<CSymbolManager>().GetCurrentSymbol(m_screenIndex) == signal.symbol;
        case kRangeTab: return single<CSigNoConfig>().IsSymbolWatched(signal.symbol);
        default: return true;
    }
}

void CStaringPlateDlg::MergeSignals(const std::vector<xtasignal_t>& signals, bool replace)
{
    const CSigNoConfig& config = single<CSigNoConfig>();
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // RefreshList adds the new rows to the control's present count, so a replacing merge has to
    // empty the control first. Otherwise 40 old rows and 25 new ones would show as 65.
    if (replace && m_list->GetSafeHwnd()) m_list->DeleteAllItems();
    // A signal is kept only if its key, its period and the tab all accept it; the tab is tested
    // last.
    m_signals.Merge(signals, replace, [&](const xtasignal_t& signal) {
        return config.IsSignalWatched(StaringSignalKey(signal)) && config.IsPeriodWatched(signal.item23) &&
               PassesTab(signal);
    });
}

void CStaringPlateDlg::RefreshList()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Taking the number also uses it up, so rows are added to the control once: with 40 rows shown
    // and 3 taken, the count becomes 43.
    const int added = m_signals.TakeNewRows();
    if (added == 0 || !m_list->GetSafeHwnd()) return;
    m_list->SetItemCountEx(m_list->GetItemCount() + added, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    m_list->SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
    m_list->EnsureVisible(0, FALSE);
    // The control is told not to repaint by itself, and merged signals can change what existing
    // row numbers stand for, so the whole list is redrawn.
    m_list->Invalidate();
    // Paints at once while m_lock is held. The control then asks OnNotify for texts and colours on
    // this same thread, and those methods lock again, which is why the mutex must be recursive.
    m_list->UpdateWindow();
}

int CStaringPlateDlg::GetShownCount() const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_signals.ShownCount();
}

int CStaringPlateDlg::GetHeldCount() const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_signals.Size();
}

// The lock covers only the lookup, while the pointer leads into the held signals; a caller that
// runs other code before using it should copy the signal first, as OpenChart does.
const xtasignal_t* CStaringPlateDlg::GetRow(int row) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_signals.Row(row);
}

std::wstring CStaringPlateDlg::CellText(int row, int column) const
{
    static constexpr StaringField kColumns[] = {StaringField::Time,   StaringField::Name,   StaringField::Indicator,
                                                StaringField::Signal, StaringField::Period, StaringField::Value};
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const xtasignal_t* signal = m_signals.Row(row);
    // The column test keeps the index inside the six entries of kColumns; a row that is not held
    // gives an empty text.
    return signal && column >= 0 && column < 6 ? StaringSignalText(*signal, kColumns[column]) : std::wstring();
}

COLORREF CStaringPlateDlg::RowTextColor(int row) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const xtasignal_t* signal = m_signals.Row(row);
    // A row that is not held takes the same colour as a signal that is not a bottom signal.
    return XGetColor(signal && IsBottomSignal(*signal) ? kValueUpColor : kValueDownColor);
}

void CStaringPlateDlg::OnGetDispInfo(NMHDR* hdr)
{
    const LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(hdr)->item;
    if (GetRow(item.iItem)) FillDisplayText(hdr, CellText(item.iItem, item.iSubItem));
}

LRESULT CStaringPlateDlg::OnCustomDraw(NMHDR* hdr)
{
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
    // The control sends the per-row stage only if the first stage is answered with this value;
    // without it no row would get its colours.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        // For a list control in report view, dwItemSpec is the row index.
        draw->clrText = RowTextColor(static_cast<int>(draw->nmcd.dwItemSpec));
        draw->clrTextBk = XGetColor(kBackgroundColor);
    }
    return CDRF_DODEFAULT;
}

BOOL CStaringPlateDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(staring_ids::kTabs) && hdr->code == TCN_SELCHANGE) {
        OnTabChanged();
        return TRUE;
    }
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(staring_ids::kList)) {
        switch (hdr->code) {
            case LVN_GETDISPINFO: OnGetDispInfo(hdr); return TRUE;
            case NM_CUSTOMDRAW:
                // The control reads its drawing instructions from the notification's result, so
                // returning TRUE alone would not be enough.
                if (result) *result = OnCustomDraw(hdr);
                return TRUE;
            case NM_DBLCLK: OpenChart(reinterpret_cast<NMITEMACTIVATE*>(lp)->iItem); return TRUE;
            case LVN_ITEMCHANGED: Invalidate(); return TRUE;
            default: break;
        }
    }
    return CDialog::OnNotify(wp, lp, result);
}

void CStaringPlateDlg::SelectTab(int tab)
{
    if (m_tabs->GetSafeHwnd()) m_tabs->SetCurSel(tab);
    // Setting the selection by code sends no TCN_SELCHANGE, so the change is handled by hand.
    OnTabChanged();
}

void CStaringPlateDlg::OnTabChanged()
{
    if (m_list->GetSafeHwnd()) m_list->DeleteAllItems();
    // Must come before the merge, because PassesTab filters by m_tab.
    if (m_tabs->GetSafeHwnd()) m_tab = m_tabs->GetCurSel();
    MergeSignals(AllSignals(), true);
    RefreshList();
}

void CStaringPlateDlg::OpenChart(int row)
{
    const xtasignal_t* hit = GetRow(row);
    if (!hit) return;
    // Copied: the post may run code that merges into the held signals.
    const xtasignal_t signal = *hit;
    PostSignalChart(m_owner, kOpenChartCommand, signal);
}

void CStaringPlateDlg::OnExport()
{
    // The symbols are gathered before the block chooser opens, so the export holds what was listed
    // when the button was pressed. The lock ends with the lambda and is not held while the dialog
    // is open.
    const std::vector<symbol_info> symbols = [&] {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        return m_signals.Symbols();
    }();
    block_info block;
    if (!ChooseSelfBlock(this, block)) return;
    // A block with neither category nor name counts as no choice.
    if (block.category.empty() && block.name.empty()) return;
    FillChosenBlock(this, block, symbols);
}

void CStaringPlateDlg::OnOverview()
{
    // Closing the overview only hides it, so its window is normally still there; it is shown again
    // and its counts are rebuilt shortly after.
    if (m_overview && m_overview->GetSafeHwnd()) {
        m_overview->ScheduleRebuild();
        m_overview->ShowWindow(SW_SHOW);
        return;
    }
    // A failed creation leaves the button to try again at the next press.
    auto overview = std::make_unique<CStaringPlateOverviewDlg>(this);
    if (!overview->Create()) return;
    overview->SetTarget(m_owner);
    overview->ShowWindow(SW_SHOW);
    m_overview = std::move(overview);
}

void CStaringPlateDlg::OnSettings()
{
    CStaringPlateSetDlg settings(this);
    if (settings.DoModal() != IDOK) return;
    // The held signals are not filtered again: the new choices apply to what is merged next.
    if (single<CSigNoConfig>().GetAutoRefresh()) {
        // Shows waiting rows at once, since the timer set next fires only after 3000 ms.
        RefreshList();
        SetTimer(kRefreshTimer, kRefreshMs, nullptr);
    } else {
        KillTimer(kRefreshTimer);
    }
}

void CStaringPlateDlg::OnNewSignals(const qen::evt::evtbase& evt)
{
    const auto* pushed = dynamic_cast<const dm_evt_new_ta_signal*>(&evt);
    if (!pushed || !ketsu::has_records(pushed->signals)) return;
    std::vector<xtasignal_t> signals;
    for (uint32_t i = 0; i < pushed->signals.get_reccount(); ++i) {
        xtasignal_t signal;
        // Symbol and time belong to the whole event, so each record gets the same ones; the
        // remaining values are read from the record's fields.
        signal.symbol = pushed->symbol;
        signal.time = pushed->time;
        const bool read = ketsu::visit_fields(pushed->signals.get_record(static_cast<int>(i)),
                                              [&](uint16_t item, const qen::rs::field& v) {
                                                  switch (item) {
                                                      case 23: signal.item23 = ketsu::value_as<uint16_t>(v); break;
                                                      case 24: signal.item24 = ketsu::value_as<uint16_t>(v); break;
                                                      case 25: signal.item25 = ketsu::value_as<uint16_t>(v); break;
                                                      case 103: signal.price = ketsu::value_as<float>(v); break;
                                                      default: break;
                                                  }
                                              });
        // Merging happens after the loop, so one unreadable record drops the whole push, including
        // records already read.
        if (!read) return;
        signals.push_back(std::move(signal));
    }
    // Adds to the held signals without touching the control; the rows wait for the next
    // RefreshList.
    MergeSignals(signals, false);
}

void CStaringPlateDlg::OnSignalRecovery(const qen::evt::evtbase& evt)
{
    const auto* recovery = dynamic_cast<const dm_evt_ta_signal_recovery*>(&evt);
    if (!recovery) return;
    // The day's list comes in pages after the monitor opened, and pushed signals are only the newest:
    // a list that refreshes itself takes each stored page in now, as at a Refresh message, rather
    // than staying empty until the monitor is started again.
    if (recovery->group == CurrentGroup() && single<CSigNoConfig>().GetAutoRefresh()) {
        ReloadSignals();
        RefreshList();
    }
    // A position other than 0 means that more pages follow: the flag lets the paging timer send
    // the next request. Position 0 ends paging until StartPaging is called again.
    if (recovery->position != 0) {
        m_morePending = true;
        return;
    }
    KillTimer(kPagingTimer);
    m_paging = false;
}

void CStaringPlateDlg::OnReceiveEvent()
{
    std::shared_ptr<qen::evt::evtbase> evt;
    // Takes one event for each QEN_XWM_RECEIVE_EVENT message; an empty queue is simply ignored.
    if (!m_receiver.PopEvent(evt) || !evt) return;
    if (evt->kind() == q_event_kind::new_ta_signal) OnNewSignals(*evt);
    else if (evt->kind() == q_event_kind::ta_signal_recovery) OnSignalRecovery(*evt);
}

void CStaringPlateDlg::OnXMessage(XMessage* msg)
{
    if (msg->GetCode() == 3) {
        const auto* symbol = msg->GetParamAs<XMsgParamSymbol>(0);
        // The symbol carried by code 3 matters only to the tab of the current symbol; on the other
        // tabs the held rows stay as they are.
        if (!symbol || m_tab != kCurrentTab) return;
        std::vector<xtasignal_t> signals;
        m_signalData.GetSignalData(symbol->GetValue(), signals);
        // Replaces the rows by this symbol's signals. PassesTab still compares them with the
        // symbol manager's current symbol, and they show at the next RefreshList.
        MergeSignals(signals, true);
    } else if (msg->GetCode() == 23) {
        ReloadSignals();
        RefreshList();
    }
}

void CStaringPlateDlg::OnTimer(UINT_PTR id)
{
    switch (id) {
        case kStartTimer:
            StartMonitor();
            // Window timers repeat, so this one is killed to keep StartMonitor from running and
            // subscribing again.
            KillTimer(kStartTimer);
            SetTimer(kFirstRefreshTimer, kFirstRefreshMs, nullptr);
            break;
        case kFirstRefreshTimer:
            RefreshList();
            KillTimer(kFirstRefreshTimer);
            SetTimer(kRefreshTimer, kRefreshMs, nullptr);
            break;
        case kRefreshTimer: RefreshList(); break;
        case kPagingTimer:
            // Nothing is requested until a recovery event has reported further pages.
            if (m_morePending) NetApi::RequestTASignal(CurrentGroup(), kPageSize);
            break;
        default: CDialog::OnTimer(id); break;
    }
}

// Closing hides the window: the main frame keeps it and shows it again.
void CStaringPlateDlg::OnCancel() { ShowWindow(SW_HIDE); }

LRESULT CStaringPlateDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_RECEIVE_EVENT) {
        OnReceiveEvent();
        return 0;
    }
    if (message == QEN_XWM_XMESSAGE) {
        auto* msg = reinterpret_cast<XMessage*>(lp);
        if (!msg) return 0;
        OnXMessage(msg);
        // The message arrives as a bare pointer and is released here after handling, so OnXMessage
        // must neither release it nor keep it.
        msg->Release();
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}
