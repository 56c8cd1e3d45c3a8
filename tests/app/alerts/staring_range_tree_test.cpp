// The monitor's symbol-range tree over a small block store of the test's own: which roots show
// for which markets, what checked nodes resolve to and which range names they record.
#include "app/alerts/sig_range_tree.h"
#include "tests/app/alerts/staring_range_source.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace staring_test;

int NodeOf(const SigRangeTree& tree, const std::string& text)
{
    const auto& nodes = tree.Nodes();
    const auto it = std::find_if(nodes.begin(), nodes.end(), [&](const SigRangeNode& n) { return n.text == text; });
    return it == nodes.end() ? -1 : static_cast<int>(it - nodes.begin());
}

std::vector<std::string> Roots(const SigRangeTree& tree)
{
    std::vector<std::string> out;
    for (const SigRangeNode& n : tree.Nodes())
        if (n.parent < 0) out.push_back(n.text);
    return out;
}

TEST(SigRangeTree, TheRootsFollowTheMarkets)
{
    const struct {
        std::set<uint8_t> markets;
        std::vector<std::string> roots;
        bool userListsOnly = false;
    } cases[] = {
        {{2, 5, 16}, {kPageRoot, kSw, kUser, kIndexRoot, kFuturesRoot, kDigitalRoot}},
        {{2, 5}, {kPageRoot, kSw, kUser, kIndexRoot, kFuturesRoot}},
        {{5, 16}, {kUser, kFuturesRoot, kDigitalRoot}},  // no market 2: no stock roots
        // A product without stocks: no category but the user's own lists (自定义 is none).
        {{2, 5, 16}, {kPageRoot, kIndexRoot, kFuturesRoot, kDigitalRoot}, true},
    };
    for (const auto& c : cases) {
        FakeSource source;
        source.markets = c.markets;
        source.userListsOnly = c.userListsOnly;
        SigRangeTree tree;
        tree.Build(source);
        EXPECT_EQ(Roots(tree), c.roots) << c.markets.size();
    }
    // The user's own lists stay.
    struct WithWatchList : FakeSource {
        std::vector<std::string> Categories() const override { return {kSw, "\xD7\xD4\xD1\xA1\xB9\xC9"}; }  // 自选股
    } watch;
    watch.userListsOnly = true;
    SigRangeTree user_lists;
    user_lists.Build(watch);
    EXPECT_EQ(Roots(user_lists), (std::vector<std::string>{kPageRoot, "\xD7\xD4\xD1\xA1\xB9\xC9", kIndexRoot, kFuturesRoot,
                                                           kDigitalRoot}));
    FakeSource source;
    SigRangeTree tree;
    tree.Build(source);
    const int futures = NodeOf(tree, kFuturesRoot);
    EXPECT_EQ(std::count_if(tree.Nodes().begin(), tree.Nodes().end(), [&](const SigRangeNode& n) { return n.parent == futures; }),
              6) << "six exchanges";
}

