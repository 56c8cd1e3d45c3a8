#include "gui_fixture.h"

#include "platform/winui/imagelist.h"
#include "platform/winui/treectrl.h"

#include <array>

using namespace qen::winui::testing;

namespace {
// The parent of a tree: records its notifications and answers them through `answer`.
class TreeParent : public CWnd {
public:
    struct Notice {
        UINT code;
        HTREEITEM old_item, new_item;
    };
    std::vector<Notice> notices;
    std::function<LRESULT(NMHDR*)> answer;

    std::vector<UINT> Codes() const {
        std::vector<UINT> out;
        for (const Notice& n : notices) out.push_back(n.code);
        return out;
    }

protected:
    BOOL OnNotify(WPARAM, LPARAM lp, LRESULT* result) override {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        Notice n{hdr->code, nullptr, nullptr};
        if (hdr->code == TVN_SELCHANGING || hdr->code == TVN_SELCHANGED || hdr->code == TVN_ITEMEXPANDING ||
            hdr->code == TVN_ITEMEXPANDED) {
            auto* tv = reinterpret_cast<NMTREEVIEW*>(lp);
            n.old_item = tv->itemOld.hItem, n.new_item = tv->itemNew.hItem;
        }
        if (hdr->code != TVN_GETDISPINFO && hdr->code != NM_CUSTOMDRAW) notices.push_back(n);
        *result = answer ? answer(hdr) : 0;
        return TRUE;
    }
};

class TreeViewTest : public GuiTest {
protected:
    TreeParent parent;
    CTreeCtrl tree;
    HTREEITEM shares = nullptr, sh = nullptr, sz = nullptr, futures = nullptr;

    void Make(DWORD style) {
        ASSERT_TRUE(CreateTop(parent, 50, 50, 300, 300));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | style,
                                CRect(0, 0, 300, 300), &parent, 77));
        shares = tree.InsertItem(L"股票");
        sh = tree.InsertItem(L"上证A股", shares);
        sz = tree.InsertItem(L"深证A股", shares);
        futures = tree.InsertItem(L"期货");
        tree.InsertItem(L"商品期货", futures);
        tree.Expand(shares, TVE_EXPAND);
        Pump();
        parent.notices.clear();
    }

    void TearDown() override {
        parent.answer = nullptr;
        parent.DestroyWindow();
        GuiTest::TearDown();
    }

    // A point of the item's label, or of its state icon.
    CPoint LabelPoint(HTREEITEM item) {
        CRect r;
        EXPECT_TRUE(tree.GetItemRect(item, &r, TRUE));
        return CPoint(r.left + 3, (r.top + r.bottom) / 2);
    }
    CPoint PartPoint(HTREEITEM item, UINT part) {
        CRect r;
        tree.GetItemRect(item, &r, FALSE);
        for (int x = r.left; x < r.right; ++x) {
            UINT flags = 0;
            if (tree.HitTest(CPoint(x, (r.top + r.bottom) / 2), &flags) == item && (flags & part)) return CPoint(x + 2, (r.top + r.bottom) / 2);
        }
        ADD_FAILURE() << "no such part";
        return CPoint(0, 0);
    }
};

TEST_F(TreeViewTest, ARefusedSelectionChangeKeepsTheOldSelection) {
    Make(0);
    // The parent refuses to leave "上证A股" for "期货".
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code != TVN_SELCHANGING) return 0;
        auto* tv = reinterpret_cast<NMTREEVIEW*>(hdr);
        return tv->itemNew.hItem == futures ? TRUE : FALSE;
    };
    Click(&tree, LabelPoint(sh));
    EXPECT_EQ(tree.GetSelectedItem(), sh);
    ASSERT_EQ(parent.Codes(), (std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED, NM_CLICK}));
    EXPECT_EQ(parent.notices[0].new_item, sh);

    parent.notices.clear();
    Click(&tree, LabelPoint(futures));
    EXPECT_EQ(tree.GetSelectedItem(), sh);
    EXPECT_EQ(parent.Codes(), (std::vector<UINT>{TVN_SELCHANGING, NM_CLICK}));
    EXPECT_FALSE(tree.SelectItem(futures));
    EXPECT_EQ(tree.GetSelectedItem(), sh);
    // Other moves go through, by key too; the notice tells the old and the new item.
    tree.SetFocus();
    parent.notices.clear();
    KeyPress(VK_DOWN);
    EXPECT_EQ(tree.GetSelectedItem(), sz);
    ASSERT_EQ(parent.Codes(), (std::vector<UINT>{TVN_KEYDOWN, TVN_SELCHANGING, TVN_SELCHANGED}));
    EXPECT_EQ(parent.notices[2].old_item, sh);
    EXPECT_EQ(parent.notices[2].new_item, sz);
}

