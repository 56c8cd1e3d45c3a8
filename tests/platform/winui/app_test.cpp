#include "frame_sample.h"
#include "gui_fixture.h"

using namespace qen::winui::testing;
using namespace frame_sample;

namespace {
class QuoteDocument : public CDocument {
    DECLARE_DYNCREATE(QuoteDocument)
};
IMPLEMENT_DYNCREATE(QuoteDocument, CDocument)

class TerminalApp : public CWinApp {
public:
    TerminalApp() : CWinApp(L"行情终端") {}
    bool exited = false;

    BOOL InitInstance() override {
        RegisterResources();
        AddDocTemplate(new CSingleDocTemplate(kFrameResource, RUNTIME_CLASS(QuoteDocument), RUNTIME_CLASS(SampleFrame),
                                              RUNTIME_CLASS(ChartView)));
        CCommandLineInfo info;
        ParseCommandLine(info);
        return ProcessShellCommand(info);
    }
    int ExitInstance() override {
        exited = true;
        return CWinApp::ExitInstance();
    }
};

// The application builds its main frame from its template, updates the frame's bars while the
// loop is idle, and ends its loop when the main frame closes.
TEST_F(GuiTest, TheApplicationRunsItsFrameWithIdleUpdatesUntilTheMainFrameCloses) {
    TerminalApp app;
    ASSERT_EQ(AfxGetApp(), &app);
    ASSERT_TRUE(app.InitInstance());
    auto* frame = dynamic_cast<SampleFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), frame);
    EXPECT_STREQ(AfxGetAppName(), L"行情终端");
    CToolBarCtrl& bar = frame->toolbar.GetToolBarCtrl();
    ASSERT_TRUE(bar.IsButtonEnabled(kLocked)) << "nothing has greyed the button yet";

    // A look at the bar once the loop has been idle, then the exit command.
    RecordingWnd probe;
    ASSERT_TRUE(CreateTop(probe, 0, 0, 10, 10));
    bool greyed_while_running = false;
    probe.on = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m != WM_TIMER) return false;
        probe.KillTimer(1);
        greyed_while_running = !bar.IsButtonEnabled(kLocked) && bar.IsButtonChecked(kDayChart);
        frame->PostMessage(WM_COMMAND, ID_APP_EXIT, 0);
        return true;
    };
    probe.SetTimer(1, 50);
    const HWND frame_window = frame->m_hWnd;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(greyed_while_running);
    EXPECT_TRUE(app.exited);
    EXPECT_FALSE(IsWindow(frame_window));
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    probe.DestroyWindow();
}
}  // namespace
