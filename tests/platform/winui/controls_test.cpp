/*
 * Drives native Windows controls with simulated mouse and keyboard input and checks two things:
 * the state a control ends up in, and the messages its parent window receives. The tests build
 * their controls on one parent, which logs incoming commands, notifications and scroll messages in
 * `notices` and passes notifications to the `answer` callback, whose return value can veto an
 * action. The usual order is to create and fill the control, empty the log, act as the user, then
 * compare the codes in their exact sequence. Emptying comes last in the preparation because
 * creating and filling a control may itself send messages.
 */
#include "gui_fixture.h"

#include "platform/winui/commonctrls.h"
#include "platform/winui/treectrl.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/richedit.h"
#include "platform/winui/stdctrls.h"

#include <map>

using namespace qen::winui::testing;

namespace {
// Gives each test a fresh top-level parent window. The controls are locals of the test body, so
// their C++ objects are gone before `TearDown` destroys the parent.
class ControlsTest : public GuiTest {
protected:
    ControlParent parent;

    // A fatal failure here makes the framework skip the test body, so no test runs against a
    // parent without a window.
    void SetUp() override { ASSERT_TRUE(CreateTop(parent, 80, 80, 460, 340)); }
    void TearDown() override {
        // The callback usually captures locals of the test body by reference, and those no longer
        // exist here. Dropping it first keeps a notification sent during destruction from reaching
        // them.
        parent.answer = nullptr;
        parent.DestroyWindow();
        GuiTest::TearDown();
    }
    // Pumps before emptying the log. In the other order, messages still queued from the
    // preparation would arrive later and be counted as results of the user's action.
    void Clear() {
        Pump();
        parent.notices.clear();
    }
    // The result is in the coordinates of the rectangle passed in. Item rectangles come in client
    // coordinates, which is what `Click` is given throughout.
    static CPoint Centre(const RECT& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
};

// The automatic buttons change their own state before the parent hears BN_CLICKED.
TEST_F(ControlsTest, AutomaticButtonsCycleAndRadioGroupsKeepOneChecked) {
    CButton tri, first, second, other;
    ASSERT_TRUE(tri.Create(L"三态", WS_CHILD | WS_VISIBLE | BS_AUTO3STATE, CRect(10, 10, 120, 30), &parent, 1));
    // `WS_GROUP` opens a radio group that runs until the next control with the style. `second`
    // lacks it and so joins `first`, while `other` has it and starts a group of its own.
    ASSERT_TRUE(first.Create(L"日线", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(10, 40, 120, 60), &parent, 11));
    ASSERT_TRUE(second.Create(L"周线", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(10, 70, 120, 90), &parent, 12));
    ASSERT_TRUE(other.Create(L"复权", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(10, 100, 120, 120), &parent, 13));
    Clear();

    std::vector<int> states;
    // Three clicks walk the whole cycle from unchecked; the fourth shows that it starts over at
    // checked.
    for (int i = 0; i < 4; ++i) {
        Click(&tri, CPoint(8, 10));
        states.push_back(tri.GetCheck());
    }
    EXPECT_EQ(states, (std::vector<int>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED, BST_CHECKED}));
    // The parentheses build four copies of `BN_CLICKED`, one for each click; braces would make a
    // list of two values.
    EXPECT_EQ(parent.Codes(WM_COMMAND), std::vector<UINT>(4, BN_CLICKED));

    // Checked before the clicks on the other two, so that a click clearing buttons beyond its own
    // group would be noticed.
    other.SetCheck(BST_CHECKED);
    Click(&first, CPoint(8, 10));
    Click(&second, CPoint(8, 10));
    EXPECT_EQ(first.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(second.GetCheck(), BST_CHECKED);
    EXPECT_EQ(other.GetCheck(), BST_CHECKED) << "a button of another group keeps its check";
}

// A list box tells of the user's selection; a selection set by the program is silent.
TEST_F(ControlsTest, ListsAndComboBoxesReportOnlyTheUsersSelection) {
    CListBox list;
    CComboBox combo;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(10, 10, 200, 150), &parent, 21));
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(220, 10, 400, 200), &parent, 22));
    // The comma puts each string into both controls in one pass, so an index means the same text
    // in either.
    for (LPCTSTR s : {L"上证指数", L"深证成指", L"创业板指"}) list.AddString(s), combo.AddString(s);
    list.SetCurSel(0);
    combo.SetCurSel(0);
    Clear();
    EXPECT_TRUE(parent.notices.empty());

    CRect item;
    list.GetItemRect(2, &item);
    Click(&list, Centre(item));
    EXPECT_EQ(list.GetCurSel(), 2);
    // Filters by control id and code because other commands, such as focus changes, may be logged
    // as well. One literal serves both controls since the two selection codes have the same value.
    auto selection_changes = [&](UINT id) {
        return std::count_if(parent.notices.begin(), parent.notices.end(), [&](const ControlParent::Notice& n) {
            return n.message == WM_COMMAND && n.id == id && n.code == 1;  // LBN_SELCHANGE, CBN_SELCHANGE
        });
    };
    EXPECT_EQ(selection_changes(21), 1);

    Clear();
    // Keys go to the window with the focus. With the drop-down closed, Down moves the selection
    // directly, here from 0 to 1.
    combo.SetFocus();
    KeyPress(VK_DOWN);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(selection_changes(22), 1);
}

