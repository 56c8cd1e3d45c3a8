/*
 * Takes the process through one long start and its end. InitInstance works in a fixed order:
 * installation files, registrations, configuration, instance lock, libraries, services, login,
 * user data, id dictionaries, wizard catalogue, main frame. The stages that can refuse to go on
 * return FALSE, and nothing below them runs. The stages share their results through singletons
 * such as CConfig and CFrameManager. ExitInstance stops the services and carries out a restore
 * that was put off until then. The command handlers only turn menu ids into sub screen numbers or
 * open a dialog.
 */
#include "app/shell/frame/velmor_app.h"

#include "app/account/user_backup.h"
#include "app/backtest/drill/drill_ta_view.h"
#include "app/backtest/review_view/study_review_view.h"
#include "app/chartviews/hot_spot_star_view.h"
#include "app/chartviews/min_view.h"
#include "app/chartviews/mini_min_view.h"
#include "app/chartviews/mini_ta_view.h"
#include "app/chartviews/multi_cycle_ta_view.h"
#include "app/chartviews/multi_symbol_min_view.h"
#include "app/chartviews/multi_symbol_ta_view.h"
#include "app/chartviews/ta_cost_view.h"
#include "app/chartviews/ta_view.h"
#include "app/chartviews/tick_price_view.h"
#include "app/formulas/matrix/dbmatrix/dbmatrix_tabbed_view.h"
#include "app/chartviews/tick_view.h"
#include "app/config/config.h"
#include "app/config/pages/settings_sheets.h"
#include "app/formulas/matrix/matrix_views.h"
#include "app/lists/chrome_browser.h"
#include "app/lists/blocks/block_list_views.h"
#include "app/lists/info/info_views.h"
#include "app/lists/quote/quote_list_views.h"
#include "app/lists/rankings/ranking_views.h"
#include "app/lists/reports/quote_report_views.h"
#include "app/alerts/views/alert_views.h"
#include "app/lists/web/web_views.h"
#include "app/lists/welcome_dlg.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/event_man.h"
#include "app/shell/hot_key.h"
#include "app/shell/frame/combo_shell_hooks_install.h"
#include "app/shell/frame/frame_manager.h"
#include "app/shell/frame/install_files.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/shell_dialogs.h"
#include "app/shell/frame/study_links.h"
#include "app/shell/frame/shipped_bitmaps.h"
#include "app/shell/frame/about_dlg.h"
#include "app/shell/frame/startup_services.h"
#include "app/shell/shell_messages.h"
#include "app/shell/symbol_manager.h"
#include "base/base64.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "dmc/DmcApi.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/dialog.h"
#include "platform/winui/system.h"

#include <boost/serialization/singleton.hpp>

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

}  // namespace

CVelmorApp::CVelmorApp()
{
    // Eight consecutive ids, one for each sub screen from 0 to 7; OnSubScreen and
    // OnUpdateSubScreen both subtract 1114 and must change together with this range.
    MapCommandRange<CVelmorApp>(1114, 1121, &CVelmorApp::OnSubScreen);
    MapCommand<CVelmorApp>(1122, &CVelmorApp::OnAllSubScreens);
    MapCommand<CVelmorApp>(57664, &CVelmorApp::OnAppAbout);
    MapUpdateCommandUIRange<CVelmorApp>(1114, 1121, &CVelmorApp::OnUpdateSubScreen);
    MapUpdateCommandUI<CVelmorApp>(1122, &CVelmorApp::OnUpdateAllSubScreens);
    // Command 1133 is only enabled or disabled here, under the same condition as 1122; this class
    // maps no handler for its click.
    MapUpdateCommandUI<CVelmorApp>(1133, &CVelmorApp::OnUpdateAllSubScreens);
}

std::wstring CVelmorApp::InstanceLockName(const std::string& main_path)
{
    // A backslash has a special meaning in the name of a kernel object, so the folder path cannot
    // be used as it is. Its base64 form has no backslash and still differs from folder to folder.
    std::string encoded;
    qen::base64().encode(main_path.data(), static_cast<int>(main_path.size()), encoded);
    return XStr::ASC2UNC(encoded).GetString() + std::wstring(velmor::kProductTitle);
}

