// CWinApp: the application object, its message loop with idle processing, and the start of a
// program (AfxWinMain).
#include "platform/winui/app.h"

#include "platform/winui/application.h"
#include "platform/winui/window_impl.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

using namespace qen::winui;

// Holds the single application object and drives a program from start to exit. AfxWinMain sets up
// the GUI, hands the arguments to the object that the CWinApp constructor registered in the_app,
// then calls InitInstance and, if that succeeds, Run. Run spins the message loop and does idle
// work whenever the event dispatcher is about to block. The constructor also installs the hook
// that shows messages to the main window and the application before normal handling. Commands and
// document requests go on to the templates in m_templates, which the application owns.
IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
CWinApp* the_app = nullptr;
// Set by Run when the loop ends and answered by ExitInstance; it stays 0 when InitInstance fails
// and no loop ran.
int exit_code = 0;

// The main window pre-translates what goes to the windows it does not contain (its pop-ups),
// then the application itself.
bool app_pre_translate(MSG* msg) {
    CWinApp* app = AfxGetApp();
    if (!app) return false;
    CWnd* main = app->m_pMainWnd;
    if (main && IsWindow(main->m_hWnd)) {
        CWnd* target = CWnd::FromHandle(msg->hwnd);
        CWnd* top = target ? target->GetTopLevelParent() : nullptr;
        // Skipped when the message belongs to the main window's own tree. A message whose window
        // has no CWnd gives a null top and so is offered to the main window too.
        if (top != main && main->PreTranslateMessage(msg)) return true;
    }
    // Checked only now because the main window's handler may have destroyed the target; a message
    // without a window also stops here.
    return IsWindow(msg->hwnd) && app->PreTranslateMessage(msg);
}

// Idle time: the bars of every visible frame update their items; a frame lays itself out when
// it asked for it.
void run_idle() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    // OnIdle is called with 0, 1, 2... until it answers FALSE, so an override that never does so
    // would hold up the message loop.
    for (LONG count = 0; app->OnIdle(count); ++count) {
    }
}
}  // namespace

CWinApp::CWinApp(LPCTSTR app_name) {
    the_app = this;
    if (app_name) m_strAppName = app_name;
    // Points into m_strAppName's buffer, so that string must not change while this pointer is in
    // use.
    m_pszAppName = m_strAppName.GetString();
    application_pre_translate() = app_pre_translate;
    MapCommand(ID_FILE_NEW, &CWinApp::OnFileNew);
    MapCommand(ID_FILE_OPEN, &CWinApp::OnFileOpen);
    MapCommand(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup);
    MapCommand(ID_APP_EXIT, &CWinApp::OnAppExit);
}

CWinApp::~CWinApp() {
    for (CDocTemplate* t : m_templates) delete t;
    // Only the registered object clears the pointer and the hook, so that neither outlives it.
    if (the_app == this) {
        the_app = nullptr;
        application_pre_translate() = nullptr;
    }
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return exit_code; }
BOOL CWinApp::PreTranslateMessage(MSG*) { return FALSE; }

int CWinApp::Run() {
    // Ties the idle connection to this call: when context goes out of scope, Qt disconnects the
    // handler.
    QObject context;
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &context, [] { run_idle(); });
    exit_code = RunMessageLoop();
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG count) {
    // The work is done in the first round only: count 0 answers TRUE, count 1 ends the loop in
    // run_idle.
    if (count > 0) return FALSE;
    for (WndImpl* top : top_level_windows()) {
        // Kept in a local because the first message may destroy the window; the handle then tells
        // whether the descendants can still be reached.
        const HWND h = top->hwnd;
        CWnd* w = top->wnd;
        if (!w || !w->IsKindOf(RUNTIME_CLASS(CFrameWnd)) || !IsWindowVisible(h)) continue;
        w->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        if (IsWindow(h)) w->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    }
    return TRUE;
}

BOOL CWinApp::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info) {
    if (CCmdTarget::OnCmdMsg(id, code, extra, handler_info)) return TRUE;
    for (CDocTemplate* t : m_templates)
        if (t->OnCmdMsg(id, code, extra, handler_info)) return TRUE;
    return FALSE;
}

