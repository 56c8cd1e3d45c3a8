/*
 * Drives the multi-monitor settings page in a modal property sheet over simulated screens and
 * checks what OK leaves in the interface record, the live monitor objects and the saved file. The
 * screens must be installed and the system monitor refreshed before a page is shown, since the
 * page lists what the monitor holds. The helpers then select a screen and a layout through the
 * notifications a user's clicks would send. The last test checks the mapping from layout index to
 * split code without a window.
 */
#include "app/config/config.h"
#include "app/config/pages/page_mult_monitor.h"
#include "tests/app/config/pages/settings_world.h"

#include <filesystem>

using namespace settings_test;
using namespace qen::winui::testing;

namespace {

class MonitorPage : public settings_world {
protected:
    void use_screens(int count)
    {
        std::vector<ScreenSpec> screens;
        for (int i = 0; i < count; ++i) {
            // Screens stand side by side at multiples of 1920. The second is smaller, spanning x
            // from 1920 to 3200, so its size text tells it apart from the others.
            const int left = i * 1920, width = i == 1 ? 1280 : 1920, height = i == 1 ? 1024 : 1080;
            screens.push_back({{left, 0, left + width, height}, {left, 0, left + width, height - 40}});
        }
        SetScreens(screens);
        single<CFrameManager>().GetSysMonitor()->Refresh();
    }
    static void select(CWnd* page, int line)
    {
        CWnd* list = page->GetDlgItem(1241);
        // LB_SETCURSEL sent from code raises no LBN_SELCHANGE, so the notification has to be sent
        // by hand for the page to notice the new line.
        list->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(line));
        page->SendMessage(WM_COMMAND, MAKEWPARAM(1241, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
    }
    static void choose_layout(CWnd* page, int id)
    {
        // This clears the other radio buttons of the group; choose alone sets just the one it is
        // given.
        page->CheckRadioButton(1237, 1240, id);
        choose(page, id);
    }
};

TEST_F(MonitorPage, EachSecondaryScreenKeepsItsLayoutInTheRecordAndItsMonitor)
{
    use_screens(4);
    CInterfaceConfig& ui = single<CConfig>().GetInterfaceConfig();
    ui.MultiMonitorTypes.clear();
    CPageMultMonitor page;
    CPropertySheet sheet(L"设置");
    sheet.AddPage(&page);
    run_sheet(sheet, 0, [&](CPropertySheet& s) {
        CWnd* list = page.GetDlgItem(1241);
        ASSERT_EQ(list->SendMessage(LB_GETCOUNT), 3);
        CString line;
        static_cast<CListBox*>(list)->GetText(2, line);
        EXPECT_EQ(std::wstring(line.GetString()), L"副屏 3");
        EXPECT_EQ(text_of(&page, 1242), L"1280*1024");

        select(&page, 2);
        EXPECT_EQ(text_of(&page, 1242), L"1920*1080");
        choose_layout(&page, 1240);  // 两行两列 for screen 3
        select(&page, 0);
        choose_layout(&page, 1238);  // 一行两列 for screen 1
        s.SendMessage(WM_COMMAND, IDOK, 0);
    });
    // The stored index is the radio id minus 1237, so 1238 gives 1 and 1240 gives 3. The middle
    // screen was never touched and gets 0, although the list started empty.
    EXPECT_EQ(ui.MultiMonitorTypes, (std::vector<int32_t>{1, 0, 3}));
    SYSMonitor* monitors = single<CFrameManager>().GetSysMonitor();
    EXPECT_EQ(monitors->GetMonitor(1)->splitType, 12);
    EXPECT_EQ(monitors->GetMonitor(2)->splitType, 0);
    EXPECT_EQ(monitors->GetMonitor(3)->splitType, 22);
    CInterfaceConfig reread;
    reread.Load();
    EXPECT_EQ(reread.MultiMonitorTypes, (std::vector<int32_t>{1, 0, 3}));

    // Shown again, a screen shows its stored layout.
    CPageMultMonitor again;
    CPropertySheet second(L"设置");
    second.AddPage(&again);
    run_sheet(second, 0, [&](CPropertySheet& s) {
        select(&again, 2);
        EXPECT_EQ(again.GetCheckedRadioButton(1237, 1240), 1240);
        s.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
}

TEST_F(MonitorPage, WithOneScreenThePageDoesNothing)
{
    use_screens(1);
    // With the file removed first, its absence after OK proves that nothing was saved.
    std::filesystem::remove(user_file("Interface.xml"));
    CPageMultMonitor page;
    CPropertySheet sheet(L"设置");
    sheet.AddPage(&page);
    run_sheet(sheet, 0, [&](CPropertySheet& s) {
        EXPECT_EQ(page.GetDlgItem(1241)->SendMessage(LB_GETCOUNT), 0);
        s.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_FALSE(std::filesystem::exists(user_file("Interface.xml")));
}

TEST(MonitorSplitCode, LayoutIndexesMapToSplitCodes)
{
    // Indexes outside 0 to 3 fall back to 0, here tried with 4 and -1.
    const int codes[][2] = {{0, 0}, {1, 12}, {2, 21}, {3, 22}, {4, 0}, {-1, 0}};
    for (const auto& c : codes) EXPECT_EQ(CPageMultMonitor::SplitCode(c[0]), c[1]) << c[0];
}

}  // namespace
