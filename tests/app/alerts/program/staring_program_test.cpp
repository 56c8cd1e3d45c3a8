// The signal monitor and the signal screening in the running program, as scripts/run starts it:
// after the login, on the page 技术分析, the quick bar's "盯盘" (1109) shows the monitor with the
// server's signals of the day, its overview counts them and its settings show the range tree;
// the menu's "盯盘筛选" (1124) opens the screening dialog, where a group with a condition and
// the range 沪深A股 are still there when it opens again. The windows are saved as pictures
// (into $QEN_SCREENSHOT_DIR when set).
#include "app/alerts/staring_con_dlg.h"
#include "app/alerts/staring_group_dlg.h"
#include "app/alerts/staring_overview_dlg.h"
#include "app/alerts/staring_plate_dlg.h"
#include "app/alerts/staring_plate_ids.h"
#include "app/alerts/staring_sel_filter_dlg.h"
#include "app/alerts/staring_set_dlg.h"
#include "app/pages/controls/muti_tree_ctrl.h"
#include "platform/winui/stdctrls.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <cstdlib>

using namespace qen::winui::testing;

namespace {

const std::string kShenzhenShanghaiA = "\xBB\xA6\xC9\xEE\x41\xB9\xC9";  // 沪深A股

class StaringProgram : public frame_test::online_frame_world {
protected:
    std::string Picture(const std::string& name) const
    {
        const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
        return dir ? std::string(dir) + "/" + name : tree / name;
    }

    static void Press(CWnd* dialog, int id)
    {
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dialog->GetDlgItem(id)->GetSafeHwnd()));
    }

    static int RangeNode(const CStaringSelFilterDlg& dialog, const std::string& text)
    {
        const auto& nodes = dialog.GetRangeTree().Nodes();
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].text == text) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(StaringProgram, TheMonitorShowsTheDaysSignalsAndTheScreeningKeepsItsGroupsAndRange)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    main->SendMessage(WM_COMMAND, 4403, 0);
    Pump();

    main->SendMessage(WM_COMMAND, staring_ids::kOpenMonitorCommand, 0);
    CStaringPlateDlg* plate = main->GetStaringPlateWindow();
    ASSERT_NE(plate, nullptr);
    plate->SelectTab(CStaringPlateDlg::kAllTab);
    ASSERT_TRUE(PumpUntil(
        [&] {
            server->push_now();
            return plate->GetShownCount() > 0;
        },
        120000))
        << "the day's signals; held " << plate->GetHeldCount() << ", group " << int(plate->GetGroup());
    EXPECT_TRUE(SaveScreenshot(plate, Picture("66-monitor.png")));

    plate->OnOverview();
    ASSERT_NE(plate->GetOverview(), nullptr);
    Pump(500);  // the overview rebuilds 200 ms after it opens
    EXPECT_TRUE(SaveScreenshot(plate->GetOverview(), Picture("66-overview.png")));
    plate->GetOverview()->ShowWindow(SW_HIDE);

    int treeItems = 0;
    OnModalLoop([&](CWnd* dialog) {
        if (auto* settings = dynamic_cast<CStaringPlateSetDlg*>(dialog)) {
            treeItems = static_cast<int>(settings->GetRangeTree().Nodes().size());
            SaveScreenshot(settings, Picture("66-monitor-settings.png"));
        }
        dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    Press(plate, staring_ids::kSettings);
    EXPECT_GT(treeItems, 10) << "the settings show the range tree";

    // The first opening: a group, a condition and 沪深A股; the second reads them back.
    std::vector<std::wstring> groups, conditions;
    UINT rangeCheck = 0;
    int openings = 0;
    OnModalLoop([&](CWnd* dialog) {
        if (auto* name = dynamic_cast<CStaringGroupDlg*>(dialog)) {
            name->GetDlgItem(CStaringGroupDlg::kEdit)->SetWindowText(L"趋势");
            name->SendMessage(WM_COMMAND, IDOK, 0);
            return;
        }
        if (dynamic_cast<CStaringConDlg*>(dialog)) {
            dialog->SendMessage(WM_COMMAND, IDOK, 0);
            return;
        }
        auto* screening = dynamic_cast<CStaringSelFilterDlg*>(dialog);
        if (!screening) {
            dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
            return;
        }
        const int node = RangeNode(*screening, kShenzhenShanghaiA);
        if (++openings == 1) {
            Press(screening, CStaringSelFilterDlg::kNewGroup);
            Press(screening, CStaringSelFilterDlg::kAddCondition);
            if (node >= 0) {
                screening->GetTree().SelectItem(screening->TreeItemOf(node));
                screening->GetTree().SendMessage(WM_KEYDOWN, VK_SPACE, 0);
            }
            Press(screening, CStaringSelFilterDlg::kScreen);
            Pump(100);
            SaveScreenshot(screening, Picture("66-screening.png"));
        } else {
            for (int row = 0; row < screening->GetGroupList().GetCount(); ++row) {
                CString text;
                screening->GetGroupList().GetText(row, text);
                groups.push_back(text.GetString());
            }
            for (int row = 0; row < screening->GetConditionList().GetCount(); ++row) {
                CString text;
                screening->GetConditionList().GetText(row, text);
                conditions.push_back(text.GetString());
            }
            if (node >= 0) rangeCheck = screening->GetTree().GetCheckState(screening->TreeItemOf(node));
        }
        Press(screening, IDCANCEL);
    });
    main->SendMessage(WM_COMMAND, 1124, 0);
    main->SendMessage(WM_COMMAND, 1124, 0);
    OnModalLoop({});
    EXPECT_EQ(openings, 2);
    EXPECT_EQ(groups, (std::vector<std::wstring>{L"趋势"}));
    EXPECT_EQ(conditions.size(), 1u);
    EXPECT_EQ(rangeCheck, CMutiTreeCtrl::kChecked);
    // "筛选" runs the screening: its outcome is the one message expected.
    const auto screening_outcome = [](const std::wstring& text) {
        return text.rfind(L"共选出", 0) == 0 || text.rfind(L"没有选出", 0) == 0 || text == L"请求盯盘快照数据失败！";
    };
    for (const MessageBoxCall& box : boxes)
        if (!screening_outcome(box.text))
            ADD_FAILURE() << "message: " << XStr::GBK2UTF8(XStr::UNC2ASC(box.text.c_str()));
}

}  // namespace
