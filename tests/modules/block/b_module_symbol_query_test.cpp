// The per-symbol queries of the block module, and the module under concurrent readers and a writer.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "modules/block/b_module.h"

namespace {

symbol_info sym(uint8_t market, const char* code)
{
    return symbol_info{market, code};
}

using keys = std::vector<block_info>;

// Starts from an empty list because the query appends to what it is given.
std::vector<block_info> blocks_of(const b_module& m, const symbol_info& s, bool with_children)
{
    std::vector<block_info> out;
    EXPECT_EQ(m.get_block_list_of_symbol(s, out, with_children), 0);
    return out;
}

// Blocks of categories made in between keep the listing order: categories by creation, then
// blocks by creation within their category.
TEST(BlockSymbolQuery, BlocksOfASymbolComeInListingOrder)
{
    b_module m;
    const symbol_info s = sym(1, "600000");
    m.create_block("X", "A");
    m.create_block("Y", "B");
    m.create_block("X", "C");
    m.create_block("X", "A", "A1");
    m.create_block("X", "A", "A2");
    m.create_block("X", "C", "C1");
    // The symbol joins the blocks in an order unlike the listing, so the order of the answers
    // cannot come from the order of joining. A1 is left out and must not be reported.
    for (const block_info& key : {block_info{"Y", "B"}, block_info{"X", "C"}, block_info{"X", "A"},
                                  block_info{"X", "A", "A2"}, block_info{"X", "C", "C1"}})
        m.add_block_member(key, s);

    EXPECT_EQ(blocks_of(m, s, false), (keys{{"X", "A"}, {"X", "C"}, {"Y", "B"}}));
    EXPECT_EQ(blocks_of(m, s, true),
              (keys{{"X", "A"}, {"X", "A", "A2"}, {"X", "C"}, {"X", "C", "C1"}, {"Y", "B"}}));

    // A symbol in no block adds nothing, and the entry already in the list stays.
    keys appended{{"old", "entry"}};
    m.get_block_list_of_symbol(sym(1, "none"), appended, true);
    EXPECT_EQ(appended, (keys{{"old", "entry"}}));
}

TEST(BlockSymbolQuery, AChildIsReportedOnlyUnderAParentThatHoldsTheSymbol)
{
    b_module m;
    const symbol_info s = sym(2, "000001");
    m.create_block("X", "A");
    m.create_block("X", "A", "C");
    // Joining a child does not join its parent, so at this point the symbol is in X/A/C but not in
    // X/A.
    m.add_block_member({"X", "A", "C"}, s);
    EXPECT_TRUE(blocks_of(m, s, true).empty());

    std::string name = "kept";
    // 104 is the result when nothing is found, and the caller's string is then left as it was.
    EXPECT_EQ(m.get_block_name_of_symbol_L2(s, "X", name), 104);
    EXPECT_EQ(name, "kept");

    // Nothing about the child changes here; once the parent holds the symbol too, the earlier
    // membership of C becomes visible.
    m.add_block_member({"X", "A"}, s);
    EXPECT_EQ(blocks_of(m, s, true), (keys{{"X", "A"}, {"X", "A", "C"}}));
    EXPECT_EQ(m.get_block_name_of_symbol_L2(s, "X", name), 0);
    EXPECT_EQ(name, "C");
}

TEST(BlockSymbolQuery, NameOfSymbolIsTheFirstHoldingBlockOfTheCategory)
{
    b_module m;
    const symbol_info s = sym(1, "600000");
    m.create_block("Other", "O");
    m.create_block("Ind", "Banks");
    m.create_block("Ind", "Finance");
    m.create_block("Ind", "Finance", "Insurers");
    m.create_block("Ind", "Finance", "Lenders");
    m.add_block_member({"Other", "O"}, s);
    m.add_block_member({"Ind", "Finance"}, s);
    // Insurers was created before Lenders but does not hold the symbol, so the second-level answer
    // has to pass over it.
    m.add_block_member({"Ind", "Finance", "Lenders"}, s);

    struct row {
        const char* category;
        dmresult_t level1_result;
        const char* level1_name;
        dmresult_t level2_result;
        const char* level2_name;
    };
    // Both strings start as "kept", so that word marks a lookup that found nothing. Other has a
    // block but no children, hence a first-level name with a 104 at the second level; "ind" shows
    // that category names are matched by case.
    const row rows[] = {
        {"Ind", 0, "Finance", 0, "Lenders"},
        {"Other", 0, "O", 104, "kept"},
        {"ind", 104, "kept", 104, "kept"},
        {"None", 104, "kept", 104, "kept"},
    };
    for (const row& r : rows) {
        std::string level1 = "kept", level2 = "kept";
        EXPECT_EQ(m.get_block_name_of_symbol(s, r.category, level1), r.level1_result) << r.category;
        EXPECT_EQ(level1, r.level1_name) << r.category;
        EXPECT_EQ(m.get_block_name_of_symbol_L2(s, r.category, level2), r.level2_result) << r.category;
        EXPECT_EQ(level2, r.level2_name) << r.category;
    }

    m.add_block_member({"Ind", "Banks"}, s);  // created earlier than Finance: it comes first now
    std::string name;
    m.get_block_name_of_symbol(s, "Ind", name);
    EXPECT_EQ(name, "Banks");
}

TEST(BlockSymbolQuery, BlockByIndexSearchesEachParentBeforeTheNextOne)
{
    b_module m;
    m.create_block("X", "A");
    m.create_block("X", "B");
    m.create_block("X", "A", "A1");
    m.set_block_index({"X", "A"}, sym(1, "880001"));
    m.set_block_index({"X", "A", "A1"}, sym(1, "880002"));
    // A1 and B share an index. B was created before A1, yet A1 has to win, because the children of
    // A are searched before the search moves on to B.
    m.set_block_index({"X", "B"}, sym(1, "880002"));

    block_info key{"kept", "kept"};
    EXPECT_EQ(m.get_block_by_index(key, sym(1, "880002")), 0);
    EXPECT_EQ(key, (block_info{"X", "A", "A1"}));
    // The key still names the child A1 from the lookup before; a hit on a parent block has to
    // clear the child name as well.
    EXPECT_EQ(m.get_block_by_index(key, sym(1, "880001")), 0);
    EXPECT_EQ(key, (block_info{"X", "A"}));

    key = {"kept", "kept"};
    EXPECT_EQ(m.get_block_by_index(key, sym(1, "none")), 104);
    EXPECT_EQ(key, (block_info{"kept", "kept"}));

    m.create_block("X", "C");  // the first block without an index answers the empty symbol
    EXPECT_EQ(m.get_block_by_index(key, symbol_info{}), 0);
    EXPECT_EQ(key, (block_info{"X", "C"}));
}

// The per-symbol answers must match a scan of every block after any mix of changes.
TEST(BlockSymbolQuery, AnswersMatchAScanOfEveryBlockAfterRandomChanges)
{
    // A fixed seed, with picks made by remainder rather than by a library distribution, gives the
    // same sequence of changes on every run and standard library, so a failing step can be
    // repeated.
    std::mt19937 rng(20240105);
    const std::vector<std::string> categories{"K1", "K2", "K3"};
    const std::vector<std::string> names{"a", "b", "c", "d"};
    std::vector<symbol_info> universe;
    for (int i = 0; i < 12; ++i)
        universe.push_back(sym(static_cast<uint8_t>(1 + i % 2), std::to_string(i).c_str()));
    auto pick = [&](const auto& v) -> const auto& { return v[rng() % v.size()]; };

    b_module m;
    for (int step = 0; step < 3000; ++step) {
        const block_info key{pick(categories), pick(names)};
        // Adding members is the most frequent change, while clearing or removing a whole category
        // is held to about 1 step in 80 and 1 in 160, so that blocks have time to fill. Keys are
        // drawn blindly, so many calls name a block that does not exist; their results are
        // ignored.
        switch (rng() % 10) {
        case 0: case 1: m.create_block(key.category, key.name); break;
        case 2: case 3: case 4: m.add_block_member(key, pick(universe)); break;
        case 5: m.remove_block_member(key, pick(universe)); break;
        case 6: m.remove_block(key); break;
        case 7: m.clear_block_member(key); break;
        case 8: if (rng() % 8 == 0) m.clear_category_block(key.category); break;
        case 9: if (rng() % 16 == 0) m.remove_category(key.category); break;
        }
        // The full comparison runs after every hundredth step (99, 199, up to 2999), 30 times in
        // all.
        if (step % 100 != 99)
            continue;
        std::vector<block_info> every;
        // The listing supplies the expected order as well as the blocks to ask, so the comparison
        // below checks both. The steps create no child blocks, which is why the query leaves
        // children out.
        m.get_block_list(every);
        for (const symbol_info& s : universe) {
            std::vector<block_info> expected;
            for (const block_info& b : every)
                if (m.is_block_member(b, s))
                    expected.push_back(b);
            ASSERT_EQ(blocks_of(m, s, false), expected) << "step " << step << " symbol " << s.code;
        }
    }
}

// A writer swaps a block between empty and full in single calls; readers never see it half full.
TEST(BlockModuleConcurrency, ReadersSeeWholeChangesOfAWriter)
{
    b_module m;
    const block_info key{"X", "A"};
    m.create_block("X", "A");
    std::vector<symbol_info> full;
    for (int i = 0; i < 200; ++i)
        full.push_back(sym(1, std::to_string(i).c_str()));

    std::atomic<bool> stop{false};
    // The readers only count what they see wrong; the check itself is made once, on the main
    // thread, after they have ended.
    std::atomic<int> torn{0};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&] {
            std::vector<symbol_info> list;
            std::vector<block_info> holders;
            while (!stop.load()) {
                m.get_block_member_list(key, list);
                // Only 0 or 200 members are whole states; a list of, say, 57 would be a change
                // seen halfway.
                if (!list.empty() && list.size() != full.size())
                    ++torn;
                // The query appends, so without this the second read that finds the block would
                // hold two entries and be counted as torn.
                holders.clear();
                m.get_block_list_of_symbol(full.back(), holders, false);
                // The module holds a single block, so a symbol can be reported in one block at
                // most.
                if (holders.size() > 1)
                    ++torn;
                ++reads;
            }
        });
    }
    for (int round = 0; round < 300; ++round) {
        m.add_block_members(key, full);
        m.clear_block_member(key);
    }
    // The writer's rounds may be over before the readers have done much, so this waits until they
    // have made 1000 reads between them.
    while (reads.load() < 1000)
        std::this_thread::yield();
    stop = true;
    // The threads use the locals above by reference, and destroying a thread that was not joined
    // ends the program, so every reader has to finish before the test returns.
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(torn.load(), 0);
    // Each round ends with the clear, so the block is left empty.
    EXPECT_EQ(m.get_block_member_count(key), 0);
}

}  // namespace