// A nonzero answer to `TCN_SELCHANGING` keeps the current tab. The same click is made twice, first
// refused and then allowed, so the two message sequences can be compared.
TEST_F(ControlsTest, ATabChangeCanBeRefusedAndTheProgramsChangeIsSilent) {
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 400, 200), &parent, 30));
    for (LPCTSTR s : {L"分时", L"K线", L"资金"}) tabs.InsertItem(tabs.GetItemCount(), s);
    bool refuse = true;
    // `refuse` is captured by reference, so setting it to false later changes the answer without
    // installing a new callback. Other notifications get 0.
    parent.answer = [&](NMHDR* hdr) -> LRESULT { return hdr->code == TCN_SELCHANGING && refuse; };
    Clear();
    ASSERT_EQ(tabs.GetCurSel(), 0);

    CRect third;
    ASSERT_TRUE(tabs.GetItemRect(2, &third));
    Click(&tabs, Centre(third));
    EXPECT_EQ(tabs.GetCurSel(), 0);
    // A refusal suppresses `TCN_SELCHANGE` only; the click itself is still reported afterwards.
    EXPECT_EQ(parent.Codes(WM_NOTIFY), (std::vector<UINT>{TCN_SELCHANGING, NM_CLICK}));

    refuse = false;
    Clear();
    Click(&tabs, Centre(third));
    EXPECT_EQ(tabs.GetCurSel(), 2);
    EXPECT_EQ(parent.Codes(WM_NOTIFY), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}));

    Clear();
    // Selecting from code sends neither the question nor the report, so even a parent that refuses
    // changes has no say here.
    tabs.SetCurSel(1);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_TRUE(parent.notices.empty());

    // The page area lies below the tabs, inside the control.
    CRect page(0, 0, 390, 190);
    // `FALSE` converts the control's outer rectangle into the page area; `TRUE` would go the other
    // way. The input, 390 by 190, is the size the control was created with.
    tabs.AdjustRect(FALSE, &page);
    EXPECT_GE(page.top, third.bottom);
    EXPECT_LE(page.bottom, 190);
}

// A row of tabs wider than the control: the tabs past its right end are reached by the arrows
// at that end, which scroll the row and leave the selection, and by the keys, which scroll
// the chosen tab into view.
TEST_F(ControlsTest, TabsPastTheRightEndAreReachedByTheArrowsAndTheKeys) {
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 250, 200), &parent, 31));
    for (LPCTSTR s : {L"分类", L"申万行业", L"申万二级行业", L"行业板块", L"区域板块", L"概念板块", L"风格板块", L"自选股"})
        tabs.InsertItem(tabs.GetItemCount(), s);
    const int last = tabs.GetItemCount() - 1;
    CRect client;
    tabs.GetClientRect(&client);
    // Asks the control anew on every call, because scrolling moves the tabs and a stored rectangle
    // would go stale. The check inside is non-fatal since a fatal one needs a function returning
    // void.
    const auto rect_of = [&](int i) {
        CRect r;
        EXPECT_TRUE(tabs.GetItemRect(i, &r));
        return r;
    };
    // If the row fitted there would be no arrows, and the clicks below would prove nothing, so the
    // test stops here.
    ASSERT_GT(rect_of(last).right, client.right) << "the row does not fit";
    // The right arrow sits at the control's right end, over what would be the hidden tabs.
    const CPoint right_arrow(client.right - 4, rect_of(0).CenterPoint().y);
    Clear();
    // A quick second press scrolls again, as the first did: two tabs on.
    DoubleClick(&tabs, right_arrow);
    // Tabs 0 and 1 have been scrolled past, which leaves tab 2 at the left edge, two pixels in.
    EXPECT_EQ(rect_of(2).left, client.left + 2) << "a double click scrolls twice";
    // Scrolls until the last tab ends at least 20 pixels before the client's right edge, clear of
    // the arrows. The limit of `last` clicks ends the loop even if the row stops moving, and the
    // checks below then report it.
    for (int i = 0; i < last && rect_of(last).right > client.right - 20; ++i) Click(&tabs, right_arrow);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_LT(rect_of(0).right, client.left) << "the row scrolled";
    EXPECT_LE(rect_of(last).right, client.right);
    // One stored vector supplies both ends of the range; iterators from two separate calls could
    // belong to different vectors.
    const std::vector<UINT> codes = parent.Codes(WM_NOTIFY);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), TCN_SELCHANGE), 0) << "the arrows select nothing";
    Click(&tabs, rect_of(last).CenterPoint());
    EXPECT_EQ(tabs.GetCurSel(), last);
    // The keys bring the first tab back into view.
    tabs.SetFocus();
    // From the last index, 7, it takes exactly 7 presses to reach tab 0.
    for (int i = 0; i < last; ++i) KeyPress(VK_LEFT);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_GE(rect_of(0).left, client.left);
}

