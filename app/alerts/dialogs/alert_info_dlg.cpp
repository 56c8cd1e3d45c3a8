/*
 * Moves hits from the alerter's queue into a list on a timer and lets the user open, export or
 * configure from there. Each hit is kept in a deque whose front is row 0, so a row number is also
 * the index of its hit. A second timer keeps the start/stop button in step with the engine.
 * Commands for the chart and for showing the window are posted to the owner, and the host at the
 * end creates the window on demand and reuses it while its handle exists.
 */
#include "app/alerts/dialogs/alert_info_dlg.h"
#include "app/alerts/dialogs/block_export.h"

#include "app/alerts/dialogs/alert_settings_run.h"
#include "app/charts/chart_color.h"
#include "app/config/config.h"
#include "app/pages/page_owner.h"
#include "app/shell/xmessage.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/system.h"

#include <boost/serialization/singleton.hpp>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>

namespace {

constexpr unsigned long kShowWindowCommand = 1104;
constexpr unsigned long kAnalysisPageCommand = 5407;
constexpr int kBackgroundColor = 1, kTextColor = 9;
constexpr const wchar_t* kStart = L"启动预警";
constexpr const wchar_t* kStop = L"停止预警";

template <class T> T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// The template has no WS_VISIBLE style, so the window appears only through ShowWindow; the host
// relies on this when it creates the window hidden. Registration runs once however many dialogs
// are constructed.
void RegisterAlertInfoTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CAlertInfoDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"条件预警";
        t.cx = 300;
        t.cy = 190;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        t.ex_style = WS_EX_TOOLWINDOW;
        t.items = {
            dlg::Control(L"", D::kList, WC_LISTVIEW,
                         LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 0, 0,
                         300, 170),
            dlg::PushButton(kStop, D::kStartStop, 4, 174, 50, 14),
            dlg::PushButton(L"操作", D::kOperate, 60, 174, 40, 14, 0),
            dlg::PushButton(L"分析", D::kAnalyse, 136, 174, 50, 14),
            dlg::PushButton(L"设置", D::kSettings, 190, 174, 50, 14),
            dlg::PushButton(L"导出", D::kExport, 244, 174, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

// The result is formatted in 8-bit text first and cut at 127 characters.
std::wstring Format(const char* format, auto... values)
{
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return XStr::ASC2UNC(text).GetString();
}

}  // namespace

// The last sound time starts far in the past, so that the quiet interval cannot swallow the first
// hit's sound.
CAlertInfoDlg::CAlertInfoDlg(CWnd* owner, TAS_Alerter& alerter)
    : CDialog(kTemplate, nullptr), m_owner(owner), m_alerter(alerter), m_list(std::make_unique<CListCtrl>()),
      m_lastSound(qen::from_local(2000, 1, 1))
{
    RegisterAlertInfoTemplate();
    MapCommand(kStartStop, &CAlertInfoDlg::OnStartStop);
    MapCommand(kAnalyse, &CAlertInfoDlg::OnAnalyse);
    MapCommand(kSettings, &CAlertInfoDlg::OnSettings);
    MapCommand(kExport, &CAlertInfoDlg::OnExport);
}

CAlertInfoDlg::~CAlertInfoDlg() = default;

BOOL CAlertInfoDlg::Create(CWnd* parent) { return CDialog::Create(kTemplate, parent); }

BOOL CAlertInfoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDlgItem(kOperate)->ShowWindow(SW_HIDE);
    ShowRunningCaption();
    m_list->SubclassDlgItem(kList, this);
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list->SetBkColor(XGetColor(kBackgroundColor));
    m_list->SetTextBkColor(XGetColor(kBackgroundColor));
    m_list->SetTextColor(XGetColor(kTextColor));
    const struct {
        const wchar_t* title;
        int width;
    } columns[] = {{L"股票名称", 70}, {L"时间", 50}, {L"价格", 50}, {L"涨幅", 50}, {L"板块", 70}, {L"预警", 140}};
    // The column order here must match the cell numbers written in AddHit.
    for (int i = 0; i < 6; ++i) m_list->InsertColumn(i, columns[i].title, LVCFMT_LEFT, columns[i].width);
    SetTimer(kIntakeTimer, kIntakeMs, nullptr);
    SetTimer(kCaptionTimer, kCaptionMs, nullptr);
    return TRUE;
}

// The caption is read from the engine on each tick, so the button also follows a start or stop
// that was made elsewhere.
void CAlertInfoDlg::ShowRunningCaption()
{
    if (CWnd* button = GetDlgItem(kStartStop)) button->SetWindowText(m_alerter.IsRunning() ? kStop : kStart);
}

// Empties the queue in one tick. The setting is fetched again for each hit, so a change takes
// effect with the next one; without a setting the hit is still listed, but neither raises the
// window nor sounds.
void CAlertInfoDlg::TakeHits()
{
    TAS_AlertInfoPtr hit;
    while (m_alerter.PopAlert(hit)) {
        if (!hit) continue;
        AddHit(hit);
        const std::shared_ptr<TAS_Setting> setting = m_alerter.GetSetting();
        if (!setting) continue;
        if (setting->S == 1) XMsgSender(m_owner).PostCommand(kShowWindowCommand);
        PlayAlertSound(*setting);
    }
}

void CAlertInfoDlg::AddHit(const TAS_AlertInfoPtr& hit)
{
    m_hits.push_front(hit);
    if (!m_list->GetSafeHwnd()) return;
    m_list->InsertItem(0, XStr::ASC2UNC(hit->name));
    m_list->SetItemText(0, 1, Format("%02d:%02d", hit->time.get_hour(), hit->time.get_minute()).c_str());
    m_list->SetItemText(0, 2, Format("%.*f", static_cast<int>(QuoApi::GetSymbolPriceDigit(hit->symbol)), hit->price).c_str());
    m_list->SetItemText(0, 3, Format("%.2f%%", hit->change).c_str());
    m_list->SetItemText(0, 4, XStr::ASC2UNC(hit->industry));
    m_list->SetItemText(0, 5, XStr::ASC2UNC(hit->caption + hit->description));
    // The row data is a bare pointer; the shared pointer in m_hits is what keeps the hit alive
    // while its row exists.
    m_list->SetItemData(0, reinterpret_cast<DWORD_PTR>(hit.get()));
    // The oldest row goes with its hit.
    while (m_hits.size() > kMaxRows) {
        // After the pop, the deque's size is the index of the surplus last row: a 5001st hit
        // leaves 5000 in the deque, and row 5000 is deleted.
        m_hits.pop_back();
        m_list->DeleteItem(static_cast<int>(m_hits.size()));
    }
}

// M chooses the sound: 2 plays the file in F, 1 the notify file from the resource folder, and
// other values nothing.
void CAlertInfoDlg::PlayAlertSound(const TAS_Setting& setting)
{
    CString file;
    if (setting.M == 2) file = XStr::ASC2UNC(setting.F);
    else if (setting.M == 1) file = XStr::ASC2UNC(XPath::GetResPath() + "/Windows Notify.wav");
    else return;
    const qen::clock::wall_point now = qen::clock::wall_now();
    const double seconds = std::chrono::duration<double>(now - m_lastSound).count();
    // The elapsed time is rounded before the comparison: 5.4 seconds counts as 5 and stays quiet,
    // 5.5 counts as 6 and plays. The time is stored only when a sound is started, so a steady
    // stream of hits still sounds at intervals.
    if (std::llround(seconds) <= kQuietSeconds) return;
    // In the background: a sound that plays to its end would stall the window and the frame.
    ::PlaySound(file, nullptr, SND_FILENAME | SND_ASYNC);
    m_lastSound = now;
}

// The range check also takes the -1 that SelectedRow returns when nothing is selected, so callers
// need to test just for null.
const TAS_AlertInfo* CAlertInfoDlg::GetHit(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_hits[static_cast<size_t>(row)].get() : nullptr;
}

int CAlertInfoDlg::SelectedRow() const
{
    if (!m_list->GetSafeHwnd()) return -1;
    POSITION pos = m_list->GetFirstSelectedItemPosition();
    return pos ? m_list->GetNextSelectedItem(pos) : -1;
}

void CAlertInfoDlg::OnAnalyse() { OpenChart(SelectedRow()); }

// The messages are posted in the order they must take effect: the analysis page first, then the
// symbol, then the period. The period is sent only when the hit carries one and the configuration
// allows it. With MMSymbolSync on, the symbol is also broadcast through the page owner.
void CAlertInfoDlg::OpenChart(int row)
{
    const TAS_AlertInfo* hit = GetHit(row);
    if (!hit) return;
    const XMsgSender sender(m_owner);
    sender.PostCommand(kAnalysisPageCommand);
    sender.PostSymbol(hit->symbol, 0);
    if (hit->cycle != 0 && single<CConfig>().GetTAConfig().Alert) sender.PostHistoryType(hit->cycle);
    sender.PostForce(0);
    if (!single<CConfig>().GetInterfaceConfig().MMSymbolSync) return;
    if (CPageOwner* owner = PageOwnerOf(m_owner)) {
        owner->BroadcastSymbol(hit->symbol, 0);
        owner->BroadcastForce(0);
    }
}

void CAlertInfoDlg::OnStartStop()
{
    CString caption;
    GetDlgItem(kStartStop)->GetWindowText(caption);
    // The button's caption decides, not the engine's state, so a click does what the button
    // offered when it was pressed.
    if (caption != kStart) {
        m_alerter.Stop();
        GetDlgItem(kStartStop)->SetWindowText(kStart);
        return;
    }
    // A failed start is put right by the next caption tick.
    m_alerter.Start();
    GetDlgItem(kStartStop)->SetWindowText(kStop);
}

void CAlertInfoDlg::OnSettings()
{
    // Intake pauses while the settings sheet runs, so this window takes no hits and plays no sound
    // meanwhile; the queue is read again from the first tick afterwards.
    KillTimer(kIntakeTimer);
    RunAlertSettingsSheet(this, m_alerter, false);
    SetTimer(kIntakeTimer, kIntakeMs, nullptr);
}

void CAlertInfoDlg::OnExport()
{
    std::vector<symbol_info> symbols;
    // The set drops repeated symbols while the vector keeps the list's order, newest first: hits
    // A, B, A export as A, B.
    std::set<symbol_info> seen;
    for (const TAS_AlertInfoPtr& hit : m_hits)
        if (seen.insert(hit->symbol).second) symbols.push_back(hit->symbol);
    block_info block;
    ExportToChosenBlock(this, symbols, block);
}

BOOL CAlertInfoDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kList) && hdr->code == NM_DBLCLK) {
        // A double click below the last row gives item -1, for which OpenChart does nothing.
        OpenChart(reinterpret_cast<NMITEMACTIVATE*>(lp)->iItem);
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}

void CAlertInfoDlg::OnTimer(UINT_PTR id)
{
    switch (id) {
        case kIntakeTimer: TakeHits(); break;
        case kCaptionTimer: ShowRunningCaption(); break;
        default: CDialog::OnTimer(id); break;
    }
}

CAlertWindowHost::~CAlertWindowHost()
{
    // The native window is destroyed while its C++ object still exists to receive the closing
    // messages.
    if (m_window && m_window->GetSafeHwnd()) m_window->DestroyWindow();
}

void CAlertWindowHost::Show()
{
    if (m_window && m_window->GetSafeHwnd()) {
        m_window->CenterWindow();
        m_window->ShowWindow(SW_SHOW);
        return;
    }
    auto window = std::make_unique<CAlertInfoDlg>(m_frame, m_alerter);
    // m_window is assigned only after a successful creation, so a failure leaves the host ready to
    // try again on the next command.
    if (!window->Create(m_frame)) return;
    window->CenterWindow();
    // A window that shows itself on each hit waits hidden for the first one.
    const std::shared_ptr<TAS_Setting> setting = m_alerter.GetSetting();
    window->ShowWindow(setting && setting->S == 1 ? SW_HIDE : SW_SHOW);
    m_window = std::move(window);
}
