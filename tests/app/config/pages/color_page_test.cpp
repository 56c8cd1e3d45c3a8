/*
 * Checks the colour page inside a real property sheet: picking a slot, editing its colour,
 * switching schemes and resetting. The page works on a scheme of its own, apart from the shared
 * ColorScheme that the program draws with. An edit goes to the user's file at once, while the
 * shared scheme changes on OK, which also posts a refresh to the frame. The fixture prepares the
 * scheme files and answers the colour dialog, so no test waits for input.
 */
#include "app/config/color_scheme.h"
#include "app/config/config.h"
#include "app/config/pages/page_color_set.h"
#include "platform/winui/commctrl.h"
#include "tests/app/config/pages/settings_world.h"

using namespace settings_test;
using namespace qen::winui::testing;

namespace {

constexpr unsigned kFirstSlot = 1;  // the first row of the page: the view background

class ColorPage : public settings_world {
protected:
    void SetUp() override
    {
        settings_world::SetUp();
        // Two shipped schemes: the black one of the installation and a white one.
        std::string sys = ::read_file(XPath::GetSysPath(0) + "/SysConfig.xml");
        const std::string item = "<Item id=\"Black\" name=\"黑色风格\"/>";
        // White is put right behind Black, which gives the combo box index 0 for Black and 1 for
        // White. The searched entry must match the file exactly, since replace throws when find
        // has no result.
        sys.replace(sys.find(item), item.size(), item + "<Item id=\"White\" name=\"白色风格\"/>");
        write_sys("SysConfig.xml", sys);
        write_tree_file(XPath::GetSysPath(0) + "/ColorScheme.White.xml",
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG><COLORS>"
                        "<ViewBackground COLOR=\"#FFFFFF\"/></COLORS></CONFIG>\n");
        single<ColorScheme>().SetScheme("Black");
        // Remembered before a test edits anything, as the value that Cancel and reset have to lead
        // back to.
        shipped_background = single<ColorScheme>().GetColor(kFirstSlot);
        // Stands in for the user in the colour dialog: returning true confirms the choice. The
        // counter shows whether the page opened a dialog at all.
        AnswerColorDialogs([this](COLORREF& color) {
            ++color_dialogs;
            color = chosen;
            return true;
        });
    }