// Covers the default and a custom range, a veto by the parent, and a step that starts from text
// typed in the buddy. The spin's position carries over from one part to the next, so their order
// matters.
TEST_F(ControlsTest, SpinStepsAskTheParentAndShowInTheBuddy) {
    CEdit edit;
    CSpinButtonCtrl spin;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 34), &parent, 40));
    // `UDS_AUTOBUDDY` picks the window before the spin in z-order, so the edit has to be created
    // first. The given size hardly matters, as the spin is then fitted to its buddy.
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, CRect(0, 0, 16, 24), &parent, 41));
    ASSERT_EQ(spin.GetBuddy(), &edit);
    CRect edit_rect, spin_rect;
    edit.GetWindowRect(&edit_rect);
    spin.GetWindowRect(&spin_rect);
    // Both rectangles are in screen coordinates and were read after the pairing, when the edit had
    // already been narrowed to make room for the spin.
    EXPECT_EQ(spin_rect.left, edit_rect.right) << "the spin takes the right end of its buddy";
    EXPECT_EQ(spin_rect.Height(), edit_rect.Height());
    int lower = 0, upper = 0;
    spin.GetRange32(lower, upper);
    EXPECT_EQ(lower, 100);
    EXPECT_EQ(upper, 0);

    int vetoed = 0;
    std::vector<int> deltas;
    // Runs before the position changes, so `deltas` also records steps that are then refused.
    // Returning nonzero vetoes the step, and `vetoed` is read at the time of each call.
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code != UDN_DELTAPOS) return 0;
        deltas.push_back(reinterpret_cast<NMUPDOWN*>(hdr)->iDelta);
        return vetoed;
    };
    // The spin is as tall as the 24 pixel edit, so y = 4 falls on the upper arrow and y = 20 on
    // the lower one.
    const CPoint up(8, 4), down(8, 20);
    // The default range runs from 100 down to 0: the up arrow lowers the position.
    spin.SetPos32(50);
    Clear();
    Click(&spin, up);
    EXPECT_EQ(spin.GetPos32(), 49);
    EXPECT_EQ(deltas.back(), -1);

    // With the lower bound below the upper one, the up arrow counts upwards: the delta is now 1,
    // and 1233 becomes 1234.
    spin.SetRange32(0, 5000);
    spin.SetPos32(1233);
    Clear();
    Click(&spin, up);
    EXPECT_EQ(deltas.back(), 1);
    EXPECT_EQ(spin.GetPos32(), 1234);
    CString text;
    edit.GetWindowText(text);
    // `UDS_SETBUDDYINT` writes the position into the edit, with a thousands separator because
    // `UDS_NOTHOUSANDS` is not set.
    EXPECT_EQ(text, L"1,234");
    const auto scrolls = parent.Codes(WM_VSCROLL);
    EXPECT_EQ(scrolls, (std::vector<UINT>{SB_THUMBPOSITION, SB_ENDSCROLL}));

    // A refused step leaves the position, and the parent still hears where it stands.
    vetoed = 1;
    Clear();
    Click(&spin, down);
    EXPECT_EQ(spin.GetPos32(), 1234);
    // Fatal, because calling `back()` on an empty vector below would be undefined.
    ASSERT_FALSE(parent.Codes(WM_VSCROLL).empty());
    EXPECT_EQ(parent.notices.back().code, SB_ENDSCROLL);

    // The buddy's own text is read before a step.
    vetoed = 0;
    // The position still stands at 1234, so two steps from it would give 1236. Reaching 5000 shows
    // that the steps began at the text: 4999 goes to 5000, and the second click has nowhere left
    // to go.
    edit.SetWindowText(L"4999");
    Click(&spin, up);
    Click(&spin, up);
    EXPECT_EQ(spin.GetPos32(), 5000) << "the step stops at the end of the range";
}

// A log edit: every line appended at the end; breaks count two characters and what goes beyond
// the limit is dropped, never half a break.
TEST_F(ControlsTest, AMultiLineEditAppendsAtTheEndUpToItsLimit) {
    CEdit log;
    // `ES_READONLY` blocks only the user's typing; `ReplaceSel` still changes the text.
    ASSERT_TRUE(log.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL, CRect(10, 10, 300, 200), &parent, 52));
    log.SetLimitText(20);
    EXPECT_EQ(log.GetLimitText(), 20u);
    // An empty selection at the very end makes `ReplaceSel` insert there without overwriting
    // anything. Reading the selection back confirms that positions and text length use the same
    // count.
    auto append = [&](const wchar_t* line) {
        const int end = log.GetWindowTextLength();
        log.SetSel(end, end);
        int start = -1, stop = -1;
        log.GetSel(start, stop);
        EXPECT_EQ(start, end);
        EXPECT_EQ(stop, end);
        log.ReplaceSel(line);
    };
    auto text = [&] {
        CString t;
        log.GetWindowText(t);
        return std::wstring(t.GetString());
    };
    append(L"abc\r\n");
    append(L"defg\r\n");
    // 3 + 2 characters for the first line and 4 + 2 for the second. The closing break opens a
    // third, empty line.
    EXPECT_EQ(log.GetWindowTextLength(), 11);
    EXPECT_EQ(log.GetLineCount(), 3);
    // A replaced selection makes room for what replaces it.
    log.SetSel(1, 2);
    // Replaces only the "b" between positions 1 and 2, so the length grows by one to 12.
    log.ReplaceSel(L"XY");
    EXPECT_EQ(text(), L"aXYc\r\ndefg\r\n");
    // 20 - 12 leaves room for 8 of the 10 digits, so "89" is cut off.
    append(L"0123456789");
    EXPECT_EQ(text(), L"aXYc\r\ndefg\r\n01234567");
    EXPECT_EQ(log.GetWindowTextLength(), 20);
    append(L"x");
    EXPECT_EQ(log.GetWindowTextLength(), 20);

    log.SetWindowText(L"");
    // "abcd" uses 4 of the 5 characters. The break needs two, so it is dropped whole, and the "x"
    // after it is dropped as well instead of moving up into the free place.
    log.SetLimitText(5);
    append(L"abcd");
    append(L"\r\nx");
    EXPECT_EQ(text(), L"abcd") << "one character of room: no lone CR";
}

