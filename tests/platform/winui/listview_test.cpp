/*
 * Exercises a report-style CListCtrl from its parent's side: which notifications arrive, in what
 * order, and what the parent's answers put on the screen. Tests build a parent and a list through
 * Make, act on the list with clicks or calls, pump the queue, then check recorded notices, rows
 * asked for, or pixels. The parent's answer callback plays the program: it supplies texts and
 * check boxes for owner-data lists and colours for custom drawing, and those tests install it
 * before Make pumps the first paint. The notices are shared by all steps of a test, so they are
 * cleared wherever a check counts from the first one.
 */
#include "gui_fixture.h"

#include "platform/winui/listctrl.h"

#include <algorithm>
#include <set>

using namespace qen::winui::testing;

namespace {
constexpr UINT kListId = 300;

// The parent of a control: records the notifications it gets and lets a test answer them.
class NotifyParent : public CWnd {
public:
    // For codes that OnNotify does not unpack, such as LVN_KEYDOWN, item stays -1 and both states
    // stay 0. A click leaves the states at 0 as well and sets only item.
    struct Notice {
        UINT code;
        int item;
        UINT old_state, new_state;
    };
    std::vector<Notice> notices;
    // Its result goes back to the list as the answer to the notification; while it is empty the
    // answer is 0. It runs after the notice has been recorded.
    std::function<LRESULT(NMHDR*)> answer;

    // Keeps the order of arrival, so comparing the result with a list of codes checks the sequence
    // as well as the number. Codes that were not asked for drop out and cannot upset the
    // comparison.
    std::vector<UINT> Codes(std::initializer_list<UINT> wanted) const {
        std::vector<UINT> out;
        for (const Notice& n : notices)
            for (UINT w : wanted)
                if (n.code == w) out.push_back(n.code);
        return out;
    }

protected:
    BOOL OnNotify(WPARAM, LPARAM lp, LRESULT* result) override {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        Notice n{hdr->code, -1, 0, 0};
        // The header is the first member of a larger structure, and only the code tells which one
        // lp points to, so each cast is made only under the codes that carry that structure.
        if (hdr->code == LVN_ITEMCHANGED || hdr->code == LVN_BEGINDRAG) {
            auto* nm = reinterpret_cast<NMLISTVIEW*>(lp);
            n.item = nm->iItem, n.old_state = nm->uOldState, n.new_state = nm->uNewState;
        } else if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK) {
            n.item = reinterpret_cast<NMITEMACTIVATE*>(lp)->iItem;
        }
        // The list sends these three while it paints or caches rows, as often as it needs to.
        // Recording them would make positions such as notices[0] depend on when painting happened.
        if (hdr->code != LVN_GETDISPINFO && hdr->code != NM_CUSTOMDRAW && hdr->code != LVN_ODCACHEHINT) notices.push_back(n);
        *result = answer ? answer(hdr) : 0;
        // TRUE marks the notification as handled even without an answer callback, so *result is
        // what the list gets.
        return TRUE;
    }
};

class ListViewTest : public GuiTest {
protected:
    NotifyParent parent;
    CListCtrl list;

    void TearDown() override {
        // The answers may capture the test's locals: they go before the windows paint again.
        parent.answer = nullptr;
        // The parent takes its child list with it. Both objects are members of the fixture, so
        // without this call their windows would last until after GuiTest::TearDown.
        parent.DestroyWindow();
        GuiTest::TearDown();
    }

    // Fills row i with the text 6000 plus two digits and the item data 100 + i: row 4 reads 600004
    // and carries 104. The ASSERTs return from Make alone, so a failed creation is reported but
    // does not stop the calling test.
    void Make(DWORD style, DWORD ex_style = 0, int rows = 6) {
        ASSERT_TRUE(CreateTop(parent, 100, 100, 420, 320));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | style, CRect(10, 10, 410, 310), &parent, kListId));
        list.SetExtendedStyle(ex_style);
        list.InsertColumn(0, L"代码", LVCFMT_LEFT, 120);
        list.InsertColumn(1, L"名称", LVCFMT_LEFT, 160);
        // An owner-data list stores no rows; its tests set the count themselves with
        // SetItemCountEx, and rows is ignored.
        if (!(style & LVS_OWNERDATA))
            for (int i = 0; i < rows; ++i) {
                CString code;
                code.Format(L"6000%02d", i);
                list.InsertItem(i, code);
                list.SetItemText(i, 1, L"名称");
                list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
            }
        Pump();
        // Drops what creation, insertion and the first paint reported, so that notices[0] is the
        // first result of the test's own action.
        parent.notices.clear();
    }

    // A point in the list's client coordinates, inside the label and therefore to the right of any
    // check box. The row must be on screen for a click there to reach it.
    CPoint RowPoint(int row) {
        CRect r;
        list.GetItemRect(row, &r, LVIR_LABEL);
        return CPoint(r.left + 10, (r.top + r.bottom) / 2);
    }
};

