#include "app/config/config.h"
#include "app/config/pages/options_pages.h"
#include "app/config/pages/trade_program.h"
#include "base/common/xstr.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/commonctrls.h"
#include "tests/app/config/pages/settings_world.h"

#include <filesystem>

using namespace settings_test;
using namespace qen::winui::testing;

namespace {

class OptionPages : public settings_world {
protected:
    // Moves a slider one step to the right, as the arrow key does, and tells the page.
    static void step_slider(CWnd* page, int id)
    {
        auto* slider = static_cast<CSliderCtrl*>(page->GetDlgItem(id));
        // SetPos moves the thumb without notifying the parent, so the scroll message below is what
        // makes the page read the new position.
        slider->SetPos(slider->GetPos() + 1);
        page->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(slider->GetSafeHwnd()));
    }
    static int slider_pos(CWnd* page, int id) { return static_cast<CSliderCtrl*>(page->GetDlgItem(id))->GetPos(); }
};

TEST_F(OptionPages, TaSlidersStepByTheirLineSizeAndAValueOffTheStepsStaysUntilMoved)
{
    CTAConfig& ta = single<CConfig>().GetTAConfig();
    // 245 lies between two steps of 10: the slider stands at 24 while the text keeps 245. The
    // read-ahead value 0 lies below the slider's first position 1, and the gap of 3 maps directly
    // to position 3.
    ta.ShowKNum = 245;
    ta.ExdataNum = 0;
    ta.ShowGap = 3;
    CPageTA page(&frame);
    CPropertySheet sheet(L"选项", &frame);
    sheet.AddPage(&page);

    // OK without a change saves nothing.
    std::filesystem::remove(user_file("TA.xml"));
    run_sheet(sheet, 0, [&](CPropertySheet& s) {
        EXPECT_EQ(slider_pos(&page, 1147), 24);
        EXPECT_EQ(slider_pos(&page, 1151), 1);
        EXPECT_EQ(slider_pos(&page, 1148), 3);
        EXPECT_EQ(text_of(&page, 1149), L"245");
        EXPECT_EQ(text_of(&page, 1150), L"0");
        s.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_FALSE(std::filesystem::exists(user_file("TA.xml")));

    // A new page and sheet start from the record, which still holds 245 after the unchanged OK.
    CPageTA again(&frame);
    CPropertySheet second(L"选项", &frame);
    second.AddPage(&again);
    run_sheet(second, 0, [&](CPropertySheet& s) {
        // One step takes the slider from 24 to 25, and only now does the value snap to the step:
        // 25 * 10 = 250.
        step_slider(&again, 1147);
        EXPECT_EQ(text_of(&again, 1149), L"250");
        s.SendMessage(WM_COMMAND, IDOK, 0);
    });
    CTAConfig saved;
    ASSERT_TRUE(saved.ReadFile(user_file("TA.xml")));
    EXPECT_EQ(saved.ShowKNum, 250);
    // The slider showed 1 for a stored 0, so saving every slider's position would turn this 0 into
    // something else.
    EXPECT_EQ(saved.ExdataNum, 0) << "the read-ahead slider was not moved";
    EXPECT_EQ(saved.ShowGap, 3);
    EXPECT_EQ(ta.ShowKNum, 250);
}

TEST_F(OptionPages, TheIntradayPageSavesAndAsksTheFramesToRefresh)
{
    CMinConfig& min = single<CConfig>().GetMinConfig();
    min.PriceFillMode = 1;
    min.ColorVolume = 0;
    CPageMin page(&frame);
    CPropertySheet sheet(L"选项", &frame);
    sheet.AddPage(&page);
    run_sheet(sheet, 0, [&](CPropertySheet& s) {
        EXPECT_EQ(page.IsDlgButtonChecked(1132), static_cast<UINT>(BST_CHECKED));
        // Button 1133 drives ColorVolume, which starts at 0 so that the 1 found after OK can only
        // come from this click.
        choose(&page, 1133);
        s.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(min.ColorVolume, 1);
    CMinConfig reread;
    reread.Load();
    EXPECT_EQ(reread.ColorVolume, 1);
    // Taking the messages also removes them from the frame's queue, so they are kept in a local
    // for both checks.
    const std::vector<Posted> posted = take_posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, 23);
}

TEST_F(OptionPages, TheMultiWindowPagePostsItsThreeLayoutsOnlyWhenOneChanged)
{
    CInterfaceConfig& ui = single<CConfig>().GetInterfaceConfig();
    ui.MultiSymbolNum = 2;
    ui.MultiCycleNum = 1;
    ui.MinMultiSymbolNum = 2;
    std::filesystem::remove(user_file("Interface.xml"));
    {
        CPageInterface page(&frame);
        CPropertySheet sheet(L"选项", &frame);
        sheet.AddPage(&page);
        run_sheet(sheet, 0, [&](CPropertySheet& s) {
            EXPECT_EQ(text_of(&page, 1187), L"12图（3行4列）");
            EXPECT_EQ(text_of(&page, 1191), L"9图（3行3列）");
            // The radio id is the group's first id plus the stored index: 1184 + 2 = 1186.
            EXPECT_EQ(page.GetCheckedRadioButton(1184, 1188), 1186);
            s.SendMessage(WM_COMMAND, IDOK, 0);
        });
        // An unchanged OK posts nothing. This also leaves the queue empty, so the three messages
        // counted later belong to the second page.
        EXPECT_TRUE(take_posted().empty());
        EXPECT_FALSE(std::filesystem::exists(user_file("Interface.xml")));
    }
    CPageInterface page(&frame);
    CPropertySheet sheet(L"选项", &frame);
    sheet.AddPage(&page);
    run_sheet(sheet, 0, [&](CPropertySheet& s) {
        // 1196 is index 4 counted from 1192, the value read back from the file at the end.
        page.CheckRadioButton(1192, 1196, 1196);
        choose(&page, 1196);
        s.SendMessage(WM_COMMAND, IDOK, 0);
    });
    const std::vector<Posted> posted = take_posted();
    // One changed setting is enough to post all three layouts, in a fixed order; the text compared
    // is the message's first parameter.
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].first, "6242");
    EXPECT_EQ(posted[1].first, "6514");
    EXPECT_EQ(posted[2].first, "6251");
    for (const Posted& p : posted) EXPECT_EQ(p.code, 1);
    CInterfaceConfig reread;
    reread.Load();
    EXPECT_EQ(reread.MinMultiSymbolNum, 4);
}

TEST_F(OptionPages, TheOtherPageSavesEvenUnchanged)
{
    std::filesystem::remove(user_file("Interface.xml"));
    // The flag is set in memory only and the file is gone, so the value read back below must have
    // been written by OK on the untouched page.
    single<CConfig>().GetInterfaceConfig().AutoLogin = true;
    CPageOther page(&frame);
    CPropertySheet sheet(L"选项", &frame);
    sheet.AddPage(&page);
    run_sheet(sheet, 0, [&](CPropertySheet& s) { s.SendMessage(WM_COMMAND, IDOK, 0); });
    ASSERT_TRUE(std::filesystem::exists(user_file("Interface.xml")));
    CInterfaceConfig reread;
    reread.Load();
    EXPECT_TRUE(reread.AutoLogin);
}

// Starts each test with an empty stored program and with the file dialog and the shell replaced by
// recorders.
class TradeProgram : public settings_world {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: it prepares the world whose configuration is cleared
        // and saved below.
        settings_world::SetUp();
        AnswerFileDialogs([this](FileDialogCall& call) {
            // The call is copied before the answer is filled in, so files holds the request as the
            // page made it. An empty browsed path answers as a cancelled dialog.
            files.push_back(call);
            call.file_name = browsed;
            return !browsed.empty();
        });
        CatchShellCalls([this](const ShellCall& call) { shell.push_back(call); });
        single<CConfig>().GetTradeConfig().Program.clear();
        single<CConfig>().GetTradeConfig().Save();
    }
    std::string stored()
    {
        // A fresh object loaded from disk shows what was really saved, whatever the shared record
        // holds in memory.
        CTradeConfig reread;
        reread.Load();
        return reread.Program;
    }

    // The path mixes ASCII and Chinese characters, so a faulty conversion between the wide control
    // text and the narrow record would show.
    std::wstring browsed = L"/opt/broker/下单.exe";
    std::vector<FileDialogCall> files;
    std::vector<ShellCall> shell;
};

