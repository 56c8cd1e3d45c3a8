/*
 * Drives the phase statistics from the dialog's controls: OnCalculate copies them into members,
 * offers a download, stops an earlier run, builds the parameters and starts m_task. The worker
 * reports back through a registered window message, which WindowProc passes to OnTaskNotify on the
 * dialog's own thread to switch the buttons and show text and progress. UpdateControls works from
 * m_rangeMode, so ReadFields has to run before it when the user changes the range.
 */
#include "app/backtest/phase_stat/phase_stat_dlg.h"

#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"
#include "dmc/NetApi.h"
#include "platform/winui/app.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/resource.h"
#include "platform/winui/stdctrls.h"

#include <boost/serialization/singleton.hpp>

#include <mutex>

namespace {

constexpr int kShanghaiA = 1215, kShenzhenA = 1216;
// The position in this array is the figure's kind number: it indexes m_figures and is what
// CPhaseStatTask::RunSymbol switches on, so the order must match its cases 0 to 3.
constexpr int kFigureIds[] = {CPhaseStatDlg::kRise, CPhaseStatDlg::kTurnover, CPhaseStatDlg::kBeatIndex, CPhaseStatDlg::kUpDays};

void RegisterPhaseStatTemplate()
{
    static std::once_flag once;
    // Registered once per process, however many dialogs are made. The constructor triggers it, so
    // the template exists before the dialog can open.
    std::call_once(once, [] {
        using D = CPhaseStatDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"阶段统计";
        t.cx = 260;
        t.cy = 170;
        const DWORD picker = DTS_SHORTDATEFORMAT | WS_TABSTOP;
        t.items = {
            dlg::AutoRadioButton(L"起始日", D::kDateMode, 8, 10, 50, 12, WS_GROUP | WS_TABSTOP),
            dlg::Control(L"", D::kStartDate, DATETIMEPICK_CLASS, picker, 60, 8, 70, 13),
            dlg::LText(L"终止日", -1, 140, 10, 30, 10),
            dlg::Control(L"", D::kEndDate, DATETIMEPICK_CLASS, picker, 172, 8, 70, 13),
            dlg::AutoRadioButton(L"统计最近", D::kRecentMode, 8, 30, 50, 12),
            dlg::EditText(D::kRecentDays, 60, 28, 40, 13, ES_NUMBER | WS_TABSTOP),
            dlg::LText(L"个交易日的数据", -1, 104, 30, 80, 10),
            dlg::AutoCheckBox(L"涨幅", D::kRise, 8, 52, 56, 12, WS_TABSTOP),
            dlg::AutoCheckBox(L"换手率", D::kTurnover, 68, 52, 56, 12),
            dlg::AutoCheckBox(L"跑赢大盘天数", D::kBeatIndex, 128, 52, 64, 12),
            dlg::AutoCheckBox(L"上涨天数", D::kUpDays, 196, 52, 56, 12),
            dlg::LText(L"", D::kStatus, 8, 76, 244, 10),
            dlg::Control(L"", D::kProgress, PROGRESS_CLASS, WS_BORDER, 8, 92, 244, 12),
            dlg::DefPushButton(L"计算", D::kCalculate, 84, 146, 50, 14),
            dlg::PushButton(L"停止", D::kStop, 142, 146, 50, 14),
            dlg::PushButton(L"退出", IDCANCEL, 200, 146, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

// A picker's date; an unset or impossible one is the far end of the calendar.
qen::xdate PickedDate(const CDateTimeCtrl& picker)
{
    SYSTEMTIME t{};
    if (picker.GetTime(&t) != GDT_VALID || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 || t.wDay > 31)
        return qen::xdate(65535, 255, 255);
    return qen::xdate(t.wYear, static_cast<uint8_t>(t.wMonth), static_cast<uint8_t>(t.wDay));
}

}  // namespace

CPhaseStatDlg::CPhaseStatDlg(CWnd* parent)
    : CDialog(kTemplate, parent), m_start(std::make_unique<CDateTimeCtrl>()), m_end(std::make_unique<CDateTimeCtrl>()),
      m_progress(std::make_unique<CProgressCtrl>())
{
    RegisterPhaseStatTemplate();
    MapCommand(kDateMode, &CPhaseStatDlg::OnRangeMode);
    MapCommand(kRecentMode, &CPhaseStatDlg::OnRangeMode);
    MapCommand(kCalculate, &CPhaseStatDlg::OnCalculate);
    MapCommand(kStop, &CPhaseStatDlg::OnStop);
}

// m_task is declared last and therefore destroyed first, while the control objects still exist.
CPhaseStatDlg::~CPhaseStatDlg() { m_task.StopIfRunning(); }

BOOL CPhaseStatDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_start->SubclassDlgItem(kStartDate, this);
    m_end->SubclassDlgItem(kEndDate, this);
    m_progress->SubclassDlgItem(kProgress, this);
    SetDlgItemInt(kRecentDays, m_recentDays, FALSE);
    CheckRadioButton(kDateMode, kRecentMode, m_rangeMode == 1 ? kRecentMode : kDateMode);
    // The ids of two figure boxes, 1132 and 1133, lie between the radio ids 1128 and 1166 that
    // were just passed as a range. Ticking the figures after that call keeps it from clearing
    // them.
    for (size_t i = 0; i < m_figures.size(); ++i) CheckDlgButton(kFigureIds[i], m_figures[i] ? BST_CHECKED : BST_UNCHECKED);
    UpdateControls(m_task.IsRunning());
    return TRUE;
}

void CPhaseStatDlg::ReadFields()
{
    m_recentDays = GetDlgItemInt(kRecentDays, nullptr, FALSE);
    m_rangeMode = IsDlgButtonChecked(kRecentMode) == BST_CHECKED ? 1 : 0;
    for (size_t i = 0; i < m_figures.size(); ++i) m_figures[i] = IsDlgButtonChecked(kFigureIds[i]) == BST_CHECKED;
}

void CPhaseStatDlg::OnRangeMode()
{
    ReadFields();
    UpdateControls(m_task.IsRunning());
}

// The range inputs follow m_rangeMode alone and the buttons follow `running`. That is passed in
// because the worker clears m_running only after its kEnded notice has been handled.
void CPhaseStatDlg::UpdateControls(bool running)
{
    const auto enable = [this](int id, bool on) {
        if (CWnd* item = GetDlgItem(id)) item->EnableWindow(on ? TRUE : FALSE);
    };
    enable(kStartDate, m_rangeMode == 0);
    enable(kEndDate, m_rangeMode == 0);
    enable(kRecentDays, m_rangeMode == 1);
    enable(kCalculate, !running);
    enable(IDCANCEL, !running);
    enable(kStop, running);
    enable(kProgress, running);
}

void CPhaseStatDlg::OfferDownload()
{
    // Whatever the answer, the quotes of the day are offered once and the run goes on over the
    // data at hand: the download window works beside it.
    if (MessageBox(L"本地数据可能不全，需要先下载数据。是否下载？", L"下载数据", MB_OKCANCEL) == IDOK) {
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(WM_COMMAND, kDownloadCommand, reinterpret_cast<LPARAM>(GetSafeHwnd()));
    }
    // Without a connection or a handler the flag stays clear, so the next calculation tries again.
    // Once the window has been opened the offer is not repeated, whatever the user did there.
    if (!m_downloadOffered && m_download && NetApi::IsConnected()) {
        CSymbolManager& lists = boost::serialization::singleton<CSymbolManager>::get_mutable_instance();
        std::vector<symbol_info> symbols, more;
        lists.GetSymbolList(kShanghaiA, symbols);
        lists.GetSymbolList(kShenzhenA, more);
        symbols.insert(symbols.end(), more.begin(), more.end());
        m_download(this, std::move(symbols), {101, 104, 105, 107, 108, 212, 216, 103, 106, 203, 253, 221});
        m_downloadOffered = true;
    }
}

void CPhaseStatDlg::OnCalculate()
{
    ReadFields();
    OfferDownload();
    // The earlier run is stopped before the parameters are replaced, since the worker reads them
    // throughout its run.
    m_task.StopIfRunning();
    PhaseStatParams params;
    // LoadBars and RunSymbol take a recentDays of 1 or more as the last-bars mode and look at the
    // dates otherwise, so just one of the two is filled in.
    if (m_rangeMode == 1) {
        params.recentDays = static_cast<int32_t>(m_recentDays);
    } else {
        params.startDate = PickedDate(*m_start);
        params.endDate = PickedDate(*m_end);
    }
    for (int kind = 0; kind < 4; ++kind)
        if (m_figures[static_cast<size_t>(kind)]) params.statistics.push_back(kind);
    params.blockIds = {kShanghaiA, kShenzhenA};
    m_progress->SetRange(0, 100);
    m_task.SetParams(params);
    m_task.SetNotifyWindow(GetSafeHwnd());
    m_task.StartIfIdle();
}

void CPhaseStatDlg::OnStop() { m_task.StopIfRunning(); }

void CPhaseStatDlg::OnCancel()
{
    // Esc and the close box reach OnCancel as well, so disabling the exit button alone would not
    // keep the dialog open.
    if (m_task.IsRunning()) {
        MessageBox(L"计算中, 不能退出！");
        return;
    }
    CDialog::OnCancel();
}

LRESULT CPhaseStatDlg::OnTaskNotify(WPARAM code, const PhaseStatNotice* notice)
{
    // The notice lives on the sender's stack and is valid only during this call, so its contents
    // are used at once and the pointer must not be kept.
    switch (code) {
    case CPhaseStatTask::kStarted: UpdateControls(true); break;
    case CPhaseStatTask::kEnded: UpdateControls(false); break;
    case CPhaseStatTask::kText:
        if (notice) SetDlgItemText(kStatus, XStr::ASC2UNC(notice->text));
        break;
    case CPhaseStatTask::kProgress:
        if (notice) m_progress->SetPos(notice->value);
        break;
    default: break;
    }
    return 0;
}

LRESULT CPhaseStatDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    // The message id is handed out by RegisterWindowMessage at run time, so it is compared here
    // and cannot be a case label; wp carries the code and lp the notice.
    if (message == CPhaseStatTask::NotifyMessage()) return OnTaskNotify(wp, reinterpret_cast<const PhaseStatNotice*>(lp));
    return CDialog::WindowProc(message, wp, lp);
}