TEST_F(ListViewTest, OwnerDataListAsksOnlyForTheRowsItShows) {
    // Ordered, so begin and rbegin give the lowest and highest row asked for; together they bound
    // all the requests.
    std::set<int> asked;
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code != LVN_GETDISPINFO) return 0;
        auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
        asked.insert(info->item.iItem);
        if (info->item.mask & LVIF_TEXT)
            swprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), L"%d:%d", info->item.iItem, info->item.iSubItem);
        return 0;
    };
    // The answer is in place before this call, because the list may ask for texts as soon as it is
    // pumped.
    Make(LVS_OWNERDATA | LVS_SHOWSELALWAYS, LVS_EX_FULLROWSELECT);
    list.SetItemCountEx(100000);
    Pump();
    ASSERT_EQ(list.GetItemCount(), 100000);
    ASSERT_FALSE(asked.empty());
    const int top = list.GetTopIndex(), page = list.GetCountPerPage();
    EXPECT_GT(page, 3);
    EXPECT_GE(*asked.begin(), top);
    // The count per page covers whole rows only. With top 0 and a page of 12, rows up to 13 may be
    // asked for, which leaves room for a row cut off at the bottom edge.
    EXPECT_LE(*asked.rbegin(), top + page + 1);

    asked.clear();
    // Row 70000 may end up at the top or at the bottom of the view, so the limits below reach one
    // page, plus a row, to either side of it.
    list.EnsureVisible(70000, FALSE);
    Pump();
    ASSERT_FALSE(asked.empty());
    EXPECT_GE(*asked.begin(), 70000 - page - 1);
    EXPECT_LE(*asked.rbegin(), 70000 + page + 1);
    // The list has no text of its own here: it asks the parent on the spot for row 70000, column
    // 1, and hands back what the answer wrote.
    EXPECT_EQ(list.GetItemText(70000, 1), L"70000:1");

    // Selection is kept by the list itself and survives a change of the row count.
    list.SetItemState(70000, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // 80000 rows still include row 70000, so its selection must stay; with 50000 rows it lies past
    // the end and the selection goes with it.
    list.SetItemCountEx(80000, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 70000);
    list.SetItemCountEx(50000);
    EXPECT_EQ(list.GetSelectedCount(), 0u);
}