TEST_F(ControlsTest, RichEditColourRunsCountLineBreaksAsOneCharacter) {
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, CRect(10, 10, 400, 200), &parent, 50));
    edit.SetWindowText(L"MA(CLOSE,5)\r\n{注释}\r\nX:=1;");
    // The two lengths differ by one for each of the two breaks: 24 against 22.
    EXPECT_EQ(edit.GetTextLength(), 11 + 2 + 4 + 2 + 5);
    EXPECT_EQ(edit.GetTextLengthEx(GTL_DEFAULT), 11 + 1 + 4 + 1 + 5);
    EXPECT_EQ(edit.LineIndex(1), 12);
    EXPECT_EQ(edit.LineFromChar(13), 1);
    CString piece;
    // Positions 9 to 13, the end being exclusive. The break at 11 comes back as a lone CR.
    edit.GetTextRange(9, 14, piece);
    EXPECT_EQ(piece, L"5)\r{注");

    // A rich edit sends no `EN_CHANGE` until its event mask asks for it.
    edit.SetEventMask(ENM_CHANGE);
    Clear();
    // Formats by moving the selection, so the caller has to restore it. The zeroed structure
    // leaves `CFE_AUTOCOLOR` off, which makes `crTextColor` take effect, and the mask keeps the
    // other attributes untouched.
    auto colour = [&](long start, long end, COLORREF c) {
        edit.SetSel(start, end);
        CHARFORMAT cf{};
        cf.cbSize = sizeof(cf);
        cf.dwMask = CFM_COLOR;
        cf.crTextColor = c;
        edit.SetSelectionCharFormat(cf);
    };
    // Colouring with the selection hidden leaves the user's selection where it was.
    edit.SetSel(3, 8);
    edit.HideSelection(TRUE);
    colour(0, 2, RGB(0, 0, 255));
    colour(12, 16, RGB(0, 128, 0));
    // The two colourings have moved the selection, so it is put back while still hidden; the user
    // sees no jump.
    edit.SetSel(3, 8);
    edit.HideSelection(FALSE);
    long start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 8);
    EXPECT_TRUE(parent.Codes(WM_COMMAND).empty()) << "a format change is not a text change";

    // Leaves the tested character selected. Text without a colour of its own is reported as
    // `CLR_DEFAULT`, which keeps it distinct from explicit black.
    auto colour_at = [&](long pos) {
        edit.SetSel(pos, pos + 1);
        CHARFORMAT cf{};
        cf.cbSize = sizeof(cf);
        edit.GetSelectionCharFormat(cf);
        return (cf.dwEffects & CFE_AUTOCOLOR) ? CLR_DEFAULT : cf.crTextColor;
    };
    EXPECT_EQ(colour_at(0), RGB(0, 0, 255));
    EXPECT_EQ(colour_at(1), RGB(0, 0, 255));
    // Position 2 is the first one after the blue range and 17 lies beyond the green one, so these
    // checks would catch an end treated as inclusive.
    EXPECT_EQ(colour_at(2), CLR_DEFAULT);
    EXPECT_EQ(colour_at(12), RGB(0, 128, 0));
    EXPECT_EQ(colour_at(15), RGB(0, 128, 0));
    EXPECT_EQ(colour_at(17), CLR_DEFAULT);

    Clear();
    edit.SetSel(17, 18);
    edit.ReplaceSel(L"Y");
    EXPECT_EQ(parent.Codes(WM_COMMAND), (std::vector<UINT>{EN_CHANGE}));
    CString all;
    edit.GetWindowText(all);
    EXPECT_EQ(all, L"MA(CLOSE,5)\r\n{注释}\r\nY:=1;");

    edit.SetEventMask(ENM_NONE);
    Clear();
    // The caret stands behind the "Y" just inserted, so this is a real text change, and only the
    // mask keeps the parent from hearing of it.
    edit.ReplaceSel(L"Z");
    EXPECT_TRUE(parent.Codes(WM_COMMAND).empty()) << "without the event mask the parent is not told";
}

