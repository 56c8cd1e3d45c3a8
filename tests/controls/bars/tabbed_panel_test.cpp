/*
 * Drives a strip of tab buttons inside a parent window and checks its layout, its selection and
 * the notices the parent hears. Tests that judge notices usually clear parent.notes after the
 * set-up, act once, and compare the recorded codes, indices and ids. Blank captions and fixed pads
 * make widths predictable, so scroll positions can be worked out by hand. Ticks are sent as
 * WM_TIMER messages and the test reads the period that was set, so nothing waits for real time.
 * Two tests also set parent.on_notify, to answer or change the strip in the middle of a notice.
 */
#include "tabbed_panel_probe.h"

#include "platform/winui/testing_timers.h"

#include <cstring>

using namespace qen::winui::testing;

namespace {
// Buttons with empty captions are exactly as wide as the two text pads.
void AddBlankButtons(ProbePanel& panel, int count, UINT first_id = 1) {
    // Ids run on from first_id, so button i carries first_id + i. The -1 gives the button no
    // image, which would add to its width.
    for (int i = 0; i < count; ++i) panel.AddButton(first_id + static_cast<UINT>(i), L"", -1);
}

// The limit counts UTF-16 units, not characters. 40 letters are cut to 32, while 31 letters and a
// surrogate pair would need 33, so the whole pair goes and 31 are left.
TEST(TabInfoText, CaptionsAreCutTo32UnitsAndReadWithinThem) {
    const struct {
        std::wstring caption;
        std::wstring read_back;
    } cases[] = {
        {L"日线", L"日线"},
        {std::wstring(40, L'A'), std::wstring(32, L'A')},
        {std::wstring(32, L'B'), std::wstring(32, L'B')},
        {std::wstring(31, L'C') + L"\U0001F600", std::wstring(31, L'C')},  // a pair is never cut in half
        {L"\U0001F600x", L"\U0001F600x"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetTabInfoText(MakeTabInfo(9, c.caption)).str(), c.read_back);

    // A full record has no terminator: the read stops at its end, not at whatever follows it.
    struct {
        tagTPTABINFO info;
        // Lies behind the record, so a read that ran past the 32 units would pick up more
        // characters and give a longer string.
        WCHAR after[4];
    } memory;
    // Fills every byte with a nonzero value, so no unit in the record or behind it can end the
    // string early.
    std::memset(&memory, 0x41, sizeof memory);
    EXPECT_EQ(GetTabInfoText(memory.info).GetLength(), 32);
}

TEST_F(TabbedPanelTest, ADuplicateIdIsRefusedWithoutANotice) {
    ASSERT_TRUE(Make(300));
    // AddButton answers the index of the new button, here 0 and then 1; a refused button answers
    // -1.
    EXPECT_EQ(panel.AddButton(5, L"日线", -1), 0);
    EXPECT_EQ(panel.AddButton(6, std::wstring(40, L'周').c_str(), -1), 1);
    // Drops whatever the two accepted buttons sent, so that an empty list below speaks for the
    // refused one alone.
    parent.notes.clear();
    EXPECT_EQ(panel.AddButton(5, L"again", -1), -1);
    EXPECT_TRUE(parent.notes.empty());
    EXPECT_EQ(panel.GetButtonCount(), 2);
    UINT id = 0;
    CString caption;
    ASSERT_TRUE(panel.GetButtonInfo(1, id, caption));
    EXPECT_EQ(caption.GetLength(), 32);
    // Two buttons have the indices 0 and 1, so 2 is the first index past the end.
    EXPECT_FALSE(panel.GetButtonInfo(2, id, caption));
}

TEST_F(TabbedPanelTest, AnEmptyPanelHasBothArrowsDisabledAndNothingToSelect) {
    ASSERT_TRUE(Make(300));
    // Arrow states in these tests: 0 is ready, 1 is held down, 2 is disabled.
    EXPECT_EQ(panel.LeftArrowState(), 2);
    EXPECT_EQ(panel.RightArrowState(), 2);
    EXPECT_EQ(panel.GetSelectedCmdId(), 0u);
    // Index 0 does not exist yet: the call must leave the selection at -1 and send nothing.
    panel.SetSelectedIndex(0);
    EXPECT_EQ(panel.GetSelectedIndex(), -1);
    EXPECT_TRUE(parent.notes.empty());
}

TEST_F(TabbedPanelTest, ShowingSelectsTheFirstButtonThatIsNotAPopUp) {
    // Style 0 leaves out WS_VISIBLE, so the strip starts hidden and the selection is made by
    // ShowWindow below.
    ASSERT_TRUE(Make(300, 0));
    panel.AddButtonEx(10, L"更多", -1, TRUE);
    panel.AddButton(11, L"日线", -1);
    parent.notes.clear();
    panel.ShowWindow(SW_SHOW);
    ASSERT_EQ(parent.notes.size(), 1u);
    EXPECT_EQ(parent.notes[0].code, TPN_SELCHANGE);
    EXPECT_EQ(parent.notes[0].index, 1);
    // In a TPN_SELCHANGE notice action 1 means selected and 0 means deselected. The pop-up button
    // at index 0 is passed over for index 1.
    EXPECT_EQ(parent.notes[0].action, 1);
    EXPECT_EQ(parent.notes[0].id, 11u);
    EXPECT_EQ(panel.GetSelectedCmdId(), 11u);
}

TEST_F(TabbedPanelTest, DeletingTheSelectedLastButtonSelectsTheOneBeforeIt) {
    ASSERT_TRUE(Make(300));
    panel.AddButton(1, L"一", -1);
    panel.AddButton(2, L"二", -1);
    panel.AddButton(3, L"三", -1);
    panel.SetSelectedIndex(2);
    parent.notes.clear();
    panel.DeleteButton(2);
    // The order is a contract with the parent: deselection of the old button, its deletion, then
    // selection of the neighbour. ASSERT is needed because three entries are read below.
    ASSERT_EQ(parent.Codes(), (std::vector<UINT>{TPN_SELCHANGE, TPN_ITEMDELETED, TPN_SELCHANGE}));
    EXPECT_EQ(parent.notes[0].action, 0);
    EXPECT_EQ(parent.notes[0].id, 3u) << "the deselection names the deleted button";
    EXPECT_EQ(parent.notes[1].index, 2);
    EXPECT_EQ(parent.notes[2].action, 1);
    EXPECT_EQ(parent.notes[2].index, 1);
    EXPECT_EQ(panel.GetSelectedCmdId(), 2u);

    // A button before the selection: only code 4, and the selection follows its button.
    parent.notes.clear();
    // Button 2 moves from index 1 to index 0. Its id stays the same, so the parent hears of no
    // selection change.
    panel.DeleteButton(0);
    EXPECT_EQ(parent.Codes(), (std::vector<UINT>{TPN_ITEMDELETED}));
    EXPECT_EQ(panel.GetSelectedIndex(), 0);
    EXPECT_EQ(panel.GetSelectedCmdId(), 2u);
}

// The natural widths add up to 150, which leaves 100 of the 250 pixels. Each button gets 100 / 3 =
// 33 and the last also takes the 1 left over: 40 + 33, 50 + 33 and 60 + 34.
TEST_F(TabbedPanelTest, FittedButtonsShareTheSpareRoomEvenlyWithTheRemainderLast) {
    ASSERT_TRUE(Make(250, WS_VISIBLE | TPS_FIXEDBUTTONS | TPS_FITWIDTH));
    // Natural widths 40, 50, 60: pads only; pads and a 10 wide image; those and a 6 wide pop-up
    // mark with its 4 pixels.
    panel.SetHorzPadWidthOfButtonText(20, 20);
    CBitmap images, mark;
    PaintBitmap(images, 20, 8, [](int, int) { return RGB(0, 128, 0); });
    PaintBitmap(mark, 6, 4, [](int, int) { return RGB(0, 0, 0); });
    // Cells of 10 x 8 make the 20 wide bitmap two images, 0 and 1, the ones the second and third
    // buttons use.
    ASSERT_TRUE(panel.SetButtonImages(&images, 10, 8, RGB(255, 0, 255)));
    ASSERT_TRUE(panel.SetPopflagBitmap(&mark, RGB(255, 255, 255)));
    panel.AddButton(1, L"", -1);
    panel.AddButton(2, L"", 0);
    panel.AddButtonEx(3, L"", 1, TRUE);
    // Laid out last, when the buttons, images and mark that decide the natural widths are in
    // place.
    panel.MoveWindow(0, 0, 250, 24);
    const int expected[] = {73, 83, 94};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(panel.ButtonRect(i).Width(), expected[i]) << i;
    EXPECT_EQ(panel.ButtonRect(2).right, 250);
}

TEST_F(TabbedPanelTest, AHeldRightArrowStepsAtOnceThenAfter400ThenEvery100UntilItDisables) {
    ASSERT_TRUE(Make(300));
    panel.SetHorzPadWidthOfButtonText(20, 20);
    AddBlankButtons(panel, 10);  // 400 pixels in a 268 wide area
    ASSERT_EQ(panel.RightArrowState(), 0);
    const CRect arrow = panel.RightArrow();
    MouseDown(&panel, arrow.CenterPoint());
    // The press itself makes the first step, before any tick.
    EXPECT_EQ(panel.FirstVisible(), 1);
    EXPECT_EQ(panel.RightArrowState(), 1);
    EXPECT_EQ(TimerPeriod(&panel, 49), 400);
    // Starting at button 3 the row still needs 7 x 40 = 280 of the 268 pixels; starting at 4 it
    // needs 240 and fits. So the third tick is the last to move it.
    const int expected_first[] = {2, 3, 4};
    for (int first : expected_first) {
        // The same timer id serves the first wait and the repeat; the first tick sets it again
        // with the shorter period.
        panel.SendMessage(WM_TIMER, 49);
        EXPECT_EQ(panel.FirstVisible(), first);
        // The last button is wholly visible from the fourth on: the arrow disables and stops.
        EXPECT_EQ(TimerPeriod(&panel, 49), first < 4 ? 100 : 0) << first;
    }
    EXPECT_EQ(panel.RightArrowState(), 2);
    EXPECT_EQ(panel.LeftArrowState(), 0);
    // Releasing the button must neither step again nor bring back an arrow that was disabled while
    // held.
    MouseUp(&panel, arrow.CenterPoint());
    EXPECT_EQ(panel.RightArrowState(), 2);
    EXPECT_EQ(panel.FirstVisible(), 4);
}

TEST_F(TabbedPanelTest, WideningAScrolledRowShowsItFromTheStartAsFarAsTheSelectionAllows) {
    ASSERT_TRUE(Make(300));
    panel.SetHorzPadWidthOfButtonText(20, 20);
    AddBlankButtons(panel, 10);
    // The 268 pixel area holds six whole buttons, so 3 to 8 are shown.
    panel.SetSelectedIndex(8);
    EXPECT_EQ(panel.FirstVisible(), 3) << "scrolled just far enough for button 8";
    // The arrows take 32 pixels, which leaves 340. Eight whole buttons ending at the selected one
    // are 1 to 8; starting at 0 would need 360 and cut button 8.
    panel.MoveWindow(0, 0, 372, 24);  // room for 8.5 buttons
    EXPECT_EQ(panel.FirstVisible(), 1);
    panel.MoveWindow(0, 0, 440, 24);  // everything fits
    EXPECT_EQ(panel.FirstVisible(), 0);
    EXPECT_EQ(panel.LeftArrowState(), 2);
    EXPECT_EQ(panel.RightArrowState(), 2);
}

TEST_F(TabbedPanelTest, SelectingInAStripWithNoRoomYetKeepsTheFirstVisibleButtonAButton) {
    ASSERT_TRUE(Make(0, WS_VISIBLE, 0));
    AddBlankButtons(panel, 5);
    // The order goes forward, back to the start and then to the last button. With no width no
    // button ever fits, so scrolling one into view must stop at a real index and not run past the
    // end.
    for (int index : {3, 0, 4}) {
        panel.SetSelectedState(index);
        EXPECT_EQ(panel.GetSelectedIndex(), index);
        EXPECT_GE(panel.FirstVisible(), 0);
        EXPECT_LT(panel.FirstVisible(), 5);
    }
    panel.MoveWindow(0, 0, 400, 24);
    EXPECT_EQ(panel.FirstVisible(), 0) << "everything fits once there is room";
}

TEST_F(TabbedPanelTest, APopUpButtonIsSelectedOnlyByTheParentsAnswer) {
    ASSERT_TRUE(Make(300));
    panel.SetHorzPadWidthOfButtonText(20, 20);
    panel.AddButton(1, L"", -1);
    panel.AddButtonEx(2, L"指标", -1, TRUE);
    panel.SetSelectedIndex(0);
    const CPoint on_popup = panel.ButtonRect(1).CenterPoint();
    // The refusal goes first, while button 0 is still selected; after answer 15 the selection has
    // moved to the pop-up button.
    for (UINT answer : {0u, 15u}) {
        parent.notes.clear();
        parent.on_notify = [&](NMHDR* hdr) {
            // The cast below is valid for TPN_POPUP only; a selection notice carries a different
            // record.
            if (hdr->code != TPN_POPUP) return;
            auto* n = reinterpret_cast<tagTPPOPUPNOTIFY*>(hdr);
            EXPECT_EQ(CRect(n->rcButton), panel.ButtonRect(1));
            // The parent replies by writing into the notice record itself; id 0 means that nothing
            // was chosen.
            n->answer = MakeTabInfo(answer, L"MACD");
        };
        Click(&panel, on_popup);
        ASSERT_FALSE(parent.notes.empty());
        EXPECT_EQ(parent.notes[0].code, TPN_POPUP);
        EXPECT_EQ(parent.notes[0].id, 2u);
        if (answer == 0) {
            EXPECT_EQ(parent.notes.size(), 1u);
            EXPECT_EQ(panel.GetSelectedIndex(), 0);
        } else {
            // The old button is deselected; the choice is no selection notice of its own.
            EXPECT_EQ(parent.Codes(), (std::vector<UINT>{TPN_POPUP, TPN_SELCHANGE}));
            EXPECT_EQ(parent.notes[1].action, 0);
            EXPECT_EQ(panel.GetSelectedIndex(), 1);
            // The selected id is now the chosen entry's 15 and no longer the button's own 2.
            EXPECT_EQ(panel.GetSelectedCmdId(), 15u);
            EXPECT_EQ(panel.GetSelectedPopupCmdId(), 15u);
        }
    }
}

TEST_F(TabbedPanelTest, AParentChangingTheStripWhileNotifiedLeavesNoStaleIndex) {
    ASSERT_TRUE(Make(300));
    panel.SetHorzPadWidthOfButtonText(20, 20);
    panel.AddButton(1, L"", -1);
    panel.AddButton(2, L"", -1);
    panel.AddButton(3, L"", -1);
    panel.AddButtonEx(4, L"", -1, TRUE);
    panel.SetSelectedIndex(1);

    // Told that button 2 loses the selection, the parent deletes the first button: the notice
    // of the new selection carries button 3's new index.
    parent.notes.clear();
    bool deleted = false;
    parent.on_notify = [&](NMHDR* hdr) {
        auto* n = reinterpret_cast<tagTPNOTIFY*>(hdr);
        // DeleteButton sends notices of its own, which come back into this handler while it is
        // still running. The flag is set before the call, so only one button is deleted.
        if (hdr->code == TPN_SELCHANGE && n->nAction == 0 && !deleted) deleted = true, panel.DeleteButton(0);
    };
    // Button 3 stands at index 2 when the call starts and at index 1 once the parent has deleted
    // button 1. An index kept from before the notice would name the pop-up button.
    panel.SetSelectedIndex(2);
    parent.on_notify = nullptr;
    ASSERT_FALSE(parent.notes.empty());
    EXPECT_EQ(parent.notes.back().code, TPN_SELCHANGE);
    EXPECT_EQ(parent.notes.back().action, 1);
    EXPECT_EQ(parent.notes.back().id, 3u);
    EXPECT_EQ(parent.notes.back().index, 1);
    EXPECT_EQ(panel.GetSelectedCmdId(), 3u);

    // While its menu is open the parent deletes a button before the pop-up one: the answer
    // still selects the pop-up button that was clicked.
    parent.on_notify = [&](NMHDR* hdr) {
        if (hdr->code != TPN_POPUP) return;
        panel.DeleteButton(0);
        reinterpret_cast<tagTPPOPUPNOTIFY*>(hdr)->answer = MakeTabInfo(44, L"KDJ");
    };
    // The strip now holds ids 2, 3 and 4, with the pop-up button at index 2. Deleting index 0
    // during the notice moves it to index 1, where the answer must land.
    Click(&panel, panel.ButtonRect(2).CenterPoint());
    EXPECT_EQ(panel.GetButtonCount(), 2);
    EXPECT_EQ(panel.GetSelectedIndex(), 1);
    EXPECT_TRUE(panel.IsPopupButton(1));
    EXPECT_EQ(panel.GetSelectedCmdId(), 44u);
}

// In the first row both pads fall back to their defaults, 24 together. The second row shows that
// values from 1 up are kept even below the default: 5 + 7 = 12. The button width counts the pads
// but not the border or divider.
TEST_F(TabbedPanelTest, WidthsAndPadsBelowOneTakeTheirDefaults) {
    ASSERT_TRUE(Make(300));
    panel.AddButton(1, L"", -1);
    const struct {
        int border, divider, left_pad, right_pad;
        int border_out, divider_out, button_width;
    } cases[] = {
        {0, -2, 0, -3, 1, 1, 24},
        {3, 2, 5, 7, 3, 2, 12},
    };
    for (const auto& c : cases) {
        panel.SetBorderWidth(c.border);
        panel.SetDividerWidth(c.divider);
        panel.SetHorzPadWidthOfButtonText(c.left_pad, c.right_pad);
        EXPECT_EQ(panel.GetBorderWidth(), c.border_out);
        EXPECT_EQ(panel.GetDividerWidth(), c.divider_out);
        EXPECT_EQ(panel.ButtonRect(0).Width(), c.button_width);
    }
}

TEST_F(TabbedPanelTest, TheBoldFontIsTheWeightRaisedToBold) {
    ASSERT_TRUE(Make(300));
    // A lighter weight is raised to FW_BOLD, while a heavier one is kept and not lowered.
    for (const auto& [weight, bold] : {std::pair{FW_NORMAL, FW_BOLD}, {FW_EXTRABOLD, FW_EXTRABOLD}, {FW_THIN, FW_BOLD}}) {
        CFont font;
        font.CreateFont(-12, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"宋体");
        panel.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.m_hObject), FALSE);
        EXPECT_EQ(panel.BoldWeight(), bold) << weight;
        EXPECT_EQ(panel.SendMessage(WM_GETFONT), reinterpret_cast<LRESULT>(font.m_hObject));
        // Takes the font away from the panel before the CFont leaves scope and deletes its handle.
        panel.SendMessage(WM_SETFONT, 0, FALSE);
    }
    // Without a font there is no bold copy either, and the weight reads 0.
    EXPECT_EQ(panel.BoldWeight(), 0);
    EXPECT_EQ(panel.SendMessage(WM_GETFONT), 0);
}
}  // namespace