TEST_F(ListViewTest, ClicksReportTheStateChangesBeforeTheClick) {
    Make(LVS_SINGLESEL | LVS_SHOWSELALWAYS, LVS_EX_FULLROWSELECT);
    Click(&list, RowPoint(2));
    // Gaining selection and focus together makes one LVN_ITEMCHANGED, not two.
    ASSERT_EQ(parent.Codes({LVN_ITEMCHANGED, NM_CLICK}), (std::vector<UINT>{LVN_ITEMCHANGED, NM_CLICK}));
    EXPECT_EQ(parent.notices[0].item, 2);
    // Masked to the two bits under test, so other state bits cannot affect the comparison.
    EXPECT_EQ(parent.notices[0].old_state & (LVIS_SELECTED | LVIS_FOCUSED), 0u);
    EXPECT_EQ(parent.notices[0].new_state & (LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(parent.notices[1].item, 2);

    // Another row: the old one is told first that it lost the selection, then the new one.
    parent.notices.clear();
    Click(&list, RowPoint(4));
    ASSERT_EQ(parent.Codes({LVN_ITEMCHANGED, NM_CLICK}), (std::vector<UINT>{LVN_ITEMCHANGED, LVN_ITEMCHANGED, NM_CLICK}));
    EXPECT_EQ(parent.notices[0].item, 2);
    EXPECT_EQ(parent.notices[0].new_state & LVIS_SELECTED, 0u);
    EXPECT_EQ(parent.notices[1].item, 4);
    EXPECT_NE(parent.notices[1].new_state & LVIS_SELECTED, 0u);
    EXPECT_EQ(parent.notices[2].item, 4);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 4);
    EXPECT_EQ(list.GetItemData(4), 104u);

    // A click below the rows reports no row.
    parent.notices.clear();
    // Item -1 addresses all rows. Clearing the selection may itself send change notices, hence the
    // second clear before the click.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    parent.notices.clear();
    // Six rows end above y 290 in a list 300 pixels high, so the click meets empty space.
    Click(&list, CPoint(30, 290));
    ASSERT_EQ(parent.Codes({NM_CLICK}).size(), 1u);
    EXPECT_EQ(parent.notices.back().item, -1);
}

// The desktop's clicks: the list is handed each press as the toolkit delivers it, and the toolkit
// must still take a second press soon after the first for a double click.
TEST_F(ListViewTest, ADesktopDoubleClickOnARowIsReportedAsOne) {
    Make(LVS_SINGLESEL | LVS_SHOWSELALWAYS, LVS_EX_FULLROWSELECT);
    // A gap of 100 must pair the two presses and a gap of 900 must not.
    const struct {
        int ms_between;
        size_t double_clicks;
    } cases[] = {{100, 1}, {900, 0}};
    for (const auto& c : cases) {
        parent.notices.clear();
        // The long gap before the first press keeps it from pairing with the last press of the
        // previous case.
        DesktopClick(&list, RowPoint(3), 2000);
        DesktopClick(&list, RowPoint(3), c.ms_between);
        Pump();
        // The second press counts as a click even when it completes a double click, so both cases
        // give two NM_CLICK and NM_DBLCLK comes on top.
        EXPECT_EQ(parent.Codes({NM_CLICK}).size(), 2u) << c.ms_between;
        ASSERT_EQ(parent.Codes({NM_DBLCLK}).size(), c.double_clicks) << c.ms_between;
        for (const auto& n : parent.notices)
            if (n.code == NM_DBLCLK) EXPECT_EQ(n.item, 3);
    }
}

TEST_F(ListViewTest, CheckBoxesToggleWithoutMovingTheSelection) {
    Make(LVS_SHOWSELALWAYS, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    parent.notices.clear();
    LVHITTESTINFO info{};
    CRect r;
    list.GetItemRect(3, &r, LVIR_BOUNDS);
    // The state icon sits at the very left of the row.
    for (info.pt = CPoint(r.left + 1, (r.top + r.bottom) / 2); info.pt.x < r.left + 30; ++info.pt.x)
        if (list.HitTest(&info) == 3 && info.flags == LVHT_ONITEMSTATEICON) break;
    // If the scan finds no icon, flags holds the result of the last point tried and the test stops
    // here. If it does, the break leaves info.pt on the icon, and the clicks below reuse that
    // point.
    ASSERT_EQ(info.flags, LVHT_ONITEMSTATEICON);
    EXPECT_FALSE(list.GetCheck(3));
    Click(&list, CPoint(info.pt));
    EXPECT_TRUE(list.GetCheck(3));
    ASSERT_FALSE(parent.notices.empty());
    EXPECT_EQ(parent.notices[0].code, LVN_ITEMCHANGED);
    // State image 1 is the empty box and 2 the checked one, so this notice says that row 3 went
    // from unchecked to checked.
    EXPECT_EQ(parent.notices[0].old_state & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(parent.notices[0].new_state & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
    // Row 0 was selected beforehand; a click on the box of row 3 must leave it so.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
    Click(&list, CPoint(info.pt));
    EXPECT_FALSE(list.GetCheck(3));
}

TEST_F(ListViewTest, OwnerDataCheckBoxesAreTheParentsToKeep) {
    // The parent answers the boxes from bits of its own and flips them on a click on the box or on
    // Space; the list neither flips nor keeps them.
    std::vector<bool> bits(6, false);
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code == LVN_GETDISPINFO) {
            auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
            if (info->item.mask & LVIF_TEXT)
                swprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), L"%d", info->item.iItem);
            if (info->item.mask & LVIF_STATE)
                info->item.state = INDEXTOSTATEIMAGEMASK(bits[static_cast<size_t>(info->item.iItem)] ? 2 : 1);
        } else if (hdr->code == NM_CLICK) {
            const int row = reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem;
            // A click outside the rows carries -1, which must not index bits. A click anywhere on
            // a row flips its bit here, not just one on the box.
            if (row >= 0) bits[static_cast<size_t>(row)] = !bits[static_cast<size_t>(row)];
            // The list does not know that the bit changed. Only a redraw makes it ask for the
            // state again and show the new box.
            list.RedrawItems(row, row);
        }
        return 0;
    };
    Make(LVS_OWNERDATA | LVS_SHOWSELALWAYS, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    list.SetItemCountEx(6);
    Pump();
    LVHITTESTINFO info{};
    CRect r;
    list.GetItemRect(2, &r, LVIR_BOUNDS);
    for (info.pt = CPoint(r.left + 1, (r.top + r.bottom) / 2); info.pt.x < r.left + 30; ++info.pt.x)
        if (list.HitTest(&info) == 2 && info.flags == LVHT_ONITEMSTATEICON) break;
    ASSERT_EQ(info.flags, LVHT_ONITEMSTATEICON);
    Click(&list, CPoint(info.pt));
    EXPECT_EQ(bits, (std::vector<bool>{false, false, true, false, false, false})) << "one flip per click";
    // The XOR leaves the bits that differ, and the mask limits them to the box. State images 1 and
    // 2 differ, so a flip counts, while a change of selection or focus alone gives 0.
    const auto box_changes = [&] {
        return std::count_if(parent.notices.begin(), parent.notices.end(), [](const NotifyParent::Notice& n) {
            return n.code == LVN_ITEMCHANGED && ((n.old_state ^ n.new_state) & LVIS_STATEIMAGEMASK) != 0;
        });
    };
    EXPECT_EQ(box_changes(), 0) << "the list flips no box of its own";
    // Space goes to the focused row of the focused window, so both are set first. The notices this
    // causes are cleared before the key press.
    list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetFocus();
    Pump();
    parent.notices.clear();
    KeyPress(VK_SPACE, L" ");
    EXPECT_EQ(parent.Codes({LVN_KEYDOWN}).size(), 1u);
    EXPECT_EQ(box_changes(), 0) << "Space is the parent's: the list flips nothing";
    // The bit is still as the click left it, since this answer does nothing on LVN_KEYDOWN.
    EXPECT_TRUE(bits[2]);
}

// Whatever makes rows change on screen draws them again: the list asks its parent anew for what
// they show, as the platform's list does after an invalidation.
TEST_F(ListViewTest, InvalidatedRowsAreDrawnAgainWithWhatTheParentAnswersNow) {
    std::set<int> asked;  // the rows whose texts and boxes were asked for
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code != LVN_GETDISPINFO) return 0;
        auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
        asked.insert(info->item.iItem);
        if (info->item.mask & LVIF_TEXT)
            swprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), L"%d", info->item.iItem);
        if (info->item.mask & LVIF_STATE) info->item.state = INDEXTOSTATEIMAGEMASK(2);
        return 0;
    };
    Make(LVS_OWNERDATA | LVS_SHOWSELALWAYS, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    list.SetItemCountEx(6);
    Pump();
    const std::set<int> all{0, 1, 2, 3, 4, 5};
    // Six rows fit in the view, so the first paint asks for all of them; this is the baseline for
    // the cases below.
    ASSERT_EQ(asked, all);
    const auto row_rect = [&](int row) {
        CRect r;
        list.GetItemRect(row, &r, LVIR_BOUNDS);
        return r;
    };
    // The change is stored as a function so that it runs after asked has been cleared. Rows drawn
    // beyond the expected set are accepted.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::set<int> drawn;  // at least these
    };
    const Case cases[] = {
        {"the whole list invalidated", [&] { list.Invalidate(); }, all},
        {"the rectangle of a row invalidated",
         [&] {
             const CRect r = row_rect(3);
             list.InvalidateRect(&r, FALSE);
         },
         {3}},
        {"a row's selection set in code", [&] { list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED); }, {2}},
        {"the same row count set again, all rows invalidated", [&] { list.SetItemCountEx(6, 0); }, all},
        {"a row redrawn", [&] { list.RedrawItems(4, 4); }, {4}},
    };
    for (const Case& c : cases) {
        asked.clear();
        c.change();
        // Invalidation only marks areas; the list asks for its rows when the pumped paint arrives.
        Pump();
        for (int row : c.drawn) EXPECT_TRUE(asked.count(row)) << c.what << ": row " << row;
    }
    // Nothing changed, nothing drawn.
    asked.clear();
    Pump();
    EXPECT_TRUE(asked.empty());
}