// Recolouring a long text after each keystroke: the runs cover every character but only what is in
// another colour is formatted, in one undoable step, leaving the user's view and caret alone.
TEST_F(ControlsTest, RichEditFormatRunsChangeOnlyWhatDiffersAndMoveNothing) {
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, CRect(10, 10, 400, 200), &parent, 51));
    std::wstring text;
    // Six visible characters and a break counted as one, so line n starts at position 7n.
    for (int i = 0; i < 300; ++i) text += L"MA" + std::to_wstring(1000 + i) + L"\r\n";  // 7 characters a line
    edit.SetWindowText(text.c_str());
    edit.SetEventMask(ENM_CHANGE);
    edit.LineScroll(200);
    ASSERT_EQ(edit.GetFirstVisibleLine(), 200);
    edit.SetSel(1410, 1413);
    Clear();

    auto format = [](COLORREF c) {
        CHARFORMAT f{};
        f.cbSize = sizeof(f);
        f.dwMask = CFM_COLOR;
        f.crTextColor = c;
        return f;
    };
    // The runs store pointers to these structures, so they have to outlive each
    // `SetCharFormatRuns` call that uses them.
    const CHARFORMAT blue = format(RGB(0, 0, 255)), black = format(RGB(0, 0, 0)), red = format(RGB(255, 0, 0)),
                     green = format(RGB(0, 128, 0));
    // Each line: "MA" blue, the digits black, the break left out.
    std::vector<CHARFORMATRUN> runs;
    for (LONG line = 0; line < 300; ++line) {
        runs.push_back({{line * 7, line * 7 + 2}, &blue});
        runs.push_back({{line * 7 + 2, line * 7 + 6}, &black});
    }
    // Puts the selection back after reading, but selecting a distant character can scroll the
    // view. Checks of the first visible line therefore come before these calls or after a new
    // scroll.
    auto colour_at = [&](long pos) {
        CHARRANGE keep{};
        edit.GetSel(keep);
        edit.SetSel(pos, pos + 1);
        CHARFORMAT cf{};
        cf.cbSize = sizeof(cf);
        edit.GetSelectionCharFormat(cf);
        edit.SetSel(keep);
        return (cf.dwEffects & CFE_AUTOCOLOR) ? CLR_DEFAULT : cf.crTextColor;
    };

    // Returns the number of characters formatted. The digits count too, because explicit black
    // differs from the automatic colour they start with.
    EXPECT_EQ(edit.SetCharFormatRuns(runs.data(), static_cast<int>(runs.size())), 300 * 6);
    Pump();
    long start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 1410);
    EXPECT_EQ(end, 1413);
    EXPECT_EQ(edit.GetFirstVisibleLine(), 200);
    EXPECT_TRUE(parent.Codes(WM_COMMAND).empty()) << "formatting is not a text change";
    EXPECT_EQ(colour_at(3 * 7 + 1), RGB(0, 0, 255)) << "line 3, after three breaks";
    EXPECT_EQ(colour_at(3 * 7 + 2), RGB(0, 0, 0));
    EXPECT_EQ(colour_at(250 * 7), RGB(0, 0, 255));

    // Discards the undo record of the first formatting; otherwise `CanUndo` could not tell whether
    // the second call added one.
    edit.SendMessage(EM_EMPTYUNDOBUFFER);
    EXPECT_EQ(edit.SetCharFormatRuns(runs.data(), static_cast<int>(runs.size())), 0);
    EXPECT_FALSE(edit.CanUndo()) << "nothing differed, nothing was recorded";

    // Two lines change colour, one reaching past the end of the text: only their characters are formatted.
    runs[2 * 3].format = &red;
    // Covers the last line's digits, 2095 to 2098, a second time. Being later in the list, it wins
    // over the black run for the same characters, and its end far beyond the text has to be
    // tolerated.
    runs.push_back({{299 * 7 + 2, 99999}, &green});
    edit.LineScroll(200 - edit.GetFirstVisibleLine());
    edit.SetSel(1410, 1413);
    EXPECT_EQ(edit.SetCharFormatRuns(runs.data(), static_cast<int>(runs.size())), 2 + 4);
    Pump();
    EXPECT_EQ(edit.GetFirstVisibleLine(), 200);
    EXPECT_EQ(colour_at(3 * 7), RGB(255, 0, 0));
    EXPECT_EQ(colour_at(299 * 7 + 5), RGB(0, 128, 0));
    EXPECT_EQ(colour_at(4 * 7), RGB(0, 0, 255));

    ASSERT_TRUE(edit.CanUndo());
    // A single undo has to revert both places, far apart as they are, to the colours set by the
    // first call.
    edit.Undo();
    EXPECT_FALSE(edit.CanUndo()) << "all runs were one step";
    EXPECT_EQ(colour_at(3 * 7), RGB(0, 0, 255));
    EXPECT_EQ(colour_at(299 * 7 + 5), RGB(0, 0, 0));
    EXPECT_TRUE(parent.Codes(WM_COMMAND).empty());
}