TEST_F(TreeViewTest, CheckBoxesCycleThroughTheStateImages) {
    Make(TVS_CHECKBOXES);
    EXPECT_FALSE(tree.GetCheck(sh));
    const CPoint box = PartPoint(sh, TVHT_ONITEMSTATEICON);
    Click(&tree, box);
    EXPECT_TRUE(tree.GetCheck(sh));
    // A click on a check box leaves the selection where it was.
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    Click(&tree, box);
    EXPECT_FALSE(tree.GetCheck(sh));

    // With state images of its own (none, unchecked, checked, partly) a box has three states.
    CImageList states;
    ASSERT_TRUE(states.Create(13, 13, ILC_COLOR32 | ILC_MASK, 4, 0));
    CBitmap strip;
    strip.CreateBitmap(52, 13, 1, 32, nullptr);
    states.Add(&strip, static_cast<CBitmap*>(nullptr));
    ASSERT_EQ(states.GetImageCount(), 4);
    tree.SetImageList(&states, TVSIL_STATE);
    Pump();
    const CPoint own_box = PartPoint(sz, TVHT_ONITEMSTATEICON);
    std::vector<UINT> seen;
    for (int i = 0; i < 4; ++i) {
        Click(&tree, own_box);
        seen.push_back(tree.GetItemState(sz, TVIS_STATEIMAGEMASK) >> 12);
    }
    EXPECT_EQ(seen, (std::vector<UINT>{2, 3, 1, 2}));

    // The space key on the selected item does the same; a click the program handles does not.
    tree.SelectItem(sz);
    tree.SetFocus();
    KeyPress(VK_SPACE);
    EXPECT_EQ(tree.GetItemState(sz, TVIS_STATEIMAGEMASK) >> 12, 3u);
    parent.answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == NM_CLICK ? TRUE : 0; };
    Click(&tree, own_box);
    EXPECT_EQ(tree.GetItemState(sz, TVIS_STATEIMAGEMASK) >> 12, 3u);
    tree.SetImageList(nullptr, TVSIL_STATE);
}

// The highlight of the selected item lies on its label alone, and goes with the label: the
// indentation before the item stays as the rows around it, with the focus and without.
TEST_F(TreeViewTest, TheSelectionHighlightsTheLabelAndNothingBeforeIt) {
    Make(0);
    tree.SelectItem(sh);
    CRect row, label;
    ASSERT_TRUE(tree.GetItemRect(sh, &row, FALSE));
    ASSERT_TRUE(tree.GetItemRect(sh, &label, TRUE));
    ASSERT_GT(label.left, row.left + 4) << "a child's label stands indented";
    const int indent_x = row.left + 2, below = row.Height();
    const auto pixels = [&] {
        tree.RedrawWindow();
        Pump();
        return std::array<COLORREF, 4>{ShownPixel(&tree, indent_x, row.top + 2), ShownPixel(&tree, indent_x, row.top + below + 2),
                                       ShownPixel(&tree, label.left + 1, label.top + 1),
                                       ShownPixel(&tree, label.left + 1, label.top + below + 1)};
    };
    struct Case {
        const char* focus;
        DWORD show_always;
        bool label_highlighted;
    };
    const Case cases[] = {{"the tree", TVS_SHOWSELALWAYS, true}, {"the parent", 0, false}};
    for (const Case& c : cases) {
        tree.ModifyStyle(TVS_SHOWSELALWAYS, c.show_always);
        if (c.label_highlighted) tree.SetFocus(); else parent.SetFocus();
        const std::array<COLORREF, 4> seen = pixels();
        EXPECT_EQ(seen[0], seen[1]) << "the indentation before the selected item, focus on " << c.focus;
        EXPECT_EQ(seen[2] != seen[3], c.label_highlighted) << "the label, focus on " << c.focus;
    }
}

TEST_F(TreeViewTest, TheUserOpensItemsTheProgramLets) {
    Make(0);
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        return hdr->code == TVN_ITEMEXPANDING && reinterpret_cast<NMTREEVIEW*>(hdr)->itemNew.hItem == futures ? TRUE : FALSE;
    };
    Click(&tree, PartPoint(futures, TVHT_ONITEMBUTTON));
    EXPECT_EQ(tree.GetItemState(futures, TVIS_EXPANDED), 0u);
    EXPECT_EQ(parent.Codes(), (std::vector<UINT>{TVN_ITEMEXPANDING, NM_CLICK}));
    parent.notices.clear();
    // A double click on a label closes an open item.
    DoubleClick(&tree, LabelPoint(shares));
    EXPECT_EQ(tree.GetItemState(shares, TVIS_EXPANDED), 0u);
    // The program's own expansion is not announced.
    parent.notices.clear();
    tree.Expand(futures, TVE_EXPAND);
    EXPECT_NE(tree.GetItemState(futures, TVIS_EXPANDED), 0u);
    EXPECT_TRUE(parent.notices.empty());
    // Navigation follows the open items.
    EXPECT_EQ(tree.GetNextVisibleItem(futures), tree.GetChildItem(futures));
    EXPECT_EQ(tree.GetParentItem(sz), shares);
    EXPECT_EQ(tree.GetNextSiblingItem(sh), sz);
    EXPECT_EQ(tree.GetCount(), 5u);
    tree.DeleteItem(shares);
    EXPECT_EQ(tree.GetCount(), 2u);
    EXPECT_EQ(tree.GetRootItem(), futures);
}

TEST_F(TreeViewTest, ATreeDestroyedBeforeItWasLaidOutLeavesNothingBehind) {
    // Items added and the tree destroyed at once: the view's pending layout runs after the
    // tree's items are gone.
    ASSERT_TRUE(CreateTop(parent, 50, 50, 300, 300));
    CTreeCtrl quick;
    ASSERT_TRUE(quick.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_CHECKBOXES, CRect(0, 0, 300, 300), &parent, 78));
    const HTREEITEM top = quick.InsertItem(L"所有类型");
    quick.InsertItem(L"日线数据", top);
    quick.Expand(top, TVE_EXPAND);
    quick.DestroyWindow();
    Pump(50);
    EXPECT_EQ(quick.GetSafeHwnd(), nullptr);
}
}  // namespace
