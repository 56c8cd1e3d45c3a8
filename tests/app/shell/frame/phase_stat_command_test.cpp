// The main frame's "阶段统计" (1134) opens the phase statistics dialog modally; its exit closes it.
#include "app/backtest/phase_stat/phase_stat_dlg.h"
#include "tests/app/shell/frame/frame_world.h"

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

class PhaseStatCommand : public frame_world {
protected:
    void SetUp() override
    {
        frame_world::SetUp();
        write_tree_file(XPath::GetPagesPath() + "/pages.xml",
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PAGES>\n"
                        "<PAGE Name=\"分类报价\" FilePath=\"q.xml\" IsSys=\"1\" Cmd=\"4401\"/>\n</PAGES>\n");
        write_plain_layouts({"q.xml"});
        // Cancelling from inside the modal loop ends the dialog; without it the command would wait
        // for a user. Other modal windows are left alone and not recorded.
        OnModalLoop([this](CWnd* wnd) {
            if (auto* dialog = dynamic_cast<CPhaseStatDlg*>(wnd)) {
                CString caption;
                dialog->GetWindowText(caption);
                captions.push_back(caption.GetString());
                dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
            }
        });
        frame = open_main_frame();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        // The handler holds this fixture, so it is removed before the fixture goes.
        OnModalLoop({});
        frame_world::TearDown();
    }

    CMainFrame* frame = nullptr;
    std::vector<std::wstring> captions;
};

TEST_F(PhaseStatCommand, TheCommandOpensThePhaseStatisticsDialog)
{
    // SendMessage returns only once the command is handled, the modal dialog included, so the
    // captions are complete for the check; a dialog opened twice would fail it too.
    frame->SendMessage(WM_COMMAND, 1134, 0);
    EXPECT_EQ(captions, std::vector<std::wstring>{L"阶段统计"});
}

}  // namespace