TEST_F(ControlsTest, TrackbarReportsTheUsersMovesWithTheirCodes) {
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS, CRect(10, 10, 230, 50), &parent, 60));
    slider.SetRange(0, 100, TRUE);
    slider.SetPos(30);
    Clear();
    EXPECT_TRUE(parent.notices.empty());

    // Read before the drag. Later only the vertical centre of `thumb` is used, which a horizontal
    // move does not change.
    CRect thumb, channel;
    slider.GetThumbRect(&thumb);
    slider.GetChannelRect(&channel);
    MouseDown(&slider, thumb.CenterPoint());
    // Goes 20 pixels beyond the channel, so the position has to stop at the maximum of 100.
    MouseMove(&slider, CPoint(channel.right + 20, thumb.CenterPoint().y));
    MouseUp(&slider, CPoint(channel.right + 20, thumb.CenterPoint().y));
    EXPECT_EQ(slider.GetPos(), 100);
    EXPECT_EQ(parent.Codes(WM_HSCROLL), (std::vector<UINT>{TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}));
    // In a scroll message the notice's `id` holds the position, not the control's id, which is 60
    // here. Index 1 is the `TB_THUMBPOSITION` entry.
    EXPECT_EQ(parent.notices[1].id, 100u) << "the final position comes with the code";

    // A press on the channel before the thumb pages back.
    Clear();
    Click(&slider, CPoint(channel.left + 2, thumb.CenterPoint().y));
    EXPECT_EQ(slider.GetPos(), 100 - slider.GetPageSize());
    EXPECT_EQ(parent.Codes(WM_HSCROLL), (std::vector<UINT>{TB_PAGEUP, TB_ENDTRACK}));

    Clear();
    // Needs no `SetFocus`, as the click before gave the slider the focus. One line step adds 1 to
    // the position the page step left.
    KeyPress(VK_RIGHT);
    EXPECT_EQ(slider.GetPos(), 100 - slider.GetPageSize() + 1);
    EXPECT_EQ(parent.Codes(WM_HSCROLL), (std::vector<UINT>{TB_LINEDOWN, TB_ENDTRACK}));
}

TEST_F(ControlsTest, ToolBarCheckGroupsKeepOneButtonCheckedAndDisabledButtonsStaySilent) {
    CToolBarCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_NORESIZE, CRect(0, 0, 400, 30), &parent, 70));
    // 201 and 202 are neighbours and form one check group, which the separator ends. 203 has no
    // state flags and is therefore disabled; 204 toggles by itself.
    TBBUTTON buttons[] = {
        {0, 201, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECKGROUP, {}, 0, -1},
        {1, 202, TBSTATE_ENABLED, BTNS_CHECKGROUP, {}, 0, -1},
        {0, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, -1},
        {2, 203, 0, BTNS_BUTTON, {}, 0, -1},
        {3, 204, TBSTATE_ENABLED, BTNS_CHECK, {}, 0, -1},
    };
    ASSERT_TRUE(bar.AddButtons(5, buttons));
    Clear();
    // Looks a button up by command id. A fatal check only leaves this lambda, not the whole test.
    auto click = [&](int id) {
        CRect r;
        ASSERT_TRUE(bar.GetRect(id, &r));
        Click(&bar, r.CenterPoint());
    };

    click(202);
    EXPECT_TRUE(bar.IsButtonChecked(202));
    EXPECT_FALSE(bar.IsButtonChecked(201));
    click(202);
    EXPECT_TRUE(bar.IsButtonChecked(202)) << "a click on the checked button of a group keeps it";
    click(203);
    click(204);
    click(204);
    EXPECT_FALSE(bar.IsButtonChecked(204));
    std::vector<UINT> ids;
    for (const auto& n : parent.notices)
        if (n.message == WM_COMMAND) ids.push_back(n.id);
    // 202 appears twice because clicking the checked button of a group still sends its command,
    // although its state stays. 203 is absent, and 204 reports both turning on and turning off.
    EXPECT_EQ(ids, (std::vector<UINT>{202, 202, 204, 204}));

    bar.CheckButton(201);
    EXPECT_FALSE(bar.IsButtonChecked(202)) << "checking by the program also clears the group";
    // `GetItemRect` takes an index, unlike `GetRect` above, so 2 means the separator. `HitTest`
    // gives a negative value when the point is on no real button.
    POINT on_separator = CRect([&] { CRect r; bar.GetItemRect(2, &r); return r; }()).CenterPoint();
    EXPECT_LT(bar.HitTest(&on_separator), 0);
}