TEST_F(TradeProgram, ThePageBrowsesForAnExecutableAndSavesThePath)
{
    CPageTrade page(&frame);
    CPropertySheet sheet(L"选项", &frame);
    sheet.AddPage(&page);
    run_sheet(sheet, 0, [&](CPropertySheet& s) {
        press(&page, 1107);
        EXPECT_EQ(text_of(&page, 1179), browsed);
        s.SendMessage(WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].open);
    EXPECT_EQ(files[0].default_ext, L"exe");
    EXPECT_EQ(files[0].filter, L"执行程序 (*.exe)|*.exe|所有文件(*.*)|*.*||");
    // The record keeps a narrow string, so the wide path is converted before it is compared.
    EXPECT_EQ(stored(), XStr::UNC2ASC(browsed.c_str()));
}

TEST_F(TradeProgram, TheCommandStartsTheStoredProgramOrAsksForItFirst)
{
    struct Case {
        const char* stored;
        const wchar_t* typed;  // null: the dialog is cancelled
        const char* started;   // null: nothing is started
        bool asks;
    };
    // In the second case nothing is stored, so the dialog opens with an empty edit, /opt/b.exe is
    // typed, and that path is started once. In the last two, OK on an empty edit and Cancel end
    // alike: nothing starts and the record stays empty.
    const Case cases[] = {
        {"/opt/a.exe", nullptr, "/opt/a.exe", false},
        {"", L"/opt/b.exe", "/opt/b.exe", true},
        {"", L"", nullptr, true},  // an empty path leaves the record empty
        {"", nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored + std::string(" / ") + (c.started ? c.started : "-"));
        // Each case must count only its own shell call.
        shell.clear();
        // Memory and file are both set, so a case cannot inherit the path left by the one before
        // it.
        single<CConfig>().GetTradeConfig().Program = c.stored;
        single<CConfig>().GetTradeConfig().Save();
        // The flag is raised only from inside a modal loop; when a program is already stored no
        // dialog opens and it stays false.
        bool asked = false;
        OnModalLoop([&](CWnd* dialog) {
            asked = true;
            EXPECT_EQ(text_of(dialog, 1179), L"");
            if (!c.typed) {
                dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
                return;
            }
            dialog->SetDlgItemText(1179, c.typed);
            dialog->SendMessage(WM_COMMAND, IDOK, 0);
        });
        velmor::RunTradeProgram(&frame);
        // The handler refers to asked and the current case by reference, so it has to be removed
        // before they go out of scope.
        OnModalLoop({});
        EXPECT_EQ(asked, c.asks);
        if (!c.started) {
            EXPECT_TRUE(shell.empty());
            EXPECT_EQ(stored(), "");
            continue;
        }
        ASSERT_EQ(shell.size(), 1u);
        EXPECT_EQ(shell[0].operation, L"open");
        EXPECT_EQ(shell[0].file, XStr::ASC2UNC(c.started).GetString());
        EXPECT_EQ(shell[0].show, SW_SHOWNORMAL);
    }
}

TEST_F(TradeProgram, TheDialogBrowsesAndAnEmptyPathLeavesTheRecord)
{
    single<CConfig>().GetTradeConfig().Program = "/opt/old.exe";
    single<CConfig>().GetTradeConfig().Save();
    OnModalLoop([&](CWnd* dialog) {
        EXPECT_EQ(text_of(dialog, 1179), L"/opt/old.exe");
        // OK on an emptied edit still closes the dialog with IDOK, but the stored path is kept, so
        // the return value alone does not tell whether anything was saved.
        dialog->SetDlgItemText(1179, L"");
        dialog->SendMessage(WM_COMMAND, IDOK, 0);
    });
    CTradeDlg cleared(&frame);
    EXPECT_EQ(cleared.DoModal(), IDOK);
    EXPECT_EQ(stored(), "/opt/old.exe");

    // The second dialog takes its path from the browse button, which puts the recorder's answer in
    // the edit before OK stores it.
    OnModalLoop([&](CWnd* dialog) {
        press(dialog, 1107);
        dialog->SendMessage(WM_COMMAND, IDOK, 0);
    });
    CTradeDlg browsing(&frame);
    EXPECT_EQ(browsing.DoModal(), IDOK);
    OnModalLoop({});
    // One call in total: the first dialog never browsed.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filter, L"执行程序 (*.exe)|*.exe|所有文件(*.*)|*.*||");
    EXPECT_EQ(stored(), XStr::UNC2ASC(browsed.c_str()));
}

}  // namespace