TEST(SigRangeTree, CheckedNodesResolveToTheirSymbolsOnceAndRecordTheirNames)
{
    FakeSource source;
    SigRangeTree tree;
    tree.Build(source);
    const int bank = NodeOf(tree, "bank"), city = NodeOf(tree, "city"), coal = NodeOf(tree, "coal");
    ASSERT_GE(city, 0);
    EXPECT_EQ(tree.Nodes()[static_cast<size_t>(city)].parent, bank);

    const struct {
        const char* what;
        std::vector<std::string> checked;
        std::vector<symbol_info> symbols;
        std::vector<std::string> names;
    } cases[] = {
        // A category root checks its blocks (the tree propagates); the root itself adds nothing,
        // and a symbol in two blocks counts once.
        {"category", {kSw, "bank", "city", "town", "coal"}, {S("1"), S("2"), S("3")},
         {kSw + "bank", kSw + "city", kSw + "town", kSw + "coal"}},
        // One level-2 block: its parent is partly checked and contributes nothing, nor is recorded.
        {"level 2", {"city"}, {S("2")}, {kSw + "city"}},
        {"page entry", {kShanghaiA}, {S("600000")}, {kShanghaiA}},
        {"block indexes", {kSw + "@index"}, {S("801780"), S("851911")}, {kSw}},
        {"futures root", {kFuturesRoot, "F8"}, {}, {}},
        {"digital", {kDigitalRoot}, {S("F16", 16)}, {kDigitalRoot}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<bool> checked(tree.Nodes().size(), false);
        for (const std::string& text : c.checked) {
            if (text == kSw + "@index") {
                // The 申万行业 entry under 板块指数.
                const int root = NodeOf(tree, kIndexRoot);
                for (size_t i = 0; i < tree.Nodes().size(); ++i)
                    if (tree.Nodes()[i].parent == root && tree.Nodes()[i].text == kSw) checked[i] = true;
                continue;
            }
            const int node = NodeOf(tree, text);
            if (node >= 0) checked[static_cast<size_t>(node)] = true;
        }
        const SigRangeTree::Resolved resolved = tree.Resolve(checked, source);
        EXPECT_EQ(resolved.symbols, c.symbols);
        std::vector<std::string> names;
        for (const auto& [name, number] : resolved.names) names.push_back(name);
        std::vector<std::string> expected = c.names;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
    }
    (void)coal;
}

TEST(SigRangeTree, AStoredNameTheTreeNoLongerHasRestoresNothingAndIsDroppedAtTheNextResolve)
{
    FakeSource source;
    source.markets = {5};  // the stock roots are gone
    SigRangeTree tree;
    tree.Build(source);
    const std::map<std::string, int32_t> stored{{kShanghaiA, 0}, {kUser + "mine", 0}};
    std::vector<bool> checked(tree.Nodes().size(), false);
    for (size_t i = 0; i < checked.size(); ++i) checked[i] = tree.IsNamed(static_cast<int>(i), stored);
    const SigRangeTree::Resolved resolved = tree.Resolve(checked, source);
    EXPECT_EQ(resolved.symbols, (std::vector<symbol_info>{S("9")}));
    EXPECT_EQ(resolved.names, (std::map<std::string, int32_t>{{kUser + "mine", 0}}));
}

// The screening dialog's shape: no "风险" entry, level-1 blocks only, numbered in their order.
TEST(SigRangeTree, TheScreeningShapeLeavesOutRiskAndLevel2Blocks)
{
    FakeSource source;
    SigRangeTree full, screening;
    full.Build(source);
    screening.Build(source, SigRangeShape{false, false});
    const auto children = [](const SigRangeTree& tree, const std::string& parent) {
        std::vector<std::string> out;
        const int at = NodeOf(tree, parent);
        for (const SigRangeNode& n : tree.Nodes())
            if (n.parent == at) out.push_back(n.text);
        return out;
    };
    EXPECT_EQ(children(full, kPageRoot).size(), 10u);
    const std::vector<std::string> pages = children(screening, kPageRoot);
    EXPECT_EQ(pages.size(), 9u);
    EXPECT_EQ(std::count(pages.begin(), pages.end(), "\xB7\xE7\xCF\xD5"), 0) << "风险";
    EXPECT_EQ(children(screening, kSw), (std::vector<std::string>{"bank", "coal"}));
    EXPECT_TRUE(children(screening, "bank").empty());
    EXPECT_EQ(screening.Nodes()[static_cast<size_t>(NodeOf(screening, "coal"))].itemNumber, 20001);
}

// A block list that grew before a saved block: the name brings the check back to the same block;
// a selection saved without names (an older file) still goes by number.
TEST(SigRangeTree, ASavedSelectionComesBackByNameFirst)
{
    const SigRangeShape shape{false, false};
    FakeSource before;
    SigRangeTree tree;
    tree.Build(before, shape);
    std::vector<bool> checked(tree.Nodes().size(), false);
    for (const std::string& text : {kSw, std::string("bank"), kShanghaiA}) checked[static_cast<size_t>(NodeOf(tree, text))] = true;
    const SigRangeSelection saved = tree.Save(checked);
    EXPECT_EQ(saved.numbers, (std::vector<int32_t>{10000, 0, 20000}));
    EXPECT_EQ(saved.names, (std::vector<std::string>{kShanghaiA, "", kSw + "bank"}));

    GrownSource after;
    SigRangeTree grown;
    grown.Build(after, shape);
    const auto checkedTexts = [&grown](const std::vector<bool>& marks) {
        std::vector<std::string> out;
        for (size_t i = 0; i < marks.size(); ++i)
            if (marks[i]) out.push_back(grown.Nodes()[i].text);
        return out;
    };
    EXPECT_EQ(checkedTexts(grown.Restore(saved)), (std::vector<std::string>{kShanghaiA, "bank"}));
    EXPECT_EQ(checkedTexts(grown.Restore({saved.numbers, {}})), (std::vector<std::string>{kShanghaiA, "acid"}));
}

}  // namespace