void CWinApp::AddDocTemplate(CDocTemplate* tmpl) {
    if (tmpl) m_templates.push_back(tmpl);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    // A position is the template's index plus one, so that null can mean the end. With two
    // templates the walk goes 1, 2, null.
    return m_templates.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
    const auto i = reinterpret_cast<uintptr_t>(pos);
    if (i == 0 || i > m_templates.size()) {
        pos = nullptr;
        return nullptr;
    }
    // Moves on before answering: with two templates, position 1 returns m_templates[0] and leaves
    // 2, and position 2 returns m_templates[1] and leaves null.
    pos = i < m_templates.size() ? reinterpret_cast<POSITION>(i + 1) : nullptr;
    return m_templates[i - 1];
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR path) {
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(path);
}

void CWinApp::CloseAllDocuments(BOOL end_session) {
    for (CDocTemplate* t : m_templates) t->CloseAllDocuments(end_session);
}

BOOL CWinApp::SaveAllModified() {
    for (CDocTemplate* t : m_templates)
        for (POSITION pos = t->GetFirstDocPosition(); pos;)
            if (CDocument* d = t->GetNextDoc(pos); d && !d->SaveModified()) return FALSE;
    return TRUE;
}

void CWinApp::OnFileNew() {
    if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnAppExit() {
    // Sent as a close request rather than a destroy, so the main window's own WM_CLOSE handling
    // decides.
    if (m_pMainWnd && IsWindow(m_pMainWnd->m_hWnd)) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CCommandLineInfo::ParseParam(const wchar_t* param, BOOL flag, BOOL) {
    // The program's options are its own; a plain argument names a file to open.
    if (flag || !param) return;
    // Only the first plain argument counts; later ones leave the file name and the command as they
    // are.
    if (m_strFileName.IsEmpty()) {
        m_strFileName = param;
        m_nShellCommand = FileOpen;
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    for (size_t i = 0; i < m_arguments.size(); ++i) {
        const std::wstring& a = m_arguments[i];
        const bool flag = !a.empty() && (a[0] == L'-' || a[0] == L'/');
        // An option loses its leading character: "-x" arrives as "x" with flag set.
        info.ParseParam(flag ? a.c_str() + 1 : a.c_str(), flag, i + 1 == m_arguments.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    switch (info.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            OnFileNew();
            // A new document counts as a success if a main window exists afterwards.
            return m_pMainWnd != nullptr;
        case CCommandLineInfo::FileOpen: return OpenDocumentFile(info.m_strFileName) != nullptr;
        default: return TRUE;
    }
}

CWinApp* AfxGetApp() { return the_app; }
CWnd* AfxGetMainWnd() { return the_app ? the_app->m_pMainWnd : nullptr; }
LPCTSTR AfxGetAppName() { return the_app && the_app->m_pszAppName ? the_app->m_pszAppName : L""; }

int AfxWinMain(int argc, char** argv) {
    InitializeGui(argc, argv);
    CWinApp* app = AfxGetApp();
    // The program must have constructed its CWinApp before this call.
    if (!app) return -1;
    for (int i = 1; i < argc; ++i) app->m_arguments.push_back(QString::fromLocal8Bit(argv[i]).toStdWString());
    if (!app->m_pszAppName || !*app->m_pszAppName) {
        // Without a name of its own the application is called after its program file.
        static CString name;
        std::wstring program = argc > 0 ? QString::fromLocal8Bit(argv[0]).toStdWString() : std::wstring(L"app");
        program = program.substr(program.find_last_of(L'/') + 1);
        // "/opt/demo/viewer.bin" gives "viewer"; without a slash or a dot the search finds nothing
        // and the whole name is kept.
        name = program.substr(0, program.find_last_of(L'.'));
        app->m_pszAppName = name.GetString();
    }
    if (!app->InitInstance()) {
        // InitInstance may have created the main window before it failed.
        if (app->m_pMainWnd && IsWindow(app->m_pMainWnd->m_hWnd)) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
