/*
 * Drives a list control through simulated drags and checks what its owner is told at the drop,
 * which row is highlighted on the way, and what the drag image looks like. The fixture puts the
 * list inside an owner window that copies each drop notification into a vector. A test creates the
 * rows with Make, selects some, sends the begin-drag notification through the owner, then sends
 * mouse moves and a release straight to the list. These are sent rather than posted, so their
 * effect can be checked on the next line. Make has to run first, since the other helpers need the
 * list window.
 */
#include "app/pages/controls/drag_list_ctrl.h"
#include "tests/platform/winui/gui_fixture.h"

#include <vector>

using namespace qen::winui::testing;

namespace {

constexpr UINT kListId = 9;

// What the owner saw of one drop notification, copied while it was being sent.
struct Drop {
    WPARAM id = 0;
    HWND from = nullptr;
    UINT_PTR idFrom = 0;
    // -2 is neither a row nor the -1 a list view uses for no item, so a field left unset shows up.
    int row = -2;
    std::vector<int> table;  // up to and including the ending -1
};

class DropOwner : public CWnd {
public:
    std::vector<Drop> drops;

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == CDragListCtrl::kDropNotify) {
            const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lp);
            Drop d{wp, nm->hdr.hwndFrom, nm->hdr.idFrom, nm->iItem, {}};
            const int* rows = reinterpret_cast<const int*>(nm->lParam);
            // The bound keeps the copy inside the table even when no -1 ends it.
            for (int i = 0; i < CDragListCtrl::kTableSize; ++i) {
                d.table.push_back(rows[i]);
                if (rows[i] == -1) break;
            }
            drops.push_back(d);
            return 0;
        }
        return CWnd::WindowProc(m, wp, lp);
    }
};

class DragListTest : public GuiTest {
protected:
    DropOwner owner;
    CDragListCtrl list;

    void Make(int rows, int height = 400) {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, CRect(40, 40, 440, 40 + height), nullptr, 0));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 400, height), &owner,
                                kListId));
        list.InsertColumn(0, L"代码", LVCFMT_LEFT, 120);
        list.InsertColumn(1, L"名称", LVCFMT_LEFT, 200);
        for (int row = 0; row < rows; ++row) {
            list.InsertItem(row, L"600000");
            list.SetItemText(row, 1, L"璞岑银行");
        }
        Pump();
    }
    void TearDown() override {
        owner.DestroyWindow();
        GuiTest::TearDown();
    }
    void Select(std::initializer_list<int> rows) {
        for (int row : rows) list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    // A point in the list's client coordinates: x 60 lies in the first column, 120 wide, and y is
    // the middle of the row.
    CPoint RowPoint(int row) {
        CRect r;
        list.GetItemRect(row, &r, LVIR_BOUNDS);
        return CPoint(60, r.CenterPoint().y);
    }
    // The list view's own drag notification, as it reaches the owner and is reflected.
    void BeginDrag(CPoint at) {
        NMLISTVIEW nm{};
        nm.hdr.hwndFrom = list.m_hWnd;
        nm.hdr.idFrom = kListId;
        nm.hdr.code = LVN_BEGINDRAG;
        // The row under the point, or -1 when there is none, as the list view itself would report
        // it.
        nm.iItem = list.HitTest(at);
        nm.ptAction = at;
        owner.SendMessage(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&nm));
    }
    void MoveTo(CPoint at) { list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y)); }
    void Release(CPoint at) { list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y)); }
};

TEST_F(DragListTest, DropOnRowSendsOneNotificationWithTheRowAndTheEndedTable) {
    Make(8);
    Select({1, 3, 4});
    BeginDrag(RowPoint(3));
    ASSERT_TRUE(list.IsDragging());
    EXPECT_EQ(::GetCapture(), list.m_hWnd);
    MoveTo(RowPoint(6));
    EXPECT_EQ(list.DropTarget(), 6);
    EXPECT_EQ(list.GetItemState(6, LVIS_DROPHILITED), static_cast<UINT>(LVIS_DROPHILITED));
    MoveTo(RowPoint(7));
    EXPECT_EQ(list.GetItemState(6, LVIS_DROPHILITED), 0u) << "the old target loses its highlight";
    Release(RowPoint(7));

    ASSERT_EQ(owner.drops.size(), 1u);
    const Drop& d = owner.drops[0];
    EXPECT_EQ(d.id, kListId);
    EXPECT_EQ(d.from, list.m_hWnd);
    EXPECT_EQ(d.idFrom, kListId);
    EXPECT_EQ(d.row, 7);
    EXPECT_EQ(d.table, (std::vector<int>{1, 3, 4, -1}));
    EXPECT_FALSE(list.IsDragging());
    EXPECT_EQ(list.GetItemState(7, LVIS_DROPHILITED), 0u);
    EXPECT_NE(::GetCapture(), list.m_hWnd);
}