BOOL CVelmorApp::InitInstance()
{
    // The installation files come first: without a writable folder nothing else can run.
    std::string failure;
    if (!velmor::PrepareInstallation(XPath::GetMainPath(), failure)) {
        AfxMessageBox(XStr::ASC2UNC(failure));
        return FALSE;
    }
    velmor::RegisterShippedBitmaps();
    velmor::InstallViewDialogs();
    velmor::InstallStudyLinks();
    velmor::InstallComboShellHooks();
    // The views are registered before ProcessShellCommand creates the main frame; a new view's
    // registration belongs in this block.
    RegisterQuoteListViews();
    RegisterRankingViews();
    RegisterInfoViews();
    RegisterWebViews();
    RegisterAlertViews();
    RegisterBlockListViews();
    RegisterQuoteReportViews();
    RegisterChartViews();
    RegisterDrillViews();
    RegisterStudyReviewViews();
    RegisterMinView();
    RegisterCostView();
    RegisterMiniTAViews();
    RegisterMultiCycleTAView();
    RegisterMultiSymbolTAView();
    RegisterStarViews();
    RegisterMiniMinViews();
    RegisterMultiSymbolMinView();
    RegisterTickViews();
    RegisterTickPriceViews();
    RegisterMatrixViews();
    RegisterDBMatrixViews();
    CConfig& config = single<CConfig>();
    config.Load();

    // CreateMutex returns a valid handle also when the name exists already. Only the last error
    // tells the two cases apart, so no other system call may come between it and the check.
    m_instanceMutex = ::CreateMutex(nullptr, TRUE, InstanceLockName(XPath::GetMainPath()).c_str());
    if (m_instanceMutex && ::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(m_instanceMutex);
        // Null means that the lock is not held: HoldsInstanceLock reports it, and ExitInstance
        // does not close the handle a second time.
        m_instanceMutex = nullptr;
        AfxMessageBox(L"本程序已有一个实例在运行");
        return FALSE;
    }

    // The same setting is passed to the welcome page at the end of the start, so the browser is
    // set up well before it.
    if (config.GetInterfaceConfig().UseChrome) {
        single<ChromeBrowser>().Load();
        single<ChromeBrowser>().Initialize(m_hInstance);
    }
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0xFF};
    ::InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    if (!AfxOleInit()) {
        AfxMessageBox(L"OLE 初始化失败。请确保 OLE 库是正确的版本。");
        return FALSE;
    }
    AfxEnableControlContainer();
    AfxInitRichEdit2();
    SetRegistryKey(L"应用程序向导生成的本地应用程序");
    LoadStdProfileSettings(4);

    velmor::LogFolder() = XPath::CombinePath(XPath::GetMainPath(), "Log") + "/";
    DmcApi::SetLogPath(velmor::LogFolder());
    QuoApi::SetDefaultDstShSzL1(config.GetSysConfig().DefaultShSzL1);
    CEventMan& events = single<CEventMan>();
    // The throttle is chosen before Start, while the event manager is not yet running.
    if (config.GetSysConfig().SlowDownEvent) events.EnableThrottle();
    events.Start();
    velmor::StartTaskProcessor();

    const velmor::LoginOutcome login = velmor::RunLogin(config.GetInterfaceConfig().AutoLogin);
    // Leaving the dialog ends the start whatever the login result says; a cancelled or failed
    // login does the same.
    if (login.dialogResult == IDCANCEL) return FALSE;
    if (login.result == LoginCancelled || login.result == LoginFailed) return FALSE;
    // ShellExecute does not wait for the update program to finish, so returning FALSE lets this
    // process end while the other one starts.
    if (login.result == LoginUpdate) {
        OfferBackup();
        ::ShellExecute(nullptr, L"open", XStr::ASC2UNC(XPath::CombinePath(XPath::GetMainPath(), "Pendrol.exe")), L"Auto",
                       nullptr, SW_SHOWNORMAL);
        return FALSE;
    }

    // BuildAllInSteps below reads the formulas loaded here and asks for the section and block ids,
    // so the user data and both dictionaries must be complete before it.
    velmor::LoadUserData();
    BuildSectionCmdIds();
    BuildBlockCmdIds();
    std::vector<UserCycleSource> cycles;
    velmor::UserCycles(cycles);
    BuildUserCycleCmdIds(cycles);
    // The market's symbols join the wizard in steps once the first page is up (the main frame).
    single<CHotKey>().BuildAllInSteps();

    AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CVelmorDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CVelmorView)));
    CCommandLineInfo command_line;
    ParseCommandLine(command_line);
    // Without a file on the command line this runs the "new file" command, which creates document,
    // frame and view from the template added above. The second test catches the case in which no
    // main window came of it.
    if (!ProcessShellCommand(command_line) || !m_pMainWnd) return FALSE;

    m_appTitle = velmor::kProductTitle;
    m_pszAppName = m_appTitle.GetString();
    m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    m_pMainWnd->UpdateWindow();
    // The first page has asked for its rows: the whole market's sort values may follow them.
    single<CSymbolManager>().ReleaseSortRequests();
    single<CFrameManager>().SetMainFrame(m_pMainWnd);
    // The files read since the start that could not be read whole, named once, now that the
    // user's pages, formulas and drawings have been read too.
    velmor::TellSetAsideFiles();
    if (const std::string welcome = config.GetNetConfig().GetWelcomeUrl(); !welcome.empty()) {
        CWelcomeDlg page(nullptr, config.GetInterfaceConfig().UseChrome);
        page.SetUrl(welcome);
        // DoModal runs its own message loop, so InitInstance returns only after the user has
        // closed the page.
        page.DoModal();
    }
    return TRUE;
}

