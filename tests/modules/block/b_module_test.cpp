// Categories, blocks, children, attributes and members of the block module.
#include <gtest/gtest.h>

#include "modules/block/b_module.h"

namespace {

symbol_info sym(uint8_t market, const char* code)
{
    return symbol_info{market, code};
}

// The returned code is dropped here. Starting from a fresh vector matters because
// get_category_list appends to what it is given.
std::vector<std::string> category_names(const b_module& m)
{
    std::vector<std::string> names;
    m.get_category_list(names);
    return names;
}

std::vector<block_info> all_blocks(const b_module& m)
{
    std::vector<block_info> blocks;
    m.get_block_list(blocks);
    return blocks;
}

// For a block that does not exist the 104 is dropped and the result is an empty list, so a test
// that must tell an absent block from an empty one has to ask has_block as well.
std::vector<symbol_info> members(const b_module& m, const block_info& key)
{
    std::vector<symbol_info> list;
    m.get_block_member_list(key, list);
    return list;
}

using names = std::vector<std::string>;
using keys = std::vector<block_info>;
using symbols = std::vector<symbol_info>;

TEST(BlockModule, CategoriesAreCreatedOnceAndKeepTheirOrder)
{
    b_module m;
    // An empty name is refused with 100 and leaves nothing behind in the list.
    EXPECT_EQ(m.create_categroy(""), 100);
    EXPECT_TRUE(category_names(m).empty());

    // A repeat also returns 0, so the code cannot tell a new category from an existing one; the
    // list checked below shows that "X" was stored once.
    EXPECT_EQ(m.create_categroy("X"), 0);
    EXPECT_EQ(m.create_categroy("X"), 0);
    EXPECT_EQ(m.create_categroy("x"), 0);  // letter case makes another name
    // Creating a block makes its missing category on the way, and "Y" takes its place at the end
    // of the order.
    EXPECT_EQ(m.create_block("Y", "A"), 0);
    EXPECT_EQ(category_names(m), (names{"X", "x", "Y"}));

    names appended{"kept"};
    EXPECT_EQ(m.get_category_list(appended), 0);
    EXPECT_EQ(appended, (names{"kept", "X", "x", "Y"}));

    // Removing an unknown name changes nothing, and the categories that remain keep their relative
    // order.
    m.remove_category("x");
    m.remove_category("missing");
    EXPECT_EQ(category_names(m), (names{"X", "Y"}));
    EXPECT_TRUE(m.has_category("Y"));
    EXPECT_FALSE(m.has_category("x"));

    // Clearing a category drops its blocks but keeps the category itself, unlike remove_category.
    m.clear_category_block("Y");
    EXPECT_TRUE(m.has_category("Y"));
    EXPECT_FALSE(m.has_block({"Y", "A"}));

    m.clear();
    EXPECT_TRUE(category_names(m).empty());
}

TEST(BlockModule, CreatingBlocksNeedsEveryName)
{
    b_module m;
    // One empty name in any position gives 100, and the refusal comes before side effects: "X" is
    // a valid category name here, yet it is not created.
    EXPECT_EQ(m.create_block("X", ""), 100);
    EXPECT_EQ(m.create_block("", "A"), 100);
    EXPECT_EQ(m.create_block("X", "", "C"), 100);
    EXPECT_FALSE(m.has_category("X"));

    // As with categories, a repeated block returns 0 and leaves a single entry in the list.
    EXPECT_EQ(m.create_block("X", "A"), 0);
    EXPECT_EQ(m.create_block("X", "A"), 0);
    EXPECT_EQ(m.create_block("X", "B"), 0);
    EXPECT_EQ(all_blocks(m), (keys{{"X", "A"}, {"X", "B"}}));
}

TEST(BlockModule, BlockListsReplaceOrAppendAsTheyShould)
{
    b_module m;
    // The blocks are made in the order X, Y, X so that grouping shows: the full listing goes
    // category by category, giving A, C, B and not the creation order A, B, C.
    m.create_block("X", "A");
    m.create_block("Y", "B");
    m.create_block("X", "C");
    m.create_block("X", "A", "A1");

    // The stale entry tells the two overloads apart. Without a category argument the caller's list
    // is replaced.
    keys list{{"old", "entry"}};
    EXPECT_EQ(m.get_block_list(list), 0);
    EXPECT_EQ(list, (keys{{"X", "A"}, {"X", "C"}, {"Y", "B"}}));  // level-1 blocks only

    // With a category argument the results are appended, so the stale entry stays in front.
    keys of_x{{"old", "entry"}};
    EXPECT_EQ(m.get_block_list("X", of_x), 0);
    EXPECT_EQ(of_x, (keys{{"old", "entry"}, {"X", "A"}, {"X", "C"}}));

    // An unknown category gives 104 and the caller's list is not touched.
    keys untouched{{"old", "entry"}};
    EXPECT_EQ(m.get_block_list("Z", untouched), 104);
    EXPECT_EQ(untouched, (keys{{"old", "entry"}}));
}

TEST(BlockModule, ChildBlocksHangUnderAnExistingParent)
{
    b_module m;
    m.create_categroy("X");
    // The result is 0 although no child is made, so a caller who needs to know must ask has_block.
    EXPECT_EQ(m.create_block("X", "P", "C"), 0);  // no parent P yet: nothing made
    EXPECT_FALSE(m.has_block({"X", "P", "C"}));

    m.create_block("X", "P");
    EXPECT_EQ(m.create_block("X", "P", "C"), 0);
    EXPECT_EQ(m.create_block("X", "P", "C"), 0);
    EXPECT_EQ(m.create_block("X", "P", "D"), 0);
    EXPECT_TRUE(m.has_block({"X", "P", "C"}));
    // A child is found only through its parent: the two-part key names a level-1 block, and there
    // is none called "C".
    EXPECT_FALSE(m.has_block({"X", "C"}));
    EXPECT_EQ(m.get_block_children_size({"X", "P"}), 2);
    // The size is 0 for an absent block as well as for one without children; only
    // get_block_children separates the two, with its 104.
    EXPECT_EQ(m.get_block_children_size({"X", "nothing"}), 0);

    keys children{{"old", "entry"}};
    EXPECT_EQ(m.get_block_children({"X", "P"}, children), 0);
    EXPECT_EQ(children, (keys{{"old", "entry"}, {"X", "P", "C"}, {"X", "P", "D"}}));
    EXPECT_EQ(m.get_block_children({"X", "nothing"}, children), 104);

    // The children's names in place: in order, a child has none, an absent block gives no call.
    std::vector<std::string> read;
    // The callback receives views, so the names are copied into strings that outlive the call.
    // Since assign replaces the old content, an empty span leaves an empty vector, which proves
    // that the callback ran.
    const auto keep = [&](std::span<const std::string_view> names) { read.assign(names.begin(), names.end()); };
    EXPECT_EQ(m.read_block_children_names({"X", "P"}, keep), 0);
    EXPECT_EQ(read, (std::vector<std::string>{"C", "D"}));
    EXPECT_EQ(m.read_block_children_names({"X", "P", "C"}, keep), 0);
    EXPECT_TRUE(read.empty());
    // The marker text would be wiped if the callback ran, so finding it afterwards shows that an
    // absent block causes no call.
    read = {"untouched"};
    EXPECT_EQ(m.read_block_children_names({"X", "nothing"}, keep), 104);
    EXPECT_EQ(read, (std::vector<std::string>{"untouched"}));

    // A new child starts like a new level-1 block.
    symbol_info index{9, "x"};
    qen::xdate date(20240101u);
    uint8_t method = 9;
    // A block whose index was never set answers 104 but still resets the output to an empty
    // symbol. For an absent block the code is the same and the output keeps its old value, as the
    // test of missing blocks shows.
    EXPECT_EQ(m.get_block_index({"X", "P", "C"}, index), 104);
    EXPECT_EQ(index, symbol_info{});
    EXPECT_EQ(m.get_block_begin_date({"X", "P", "C"}, date), 0);
    EXPECT_TRUE(date.isempty());
    EXPECT_EQ(m.get_block_combo_method({"X", "P", "C"}, method), 0);
    EXPECT_EQ(method, 0);
}

TEST(BlockModule, RemovingAChildLeavesLevelOneBlocksOfTheSameName)
{
    b_module m;
    m.create_block("X", "P");
    m.create_block("X", "C");  // a level-1 block named like the child below
    m.create_block("X", "P", "C");
    m.add_block_member({"X", "C"}, sym(1, "600000"));

    // The three-part key must hit only the child under "P"; the level-1 "C" keeps both its place
    // and its member.
    m.remove_block({"X", "P", "C"});
    EXPECT_FALSE(m.has_block({"X", "P", "C"}));
    EXPECT_TRUE(m.has_block({"X", "C"}));
    EXPECT_TRUE(m.has_block({"X", "P"}));
    EXPECT_EQ(members(m, {"X", "C"}), (symbols{sym(1, "600000")}));

    // The child is made again so that removing the parent has something to take along.
    m.create_block("X", "P", "C");
    m.remove_block({"X", "P"});  // a level-1 block goes with its children
    EXPECT_FALSE(m.has_block({"X", "P", "C"}));
    EXPECT_EQ(all_blocks(m), (keys{{"X", "C"}}));

    // An unknown block or an unknown category makes the removal a no-op.
    m.remove_block({"X", "missing"});
    m.remove_block({"missing", "C"});
    EXPECT_EQ(all_blocks(m), (keys{{"X", "C"}}));
}

TEST(BlockModule, AttributesOfMissingBlocksAreNotFound)
{
    b_module m;
    const block_info missing{"X", "A"};
    // The outputs start with values that no default would give, so the checks after the calls can
    // prove that a failed getter wrote nothing.
    symbol_info index{7, "kept"};
    qen::xdate date(20240101u);
    uint8_t method = 7;
    EXPECT_EQ(m.set_block_index(missing, sym(1, "1")), 104);
    EXPECT_EQ(m.get_block_index(missing, index), 104);
    EXPECT_EQ(m.set_block_begin_date(missing, date), 104);
    EXPECT_EQ(m.get_block_begin_date(missing, date), 104);
    EXPECT_EQ(m.set_block_combo_method(missing, 3), 104);
    EXPECT_EQ(m.get_block_combo_method(missing, method), 104);
    EXPECT_EQ(index, (symbol_info{7, "kept"}));
    EXPECT_EQ(date, qen::xdate(20240101u));
    EXPECT_EQ(method, 7);

    // The key holds only names, so the same constant, despite its name, finds the block once it
    // has been created.
    m.create_block("X", "A");
    EXPECT_EQ(m.set_block_index(missing, sym(1, "000001")), 0);
    EXPECT_EQ(m.set_block_begin_date(missing, qen::xdate(20230512u)), 0);
    EXPECT_EQ(m.set_block_combo_method(missing, 3), 0);
    EXPECT_EQ(m.get_block_index(missing, index), 0);
    EXPECT_EQ(m.get_block_begin_date(missing, date), 0);
    EXPECT_EQ(m.get_block_combo_method(missing, method), 0);
    EXPECT_EQ(index, sym(1, "000001"));
    EXPECT_EQ(date, qen::xdate(20230512u));
    EXPECT_EQ(method, 3);
}

TEST(BlockModule, MembersKeepTheOrderTheyWereAddedIn)
{
    b_module m;
    const block_info a{"X", "A"};
    EXPECT_FALSE(m.add_block_member(a, sym(1, "1")));
    EXPECT_FALSE(m.add_block_members(a, {sym(1, "1")}));
    m.create_block("X", "A");

    EXPECT_TRUE(m.add_block_member(a, sym(1, "B")));
    // A single add returns false for a repeat, just as it does for an absent block.
    EXPECT_FALSE(m.add_block_member(a, sym(1, "B")));
    // The batch form skips repeats, both against the block and within the batch: adding A, B, A to
    // a block holding B leaves B, A. Its true means the block exists, not that something was
    // added.
    EXPECT_TRUE(m.add_block_members(a, {sym(1, "A"), sym(1, "B"), sym(1, "A")}));
    EXPECT_TRUE(m.add_block_members(a, {sym(1, "A")}));  // nothing new, still true
    EXPECT_TRUE(m.add_block_member(a, sym(2, "A")));     // same code, other market
    EXPECT_EQ(members(m, a), (symbols{sym(1, "B"), sym(1, "A"), sym(2, "A")}));
    EXPECT_EQ(m.get_block_member_count(a), 3);

    // Removing a symbol that is no member is harmless, and the others keep their order.
    m.remove_block_member(a, sym(1, "A"));
    m.remove_block_member(a, sym(9, "none"));
    EXPECT_EQ(members(m, a), (symbols{sym(1, "B"), sym(2, "A")}));
    EXPECT_TRUE(m.add_block_member(a, sym(1, "A")));  // back at the end
    EXPECT_EQ(members(m, a), (symbols{sym(1, "B"), sym(2, "A"), sym(1, "A")}));
    EXPECT_TRUE(m.is_block_member(a, sym(2, "A")));
    EXPECT_FALSE(m.is_block_member(a, sym(3, "A")));
    EXPECT_FALSE(m.is_block_member({"X", "none"}, sym(2, "A")));

    symbols untouched{sym(5, "kept")};
    EXPECT_EQ(m.get_block_member_list({"X", "none"}, untouched), 104);
    EXPECT_EQ(untouched, (symbols{sym(5, "kept")}));
    EXPECT_EQ(m.get_block_member_list(a, untouched), 0);  // replaces
    EXPECT_EQ(untouched.size(), 3u);

    m.clear_block_member(a);
    EXPECT_EQ(m.get_block_member_count(a), 0);
    EXPECT_EQ(m.get_block_member_count({"X", "none"}), 0);
}

TEST(BlockModule, ReorderTakesEffectInOneStepOrNotAtAll)
{
    const names abc{"A", "B", "C"};
    // Each case gives the requested order, the expected code and the names listed afterwards. A
    // request is accepted only if it holds each block of the category exactly once; otherwise the
    // old order must survive whole.
    const struct {
        const char* what;
        names order;
        dmresult_t result;
        names after;
    } cases[] = {
        {"a permutation", {"C", "A", "B"}, 0, {"C", "A", "B"}},
        {"a missing name", {"C", "A"}, 104, abc},
        {"a repeated name", {"C", "A", "A"}, 104, abc},
        {"an unknown name", {"C", "A", "D"}, 104, abc},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        b_module m;
        for (const auto& n : abc)
            m.create_block("X", n);
        // A block in another category is present but not named in the order, which shows that only
        // the blocks of "X" have to be listed.
        m.create_block("Y", "Z");
        m.create_block("X", "A", "child");
        m.add_block_members({"X", "A"}, {sym(1, "1"), sym(1, "2")});
        m.add_block_member({"X", "C"}, sym(1, "1"));
        m.set_block_index({"X", "B"}, sym(1, "999"));

        EXPECT_EQ(m.reorder_blocks("X", k.order), k.result);
        std::vector<block_info> listed;
        m.get_block_list("X", listed);
        names got;
        for (const auto& b : listed)
            got.push_back(b.name);
        EXPECT_EQ(got, k.after);
        // Members, children and attributes stay with their blocks.
        EXPECT_EQ(members(m, {"X", "A"}), (symbols{sym(1, "1"), sym(1, "2")}));
        EXPECT_EQ(m.get_block_children_size({"X", "A"}), 1);
        symbol_info index;
        EXPECT_EQ(m.get_block_index({"X", "B"}, index), 0);
        // A symbol's blocks follow the new listing order.
        std::vector<block_info> holders;
        m.get_block_list_of_symbol(sym(1, "1"), holders, false);
        ASSERT_EQ(holders.size(), 2u);
        // The symbol is held by A and C. After the order C, A, B the first holder must be C; after
        // a refused order it is still A.
        EXPECT_EQ(holders[0].name, k.after[0] == "C" ? "C" : "A");
    }
    b_module m;
    // An unknown category gives 104 even when the requested order is empty.
    EXPECT_EQ(m.reorder_blocks("none", {}), 104);
}

TEST(BlockModule, ReplacingMembersIsOneStepWithoutRepeats)
{
    b_module m;
    const block_info a{"X", "A"};
    EXPECT_FALSE(m.replace_block_members(a, {sym(1, "1")}));
    m.create_block("X", "A");
    m.create_block("X", "B");
    m.add_block_members(a, {sym(1, "1"), sym(1, "2")});
    // "B" gets the symbol "3" before "A" does, so the holder list checked below can only put A
    // first by following the listing order, not the order of adding.
    m.add_block_member({"X", "B"}, sym(1, "3"));

    // The first occurrence sets the position: 3, 1, 3 becomes 3, 1. The old member "2" goes
    // because the new list lacks it.
    EXPECT_TRUE(m.replace_block_members(a, {sym(1, "3"), sym(1, "1"), sym(1, "3")}));
    EXPECT_EQ(members(m, a), (symbols{sym(1, "3"), sym(1, "1")}));
    // The symbol index follows: "2" is in no block, "3" in both in listing order.
    std::vector<block_info> holders;
    m.get_block_list_of_symbol(sym(1, "2"), holders, false);
    EXPECT_TRUE(holders.empty());
    m.get_block_list_of_symbol(sym(1, "3"), holders, false);
    EXPECT_EQ(holders, (keys{{"X", "A"}, {"X", "B"}}));

    // Replacement works with a child's three-part key in the same way.
    m.create_block("X", "A", "child");
    EXPECT_TRUE(m.replace_block_members({"X", "A", "child"}, {sym(1, "7")}));
    EXPECT_EQ(members(m, {"X", "A", "child"}), (symbols{sym(1, "7")}));
}

}  // namespace