// A bar that composes its own background prints the control's buttons over it.
TEST_F(ControlsTest, APrintedToolBarErasesItsBackgroundOnlyWhenAsked) {
    const COLORREF kComposed = RGB(0, 160, 0);
    // The outcome follows `PRF_ERASEBKGND` alone; both styles appear with and without the flag to
    // show that `TBSTYLE_TRANSPARENT` makes no difference.
    const struct {
        DWORD style;
        LPARAM flags;
        bool keeps_background;
    } cases[] = {
        {TBSTYLE_FLAT | TBSTYLE_TRANSPARENT, PRF_CLIENT, true},
        {TBSTYLE_FLAT, PRF_CLIENT, true},
        {TBSTYLE_FLAT | TBSTYLE_TRANSPARENT, PRF_CLIENT | PRF_ERASEBKGND, false},
        {TBSTYLE_FLAT, PRF_CLIENT | PRF_ERASEBKGND, false},
    };
    for (const auto& c : cases) {
        CToolBarCtrl bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | CCS_NORESIZE | c.style, CRect(0, 0, 300, 30), &parent, 71));
        TBBUTTON button{0, 301, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECK, {}, 0, -1};
        ASSERT_TRUE(bar.AddButtons(1, &button));
        Pump();
        CRect on_button;
        ASSERT_TRUE(bar.GetItemRect(0, &on_button));
        CClientDC screen(&bar);
        MemoryBitmap mem(&screen, 300, 30);
        // Filled before printing, so a pixel that still has this colour was not painted by the
        // control.
        mem.dc.FillSolidRect(0, 0, 300, 30, kComposed);
        bar.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem.dc.m_hDC), c.flags);
        // x = 290 is near the right end of the bar, far from its single button, and so shows what
        // happened to the background.
        EXPECT_EQ(mem.dc.GetPixel(290, 15) == kComposed, c.keeps_background) << c.style << " " << c.flags;
        EXPECT_NE(mem.dc.GetPixel(on_button.left, on_button.top), kComposed) << "the checked button is drawn";
        bar.DestroyWindow();
    }
}

TEST_F(ControlsTest, ATooltipShowsTheTextTheParentGivesAndHidesOnAPress) {
    CWnd tool;
    ASSERT_TRUE(CreateChild(tool, parent, CRect(20, 20, 120, 60), 80));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&parent));
    // Without a text argument the tool is registered for callback text, so the tip asks through
    // `TTN_GETDISPINFO` when it needs it.
    ASSERT_TRUE(tip.AddTool(&tool));
    tip.SetDelayTime(TTDT_INITIAL, 10);
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        // The tip gets only a pointer here. A string literal lives as long as the program, so it
        // remains valid after the callback returns.
        if (hdr->code == TTN_GETDISPINFO) reinterpret_cast<NMTTDISPINFO*>(hdr)->lpszText = const_cast<LPTSTR>(L"最新价");
        return 0;
    };
    Clear();

    MouseMove(&tool, CPoint(30, 20));
    // The tip appears on a timer, so messages have to be pumped until it shows. The short initial
    // delay set above keeps the wait brief.
    ASSERT_TRUE(PumpUntil([&] { return tip.IsWindowVisible() != FALSE; }, 3000));
    CString text;
    tip.GetText(text, &tool);
    EXPECT_EQ(text, L"最新价");
    CRect tip_rect, tool_rect;
    tip.GetWindowRect(&tip_rect);
    tool.GetWindowRect(&tool_rect);
    EXPECT_GT(tip_rect.top, tool_rect.top + 20) << "the tip sits below the pointer";
    EXPECT_GT(tip_rect.Width(), 20);

    MouseDown(&tool, CPoint(30, 20));
    EXPECT_FALSE(tip.IsWindowVisible());
    MouseUp(&tool, CPoint(30, 20));
    const auto codes = parent.Codes(WM_NOTIFY);
    // Searches instead of comparing the whole sequence, since text requests are logged among these
    // notifications too.
    EXPECT_NE(std::find(codes.begin(), codes.end(), TTN_SHOW), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), TTN_POP), codes.end());
    tip.DestroyWindow();
}

// A program may fill the whole buffer a control lends it for a callback text, leaving no
// terminator: the control reads that buffer and nothing beyond it.
TEST_F(ControlsTest, CallbackTextsFillingTheLentBufferAreReadWithinIt) {
    // Writes exactly `count` characters and no terminator, the extreme case a control has to cope
    // with.
    auto fill = [](LPTSTR buf, int count) { std::wmemset(buf, L'价', static_cast<size_t>(count)); };
    std::map<UINT, int> lent;  // by notification code: the size of the buffer lent
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code == LVN_GETDISPINFO) {
            LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(hdr)->item;
            // Text is written only when the mask asks for it, as `pszText` need not be usable
            // otherwise. The assignment in the argument records the size and passes it on in one
            // go.
            if (item.mask & LVIF_TEXT) fill(item.pszText, lent[hdr->code] = item.cchTextMax);
        } else if (hdr->code == TVN_GETDISPINFO) {
            TVITEM& item = reinterpret_cast<NMTVDISPINFO*>(hdr)->item;
            if (item.mask & TVIF_TEXT) fill(item.pszText, lent[hdr->code] = item.cchTextMax);
        } else if (hdr->code == TTN_GETDISPINFO) {
            auto* info = reinterpret_cast<NMTTDISPINFO*>(hdr);
            // The tip lends a fixed array inside the structure, so the size comes from the array
            // and not from a count field.
            fill(info->szText, lent[hdr->code] = static_cast<int>(std::size(info->szText)));
        }
        return 0;
    };
    CListCtrl list;
    // An owner-data list stores no texts, so reading an item has to go through the callback.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, CRect(10, 10, 300, 120), &parent, 95));
    list.InsertColumn(0, L"名称", LVCFMT_LEFT, 200);
    list.SetItemCountEx(3);
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(10, 130, 300, 220), &parent, 96));
    // Marks the item's text as supplied on request, which makes the tree ask the parent as well.
    const HTREEITEM item = tree.InsertItem(LPSTR_TEXTCALLBACK);
    CWnd tool;
    ASSERT_TRUE(CreateChild(tool, parent, CRect(310, 10, 400, 60), 97));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&parent));
    ASSERT_TRUE(tip.AddTool(&tool));
    Pump();

    const struct {
        const char* control;
        UINT code;
        std::function<CString()> read;
    } cases[] = {
        {"list", LVN_GETDISPINFO, [&] { return list.GetItemText(1, 0); }},
        {"tree", TVN_GETDISPINFO, [&] { return tree.GetItemText(item); }},
        {"tip", TTN_GETDISPINFO, [&] { CString text; tip.GetText(text, &tool); return text; }},
    };
    for (const auto& c : cases) {
        const CString text = c.read();
        // Read after `read()`, so it is the size lent for that request. A code never asked for
        // yields 0 from the map, and the check below then fails.
        const int size = lent[c.code];
        ASSERT_GT(size, 0) << c.control;
        // The buffer's text, at most one unit short where it had to be terminated on the way.
        EXPECT_LE(text.GetLength(), size) << c.control;
        // One character less is accepted because a text copied into a buffer of the same size
        // loses its last place to the terminator.
        EXPECT_GE(text.GetLength(), size - 1) << c.control;
        EXPECT_EQ(text.Find(L'价'), 0) << c.control;
    }
    tip.DestroyWindow();
}