// The framework calls this also after InitInstance has returned FALSE, for example when OLE could
// not be initialised, and then some of the services below were never started.
int CVelmorApp::ExitInstance()
{
    if (m_instanceMutex) {
        ::CloseHandle(m_instanceMutex);
        m_instanceMutex = nullptr;
    }
    single<ChromeBrowser>().Shutdown();
    velmor::StopComboTask();
    RunPendingRestore();
    NetApi::Stop();
    QuoApi::Uninitialize();
    // The reverse of the start, where the event manager came first and the task processor second.
    velmor::StopTaskProcessor();
    single<CEventMan>().Stop();
    return CWinApp::ExitInstance();
}

void CVelmorApp::OnSubScreen(UINT id)
{
    // Id 1114 gives sub screen 0 and id 1116 gives 2.
    const int n = static_cast<int>(id) - 1114;
    CFrameManager& frames = single<CFrameManager>();
    // Closing comes first, so that a sub screen already open is opened afresh.
    frames.CloseSubScreen(n);
    frames.ShowSubScreen(n);
}

void CVelmorApp::OnAllSubScreens()
{
    CFrameManager& frames = single<CFrameManager>();
    for (int n = 0; n < frames.GetSubScreenCount(); ++n) {
        frames.CloseSubScreen(n);
        frames.ShowSubScreen(n);
    }
}

void CVelmorApp::OnAppAbout()
{
    CAboutDlg about(m_pMainWnd);
    about.DoModal();
}

void CVelmorApp::OnUpdateSubScreen(CCmdUI* ui)
{
    // With two sub screens, 1114 and 1115 are enabled, while 1116 gives 2 < 2 and is greyed.
    ui->Enable(static_cast<int>(ui->m_nID) - 1114 < single<CFrameManager>().GetSubScreenCount());
}

void CVelmorApp::OnUpdateAllSubScreens(CCmdUI* ui) { ui->Enable(single<CFrameManager>().GetSubScreenCount() > 0); }

// A backup chosen for restoring is copied back once no window holds the user files open.
void CVelmorApp::RunPendingRestore()
{
    const std::string name = single<CConfig>().GetInterfaceConfig().PendingRestore;
    if (name.empty()) return;
    // A failure goes only to the program log, since the user interface has ended by now.
    if (!CUserBackup().Restore(XStr::ASC2UNC(name).GetString()))
        velmor::WriteProgramLog("restoring the backup \"" + name + "\" failed; the user files are unchanged");
}

// Before the update program replaces the installation, the user may take a backup.
void CVelmorApp::OfferBackup()
{
    // No owner window is passed: the login outcome is handled before the main frame exists.
    if (single<CConfig>().GetInterfaceConfig().BackupPrompt) velmor::ShowBackupDialog(nullptr);
}