    static void select_row(CPageColorSet* page, int row)
    {
        auto* list = static_cast<CListCtrl*>(page->GetDlgItem(1158));
        // Setting the state makes the list notify the page as a click would, and the page learns
        // the current slot from that.
        list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    static int combo_selection(CPageColorSet* page)
    {
        return static_cast<int>(page->GetDlgItem(1192)->SendMessage(CB_GETCURSEL));
    }

    COLORREF shipped_background = 0;
    COLORREF chosen = RGB(1, 2, 3);
    int color_dialogs = 0;
};

TEST_F(ColorPage, WithoutASelectedSlotTheButtonDoesNothingAndTheSwatchStaysGrey)
{
    CPageColorSet page(&frame);
    CPropertySheet sheet(L"选项", &frame);
    sheet.AddPage(&page);
    run_sheet(sheet, 0, [&](CPropertySheet& s) {
        EXPECT_EQ(page.GetDlgItem(1158)->SendMessage(LVM_GETITEMCOUNT), 62);
        press(&page, 1107);
        EXPECT_EQ(color_dialogs, 0);
        EXPECT_EQ(page.GetSwatchColor(), RGB(0xC0, 0xC0, 0xC0));
        // Outstanding paint messages must be handled first, otherwise the pixel read below could
        // date from before the swatch was drawn.
        Pump();
        CRect swatch;
        page.GetDlgItem(1212)->GetClientRect(&swatch);
        EXPECT_EQ(BackingPixel(page.GetDlgItem(1212), swatch.Width() / 2, swatch.Height() / 2), RGB(0xC0, 0xC0, 0xC0));

        select_row(&page, 0);
        EXPECT_EQ(page.GetSwatchColor(), shipped_background);
        s.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
}

TEST_F(ColorPage, AnEditedColourIsSavedAtOnceButCancelLeavesTheProgramsColours)
{
    CPageColorSet page(&frame);
    CPropertySheet sheet(L"选项", &frame);
    sheet.AddPage(&page);
    run_sheet(sheet, 0, [&](CPropertySheet& s) {
        select_row(&page, 0);
        press(&page, 1107);
        EXPECT_EQ(color_dialogs, 1);
        EXPECT_EQ(page.GetSwatchColor(), chosen);
        // A second object loads the scheme from disk, so the edit must have been saved while the
        // sheet was still open.
        ColorScheme saved;
        saved.SetScheme("Black");
        EXPECT_EQ(saved.GetColor(kFirstSlot), chosen) << "the user file holds the colour already";
        s.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(single<ColorScheme>().GetColor(kFirstSlot), shipped_background);
    // Without a posted message no frame is told to redraw, which fits the unchanged shared
    // colours.
    EXPECT_TRUE(take_posted().empty());
}

TEST_F(ColorPage, OkMakesTheChosenSchemeCurrentRefreshesEveryFrameAndSavesTheInterfaceFile)
{
    CPageColorSet page(&frame);
    CPropertySheet sheet(L"选项", &frame);
    sheet.AddPage(&page);
    EXPECT_EQ(run_sheet(sheet, 0, [&](CPropertySheet& s) {
        EXPECT_EQ(combo_selection(&page), 0);
        page.GetDlgItem(1192)->SendMessage(CB_SETCURSEL, 1);
        // CB_SETCURSEL does not send CBN_SELCHANGE, so the test sends it by hand; without it the
        // page would not notice the new selection.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(1192, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(page.GetDlgItem(1192)->GetSafeHwnd()));
        EXPECT_EQ(single<ColorScheme>().GetName(), "Black") << "not before OK";
        s.SendMessage(WM_COMMAND, IDOK, 0);
    }), IDOK);
    EXPECT_EQ(single<ColorScheme>().GetName(), "White");
    EXPECT_EQ(single<ColorScheme>().GetColor(kFirstSlot), RGB(255, 255, 255));
    const std::vector<Posted> posted = take_posted();
    // The test has one frame, so one message is expected, and the shared scheme is already the new
    // one when it is looked at.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, 23);
    CInterfaceConfig reread;
    reread.Load();
    EXPECT_EQ(reread.ColorScheme, "White");
}

TEST_F(ColorPage, ResetThenOkShowsTheShippedColours)
{
    ColorScheme edited;
    edited.SetScheme("Black");
    edited.SetColor(kFirstSlot, RGB(9, 9, 9));
    edited.Save("Black");
    // Setting the same scheme again reads the edited file into the shared object. The check that
    // follows makes sure the edit is in force, otherwise the reset would have nothing to undo.
    single<ColorScheme>().SetScheme("Black");
    ASSERT_EQ(single<ColorScheme>().GetColor(kFirstSlot), RGB(9, 9, 9));

    CPageColorSet page(&frame);
    CPropertySheet sheet(L"选项", &frame);
    sheet.AddPage(&page);
    run_sheet(sheet, 0, [&](CPropertySheet& s) {
        press(&page, 1108);
        s.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(single<ColorScheme>().GetColor(kFirstSlot), shipped_background);
    ColorScheme reread;
    reread.SetScheme("Black");
    // OK after a reset must write the file too; if just the shared object changed, the edited
    // colour would return at the next load.
    EXPECT_EQ(reread.GetColor(kFirstSlot), shipped_background) << "the user file holds the shipped colours";
    EXPECT_EQ(take_posted().size(), 1u);
}

TEST_F(ColorPage, ASchemeTheListLacksShowsTheFirstEntryWhileItIsEdited)
{
    write_tree_file(XPath::GetSysPath(0) + "/ColorScheme.Grey.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG><COLORS>"
                    "<ViewBackground COLOR=\"#808080\"/></COLORS></CONFIG>\n");
    // Grey has a colour file but no entry in SysConfig.xml, so it can be loaded although the combo
    // box cannot offer it.
    single<ColorScheme>().SetScheme("Grey");
    CPageColorSet page(&frame);
    CPropertySheet sheet(L"选项", &frame);
    sheet.AddPage(&page);
    run_sheet(sheet, 0, [&](CPropertySheet& s) {
        // The selection falls to the first entry, Black, while Grey is being edited. The index
        // alone therefore does not tell which scheme an edit goes to; GetEditedScheme does, and
        // the grey swatch confirms it.
        EXPECT_EQ(combo_selection(&page), 0);
        EXPECT_EQ(page.GetEditedScheme(), "Grey");
        select_row(&page, 0);
        EXPECT_EQ(page.GetSwatchColor(), RGB(0x80, 0x80, 0x80));
        s.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
}

}  // namespace