TEST_F(ControlsTest, DateTimePickerReportsTheUsersChangeOnly) {
    CDateTimeCtrl date, time;
    ASSERT_TRUE(date.Create(WS_CHILD | WS_VISIBLE | DTS_UPDOWN, CRect(10, 10, 200, 34), &parent, 90));
    ASSERT_TRUE(time.Create(WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT, CRect(10, 50, 200, 74), &parent, 91));
    // The third field is the weekday, left at 0; the date is 15 March 2024 and the time 09:30.
    SYSTEMTIME st{2024, 3, 0, 15, 9, 30, 0, 0};
    ASSERT_TRUE(date.SetTime(&st));
    ASSERT_TRUE(time.SetTime(&st));
    std::vector<WORD> years;
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code == DTN_DATETIMECHANGE) years.push_back(reinterpret_cast<NMDATETIMECHANGE*>(hdr)->st.wYear);
        return 0;
    };
    Clear();
    SYSTEMTIME got{};
    EXPECT_EQ(time.GetTime(&got), GDT_VALID);
    EXPECT_EQ(got.wHour, 9);
    EXPECT_EQ(got.wMinute, 30);
    EXPECT_TRUE(years.empty());

    date.SetFocus();
    KeyPress(VK_UP);  // steps the first field, the year
    ASSERT_EQ(date.GetTime(&got), GDT_VALID);
    EXPECT_EQ(got.wYear, 2025);
    EXPECT_EQ(got.wMonth, 3);
    EXPECT_EQ(got.wDay, 15);
    // One key press gives exactly one notification, and it already carries the new year.
    EXPECT_EQ(years, (std::vector<WORD>{2025}));
}

// Two frames of 2 x 2 pixels, red then blue, 20 ms each, looping.
constexpr unsigned char kTwoFrameGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0xF1, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,
    0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xFF, 0x0B, 0x4E, 0x45, 0x54, 0x53, 0x43, 0x41, 0x50, 0x45, 0x32, 0x2E,
    0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x04, 0x04, 0x41, 0x10, 0x05, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x02, 0x00, 0x00,
    0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x04, 0x0C, 0xC3, 0x30, 0x05, 0x00, 0x3B};

TEST_F(ControlsTest, AnAnimatedPicturePlaysItsFramesInTurn) {
    CAnimatedPicture picture;
    ASSERT_TRUE(picture.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 30, 30), &parent));
    ASSERT_TRUE(picture.Load(kTwoFrameGif, sizeof(kTwoFrameGif)));
    EXPECT_EQ(picture.GetFrameCount(), 2);
    EXPECT_EQ(picture.GetSize(), CSize(2, 2));
    Pump();
    // Loading alone shows the first frame; playing is not needed for that.
    EXPECT_EQ(BackingPixel(&picture, 1, 1), RGB(255, 0, 0));

    // The two frames loop: stopped on the second one, the picture stays there to be looked at.
    picture.Play();
    // Stops inside the condition, at the moment frame 1 is seen. Stopping after the wait would
    // leave room for a timer message to move on to frame 0.
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (picture.GetCurrentFrame() != 1) return false;
            picture.Stop();
            return true;
        },
        30000));
    EXPECT_FALSE(picture.IsPlaying());
    // Gives any leftover timer message the chance to arrive; the frame must still be 1 afterwards.
    Pump();
    EXPECT_EQ(picture.GetCurrentFrame(), 1);
    EXPECT_EQ(BackingPixel(&picture, 1, 1), RGB(0, 0, 255));

    const unsigned char garbage[] = {1, 2, 3, 4};
    // A failed load also discards the animation that was there, so the frame count falls from 2 to
    // 0.
    EXPECT_FALSE(picture.Load(garbage, sizeof(garbage)));
    EXPECT_EQ(picture.GetFrameCount(), 0);
}
}  // namespace