TEST_F(ListViewTest, CustomAndOwnerDrawingColourTheRows) {
    const COLORREF green = RGB(0, 200, 0), blue = RGB(0, 0, 220);
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code != NM_CUSTOMDRAW) return 0;
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
        // Without this reply to the control's own prepaint stage the list sends no per-row stage,
        // and row 1 could not be coloured.
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        // The colour is written into the list's own structure, and the default drawing that
        // follows uses it.
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && cd->nmcd.dwItemSpec == 1) cd->clrTextBk = green;
        return CDRF_DODEFAULT;
    };
    Make(LVS_SHOWSELALWAYS, LVS_EX_FULLROWSELECT);
    CRect row1;
    list.GetItemRect(1, &row1, LVIR_BOUNDS);
    EXPECT_EQ(ShownPixel(&list, row1.right - 5, row1.top + 2), green);

    // Owner-drawn rows are painted by the parent in the list's client coordinates.
    CListCtrl drawn;
    // Declared before owner, so it outlives it: owner writes through a pointer to this vector
    // whenever a row is painted.
    std::vector<int> drawn_rows;
    parent.answer = nullptr;
    struct DrawParent : NotifyParent {
        std::vector<int>* rows = nullptr;
        COLORREF color = 0;
        void OnDrawItem(int, DRAWITEMSTRUCT* dis) override {
            rows->push_back(static_cast<int>(dis->itemID));
            CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, color);
        }
    } owner;
    owner.rows = &drawn_rows;
    owner.color = blue;
    ASSERT_TRUE(CreateTop(owner, 0, 0, 300, 200));
    ASSERT_TRUE(drawn.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 300, 200), &owner, 1));
    drawn.InsertColumn(0, L"A", LVCFMT_LEFT, 100);
    drawn.InsertColumn(1, L"B", LVCFMT_LEFT, 100);
    drawn.InsertItem(0, L"x");
    drawn.InsertItem(1, L"y");
    Pump();
    CRect r;
    drawn.GetItemRect(1, &r, LVIR_BOUNDS);
    // x 150 lies in the second column, which spans 100 to 200, so the pixel shows that the fill
    // covers the whole row and not just the first column.
    EXPECT_EQ(ShownPixel(&drawn, r.left + 150, r.top + 2), blue);
    EXPECT_NE(std::find(drawn_rows.begin(), drawn_rows.end(), 1), drawn_rows.end());
}

