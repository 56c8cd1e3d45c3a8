// The block dialogs in the running program, after an online login as scripts/run does it: block
// arithmetic from the frame's menu command, the user block manager through the report's
// custom-block menu and the block choice of a view's "添加到自定义板块". Each window is saved as a
// picture (into $QEN_SCREENSHOT_DIR when set, to be looked at).
#include "app/blocks/dialogs/block_operation_dlg.h"
#include "app/blocks/dialogs/self_block_manager_dlg.h"
#include "app/blocks/dialogs/self_select_symbol_dlg.h"
#include "app/lists/reports/quote_tabbed_view.h"
#include "app/pages/page_frame.h"
#include "base/common/xstr.h"
#include "tests/app/shell/frame/frame_world.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <cstdlib>
#include <list>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

using BlockDialogsInProgram = online_frame_world;

TEST_F(BlockDialogsInProgram, ArithmeticManagerAndChoiceOpenFromTheProgram)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    Pump(500);
    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    const auto shot = [&](const char* name) { return dir ? std::string(dir) + "/" + name : tree / name; };

    // Each dialog shows, is saved as a picture and is closed.
    std::vector<std::wstring> captions;
    OnModalLoop([&](CWnd* dialog) {
        CString caption;
        dialog->GetWindowText(caption);
        captions.push_back(caption.GetString());
        std::string name = "70-dialog.png";
        if (dynamic_cast<CBlockOperationDlg*>(dialog)) name = "70-block-arithmetic.png";
        else if (dynamic_cast<CSelfSelectSymbolDlg*>(dialog)) name = "70-user-block-manager.png";
        else if (dynamic_cast<CSelfBlockManagerDlg*>(dialog)) name = "70-block-choice.png";
        Pump(200);
        EXPECT_TRUE(SaveScreenshot(dialog, shot(name.c_str()))) << name;
        dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    main->SendMessage(WM_COMMAND, 1024, 0);
    std::list<CWnd*> views;
    main->GetPageFrame()->GetViews(views);
    auto* report = views.empty() ? nullptr : dynamic_cast<CQuoteTabbedView*>(views.front());
    ASSERT_NE(report, nullptr) << "the start page shows the market report";
    // The report's "自定▼" menu, answered with its manager entry.
    int custom = -1;
    for (size_t i = 0; i < report->GetTabs().size(); ++i)
        if (report->GetTabs()[i].caption == XStr::UNC2ASC(L"自定▼")) custom = static_cast<int>(i);
    ASSERT_GE(custom, 0);
    AnswerPopupMenus([](HMENU, UINT, POINT) { return static_cast<UINT>(CQuoteTabbedView::kBlockManagerCmd); });
    tagTPPOPUPNOTIFY note{};
    note.hdr = NMHDR{report->GetStrip().m_hWnd, CQuoteTabbedView::kStripId, TPN_POPUP};
    note.nIndex = custom;
    report->SendMessage(WM_NOTIFY, CQuoteTabbedView::kStripId, reinterpret_cast<LPARAM>(&note));
    AnswerPopupMenus({});
    report->OnCommand(4206);
    OnModalLoop({});
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"板块运算", L"自定义板块管理", L"添加到自定义板块"}));
}

}  // namespace
