#include "app/pages/controls/muti_tree_ctrl.h"
#include "tests/platform/winui/gui_fixture.h"

#include <map>
#include <string>

using namespace qen::winui::testing;

namespace {

// Counts the check-change messages the tree sends its parent.
class TreeOwner : public CWnd {
public:
    int changes = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override {
        if (message == CMutiTreeCtrl::kCheckChanged) ++changes;
        return CWnd::WindowProc(message, wp, lp);
    }
};

// 全部
//   股票: 上证, 深证
//     板块: 行业, 概念
//   期货: 商品
//   说明 (no check box)
class MutiTreeTest : public GuiTest {
protected:
    TreeOwner owner;
    CMutiTreeCtrl tree;
    std::map<std::wstring, HTREEITEM> items;

    void SetUp() override {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, CRect(40, 40, 340, 440), nullptr, 0));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES | TVS_SHOWSELALWAYS,
                                CRect(0, 0, 300, 400), &owner, 5));
        Add(L"全部", TVI_ROOT);
        for (const wchar_t* name : {L"股票", L"期货", L"说明"}) Add(name, items[L"全部"]);
        for (const wchar_t* name : {L"上证", L"深证", L"板块"}) Add(name, items[L"股票"]);
        for (const wchar_t* name : {L"行业", L"概念"}) Add(name, items[L"板块"]);
        Add(L"商品", items[L"期货"]);
        tree.SetItemState(items[L"说明"], INDEXTOSTATEIMAGEMASK(0), TVIS_STATEIMAGEMASK);
        for (const auto& [name, item] : items) tree.Expand(item, TVE_EXPAND);
        Pump();
    }
    void TearDown() override {
        owner.DestroyWindow();
        GuiTest::TearDown();
    }
    void Add(const std::wstring& name, HTREEITEM parent) { items[name] = tree.InsertItem(name.c_str(), parent); }
    UINT State(const wchar_t* name) { return tree.GetCheckState(items[name]); }
    // Every item's state, in a fixed order: 全部 股票 上证 深证 板块 行业 概念 期货 商品 说明.
    std::wstring States() {
        std::wstring out;
        for (const wchar_t* name : {L"全部", L"股票", L"上证", L"深证", L"板块", L"行业", L"概念", L"期货", L"商品", L"说明"})
            out += static_cast<wchar_t>(L'0' + State(name));
        return out;
    }
    CPoint BoxPoint(const wchar_t* name) {
        const HTREEITEM item = items[name];
        tree.EnsureVisible(item);
        Pump();
        CRect r;
        tree.GetItemRect(item, &r, FALSE);
        for (int x = r.left; x < r.right; ++x) {
            UINT flags = 0;
            if (tree.HitTest(CPoint(x, r.CenterPoint().y), &flags) == item && (flags & TVHT_ONITEMSTATEICON))
                return CPoint(x + 2, r.CenterPoint().y);
        }
        ADD_FAILURE() << "no check box";
        return CPoint(0, 0);
    }
    void ClickBox(const wchar_t* name) { Click(&tree, BoxPoint(name)); }
};

TEST_F(MutiTreeTest, AClickOnABoxSetsTheSubtreeAndTheAncestorsFollow) {
    EXPECT_EQ(States(), L"1111111110");
    ClickBox(L"股票");
    // The whole subtree follows; 全部 is partly checked since 期货 is not; the clicked item is selected.
    EXPECT_EQ(States(), L"3222222110");
    EXPECT_EQ(tree.GetSelectedItem(), items[L"股票"]);
    EXPECT_EQ(owner.changes, 1);

    // Checking the last unchecked child makes the parent checked and the grandparent, whose other children are all
    // checked (说明 has no box and does not count), follows.
    ClickBox(L"商品");
    EXPECT_EQ(States(), L"2222222220");
    EXPECT_EQ(owner.changes, 2);

    // Unchecking one leaf makes every ancestor partly checked.
    ClickBox(L"概念");
    EXPECT_EQ(States(), L"3322321220");
    EXPECT_FALSE(tree.GetCheck(items[L"板块"]));
    EXPECT_TRUE(tree.GetCheck(items[L"行业"]));

    // A partly checked item becomes checked with all of its subtree; an item without a box keeps having none.
    ClickBox(L"全部");
    EXPECT_EQ(States(), L"2222222220");
    EXPECT_EQ(owner.changes, 4);
}

TEST_F(MutiTreeTest, AClickOutsideTheBoxesChangesNoCheck) {
    CRect label;
    tree.GetItemRect(items[L"深证"], &label, TRUE);
    Click(&tree, CPoint(label.left + 3, label.CenterPoint().y));
    EXPECT_EQ(tree.GetSelectedItem(), items[L"深证"]);
    EXPECT_EQ(States(), L"1111111110");
    EXPECT_EQ(owner.changes, 0);
}

TEST_F(MutiTreeTest, SpaceTogglesTheSelectedItemOnly) {
    tree.SelectItem(items[L"板块"]);
    tree.SetFocus();
    Pump();
    KeyPress(VK_SPACE, L" ");
    EXPECT_EQ(States(), L"3311222110");
    EXPECT_EQ(owner.changes, 1);
    KeyPress(VK_SPACE, L" ");
    EXPECT_EQ(States(), L"1111111110");
    EXPECT_EQ(tree.GetSelectedItem(), items[L"板块"]);
    EXPECT_EQ(owner.changes, 2);

    // An item without a box: nothing happens, nor without a selection.
    tree.SelectItem(items[L"说明"]);
    KeyPress(VK_SPACE, L" ");
    tree.SelectItem(nullptr);
    KeyPress(VK_SPACE, L" ");
    EXPECT_EQ(States(), L"1111111110");
    EXPECT_EQ(owner.changes, 2);
}

TEST_F(MutiTreeTest, SetCheckLeavesTheChildrenAndTellsNobody) {
    tree.SetCheck(items[L"股票"], TRUE);
    EXPECT_EQ(States(), L"3211111110");
    tree.SetCheck(items[L"期货"], TRUE);
    tree.SetCheck(items[L"商品"], TRUE);
    EXPECT_EQ(States(), L"2211111220");
    tree.SetCheck(items[L"股票"], FALSE);
    EXPECT_EQ(States(), L"3111111220");
    EXPECT_EQ(owner.changes, 0);
}

}  // namespace