TEST_F(ListViewTest, DraggingARowHandsTheDragToTheProgram) {
    Make(LVS_SHOWSELALWAYS, LVS_EX_FULLROWSELECT);
    const CPoint from = RowPoint(1);
    MouseDown(&list, from);
    // A move of 2 by 1 pixels is still within the tolerance of a click; the next, of 20 by 25, is
    // a drag.
    MouseMove(&list, CPoint(from.x + 2, from.y + 1));
    EXPECT_TRUE(parent.Codes({LVN_BEGINDRAG}).empty());
    MouseMove(&list, CPoint(from.x + 20, from.y + 25));
    MouseUp(&list, CPoint(from.x + 20, from.y + 25));
    ASSERT_EQ(parent.Codes({LVN_BEGINDRAG}).size(), 1u);
    // Pressing on the row may report a selection change first, so the drag is searched for. The
    // count above guarantees that one is found.
    auto drag = std::find_if(parent.notices.begin(), parent.notices.end(), [](const auto& n) { return n.code == LVN_BEGINDRAG; });
    EXPECT_EQ(drag->item, 1);
    // The drag is the program's: no click follows it.
    EXPECT_TRUE(parent.Codes({NM_CLICK}).empty());
}
}  // namespace

namespace {

// Destroying a report list whose header has a layout pending (its columns just changed) must not
// let the header read the columns of a list half torn down.
TEST_F(ListViewTest, AListDestroyedWithAPendingHeaderLayoutGoesQuietly) {
    Make(LVS_SHOWSELALWAYS, 0, 0);
    // Added after Make has pumped, and with no pump before DestroyWindow, so the header's layout
    // is still pending when the list goes.
    list.InsertColumn(2, L"文件数", LVCFMT_LEFT, 60);
    list.DeleteAllItems();
    EXPECT_TRUE(list.DestroyWindow());
    Pump();
}

}  // namespace