TEST_F(DragListTest, NoDropWithoutTargetOrSelection) {
    Make(4);
    // A release below the last row: nothing is reported.
    Select({0});
    BeginDrag(RowPoint(0));
    ASSERT_TRUE(list.IsDragging());
    // Four rows do not reach y 380 in a list 400 high, so the point is inside the list but on no
    // row.
    const CPoint below(60, 380);
    MoveTo(below);
    Release(below);
    EXPECT_FALSE(list.IsDragging());
    EXPECT_TRUE(owner.drops.empty());

    // Without a selected row no drag starts and a release is an ordinary one.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    // The notification is made by hand, so nothing selects row 2 on the way; a real press on it
    // would.
    BeginDrag(RowPoint(2));
    EXPECT_FALSE(list.IsDragging());
    EXPECT_EQ(list.DraggedRows()[0], -1);
    Release(RowPoint(2));
    EXPECT_TRUE(owner.drops.empty());
}

// A table of 128 entries cannot hold 200 rows and its end: the first 127 are dragged.
TEST_F(DragListTest, MoreRowsThanTheTableHoldsDragTheFirstOnes) {
    Make(200);
    // Index -1 applies the state to all the rows at once.
    list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    BeginDrag(RowPoint(0));
    ASSERT_TRUE(list.IsDragging());
    MoveTo(RowPoint(2));
    Release(RowPoint(2));
    ASSERT_EQ(owner.drops.size(), 1u);
    const std::vector<int>& table = owner.drops[0].table;
    // 127 rows and the end make 128 entries. The owner's copy would also stop at 128 without an
    // end, so the check of the last entry is the one that proves it is there.
    ASSERT_EQ(table.size(), static_cast<size_t>(CDragListCtrl::kTableSize));
    for (int i = 0; i < CDragListCtrl::kMaxDragged; ++i) ASSERT_EQ(table[static_cast<size_t>(i)], i);
    EXPECT_EQ(table.back(), -1);
}

// Pixels of the drag image drawn over a marker colour: the marker shows where the image is
// transparent.
class DragImageProbe {
public:
    DragImageProbe(CImageList* images, int w, int h) : bitmap_(nullptr, w, h) {
        bitmap_.dc.FillSolidRect(0, 0, w, h, kMarker);
        images->Draw(&bitmap_.dc, 0, CPoint(0, 0), ILD_TRANSPARENT);
    }
    // The point has to lie inside the bitmap: GetPixel returns CLR_INVALID outside it, which would
    // count as painted.
    bool Painted(int x, int y) { return bitmap_.dc.GetPixel(x, y) != kMarker; }

private:
    static constexpr COLORREF kMarker = RGB(1, 2, 3);
    MemoryBitmap bitmap_;
};

TEST_F(DragListTest, DragImageOfTallSelectionIsACircleAroundTheCursor) {
    struct Case {
        const char* what;
        std::vector<int> rows;
        bool cut;
    };
    const Case cases[] = {
        {"two rows: the whole rows", {2, 3}, false},
        {"rows over more than 128 px: a circle of radius 64", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner.drops.clear();
        // The windows are made in the first round only and kept, so the drops and the selection of
        // the previous round are cleared by hand.
        if (!list.m_hWnd) Make(20);
        list.SetItemState(-1, 0, LVIS_SELECTED);
        for (int row : c.rows) list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        // The middle row is held: index 2 / 2 = 1 is row 3 in the first case, 15 / 2 = 7 is row 7
        // in the second.
        const CPoint at = RowPoint(c.rows[c.rows.size() / 2]);
        BeginDrag(at);
        ASSERT_TRUE(list.IsDragging());
        IMAGEINFO info{};
        ASSERT_TRUE(list.DragImage()->GetImageInfo(0, &info));
        const CRect box(info.rcImage);
        CRect first, last;
        list.GetItemRect(c.rows.front(), &first, LVIR_BOUNDS);
        list.GetItemRect(c.rows.back(), &last, LVIR_BOUNDS);
        DragImageProbe probe(list.DragImage(), box.Width(), box.Height());
        if (c.cut) {
            ASSERT_GT(last.bottom - first.top, 2 * CDragListCtrl::kImageRadius);
            EXPECT_EQ(box.Height(), 2 * CDragListCtrl::kImageRadius);
            // The cursor is the image's centre vertically; its corners lie outside the circle.
            EXPECT_TRUE(probe.Painted(at.x, CDragListCtrl::kImageRadius)) << "the centre";
            // With the centre at (60, 64), the point (2, 2) is 58 across and 62 up, about 85
            // pixels away and so outside a radius of 64.
            EXPECT_FALSE(probe.Painted(2, 2)) << "the top-left corner";
            EXPECT_FALSE(probe.Painted(2, box.Height() - 3)) << "the bottom-left corner";
        } else {
            EXPECT_EQ(box.Height(), last.bottom - first.top);
            EXPECT_TRUE(probe.Painted(2, 2));
        }
        // Ends the drag so that the next round can begin one.
        Release(CPoint(60, 399));
    }
}

}  // namespace
