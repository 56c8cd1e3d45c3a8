/*
 * Checks the dictionaries that tie menu command ids to sections, blocks and user cycles, in both
 * directions. Each test fills them through a build call or single adds, then looks ids up by value
 * and values by id; 0 or an empty value means not found. Ids count up from a fixed first id per
 * dictionary, and removing an entry does not free its id for the next add. The dictionaries are
 * shared by the whole process, so a test has to build or reset them before it relies on exact ids.
 */
#include "app/shell/cmd_ids.h"
#include "tests/app/shell/quote_world.h"

#include "quote/module/q_types.h"

namespace {

class CmdIdsTest : public QuoteWorld {};

TEST_F(CmdIdsTest, SectionsAreNumberedFrom1501InTheClientsOrderAndOnlyTheLow16BitsCount) {
    BuildSectionCmdIds();
    std::vector<section_t> sections;
    QuoApi::GetSectionVector(sections);
    ASSERT_FALSE(sections.empty());
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const int id = 1501 + static_cast<int>(i);
        EXPECT_EQ(GetSectionCmdId(sections[i].id), id);
        EXPECT_EQ(GetSectionByCmdId(id), sections[i].id);
    }
    // Masked to 16 bits, 0x10101 becomes 0x0101, so both find the same entry. The check after it
    // makes sure that they do not agree merely by both being 0.
    EXPECT_EQ(GetSectionCmdId(0x10101), GetSectionCmdId(0x0101));
    EXPECT_NE(GetSectionCmdId(0x0101), 0);
    EXPECT_EQ(GetSectionCmdId(0x0999), 0);
    EXPECT_EQ(GetSectionByCmdId(1501 + static_cast<int>(sections.size())), 0);
}

TEST_F(CmdIdsTest, EveryLevel2BlockIsEnteredTwiceAndBothIdsResolve) {
    LoadBlocks(R"(<?xml version="1.0" encoding="utf-8"?>
<Config_V1>
  <CATEGORY N="C">
    <BLK N="B1"><M S="1" C="000001"/>
      <BLK2 N="c1"><M S="1" C="000001"/></BLK2>
      <BLK2 N="c2"><M S="1" C="000002"/></BLK2>
    </BLK>
    <BLK N="B2"><M S="1" C="000002"/></BLK>
  </CATEGORY>
</Config_V1>
)");
    // Each parent is followed by its children (B1 10001, c1 10002, c2 10003, B2 10004), and then
    // the children are entered once more as 10005 and 10006. Looking up a child by value gives the
    // later id.
    BuildBlockCmdIds();
    const block_info b1{"C", "B1"}, b2{"C", "B2"}, c1{"C", "B1", "c1"}, c2{"C", "B1", "c2"};
    const struct {
        int id;
        block_info block;
    } by_id[] = {{10001, b1}, {10002, c1}, {10003, c2}, {10004, b2}, {10005, c1}, {10006, c2}};
    for (const auto& r : by_id) EXPECT_EQ(GetBlockByCmdId(r.id), r.block) << r.id;
    EXPECT_EQ(GetBlockCmdId(c1), 10005);
    EXPECT_EQ(GetBlockCmdId(b2), 10004);
    EXPECT_EQ(GetBlockByCmdId(10007), block_info());

    // Removing drops only the current id; the next add goes on from the unchanged next id.
    RemoveBlockCmdId(c1);
    // The first id of c1 still resolves, but the lookup by value does not fall back to it and
    // gives 0.
    EXPECT_EQ(GetBlockByCmdId(10005), block_info());
    EXPECT_EQ(GetBlockByCmdId(10002), c1);
    EXPECT_EQ(GetBlockCmdId(c1), 0);
    RemoveBlockCmdId({"C", "absent"});
    ASSERT_TRUE(AddBlockCmdId({"C", "new"}));
    // Six entries used 10001 to 10006, so the new block gets 10007. The freed 10005 is not given
    // out again, and removing an absent block changes nothing.
    EXPECT_EQ(GetBlockCmdId({"C", "new"}), 10007);
}

TEST_F(CmdIdsTest, EmptySourcesLeaveEmptyDictionariesWithTheirFirstIds) {
    // Without quote data the builds find nothing to enter, but they must still reset the counters:
    // the first adds below get 1501, 10001 and 6400.
    QuoApi::Uninitialize();
    BuildSectionCmdIds();
    BuildBlockCmdIds();
    BuildUserCycleCmdIds({});
    EXPECT_EQ(GetSectionByCmdId(1501), 0);
    EXPECT_EQ(GetBlockByCmdId(10001), block_info());
    SectionCmdIds().Add(0x0101);
    BlockCmdIds().Add({"C", "B"});
    EXPECT_EQ(GetSectionCmdId(0x0101), 1501);
    EXPECT_EQ(GetBlockCmdId({"C", "B"}), 10001);
    AddUserCycleCmdId({7, "7min"});
    EXPECT_EQ(GetUserCycleCmdId({7, "7min"}), 6400);
}

TEST_F(CmdIdsTest, ChildrenLookedUpTogetherGetTheIdsEachGetsAlone) {
    // Names of every length the hashing and the comparison treat apart, and look-alikes that
    // differ from one of them in a single byte (first, middle or last), or only in the category
    // or the parent, which must find nothing.
    BlockCmdIds().Reset(kFirstBlockCmdId);
    const block_info parent{"C", "P"};
    // Eight GBK bytes and 14 letters make 22 bytes, so the loop below yields 23 names of length 0
    // to 22. The literal is split because the hex escape \xC9 would otherwise take in the
    // following letters a to f.
    const std::string letters = "\xC3\xBA\xCC\xBF\xBF\xAA\xB2\xC9" "abcdefghijklmn";  // 煤炭开采abc...
    std::vector<std::string> names;
    for (size_t n = 0; n <= letters.size(); ++n) names.push_back(letters.substr(0, n));
    // The block's children entered together (as the build enters them), then their namesakes.
    for (const std::string& name : names) AddBlockCmdId({"C", "P", name});
    for (const std::string& name : names) {
        AddBlockCmdId({"C", "Q", name});
        AddBlockCmdId({"D", "P", name});
    }
    std::vector<std::string> look_alikes;
    for (size_t n = 1; n < names.size(); ++n)
        for (const size_t at : {size_t{0}, n / 2, n - 1}) {
            std::string changed = names[n];
            changed[at] ^= 0x01;
            look_alikes.push_back(changed);
        }
    AddBlockCmdId({"C", "P", names[5]});  // entered again: the later id is the one found

    // These are views into names and look_alikes, so neither vector may change while asked is in
    // use.
    std::vector<std::string_view> asked(names.begin(), names.end());
    asked.insert(asked.end(), look_alikes.begin(), look_alikes.end());
    // The stray 99 shows that the lookup replaces what the vector held instead of appending to it.
    std::vector<std::int32_t> ids = {99};
    GetBlockChildrenCmdIds(parent, asked, ids);
    ASSERT_EQ(ids.size(), asked.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(ids[i], GetBlockCmdId({"C", "P", names[i]})) << i;
        EXPECT_NE(ids[i], 0) << i;
    }
    // With 23 names, three rounds used 10001 to 10069, so the repeated name got 10070, and the
    // joint lookup must find that one.
    EXPECT_EQ(ids[5], 10001 + 3 * static_cast<int>(names.size()));
    for (size_t i = names.size(); i < asked.size(); ++i) EXPECT_EQ(ids[i], 0) << XStr::GBK2UTF8(std::string(asked[i]));
    // The hashes keep look-alikes apart already; the equality must too, for when they meet.
    const BlockKeyEqual same;
    const std::size_t group = BlockKeyView::GroupHash("C", "P");
    for (size_t n = 0, a = 0; n < names.size(); ++n) {
        const block_info stored{"C", "P", names[n]};
        EXPECT_TRUE(same(BlockKeyView{"C", "P", names[n], group}, stored)) << n;
        EXPECT_FALSE(same(BlockKeyView{"C", "Q", names[n], group}, stored)) << n;
        EXPECT_FALSE(same(BlockKeyView{"D", "P", names[n], group}, stored)) << n;
        EXPECT_FALSE(same(BlockKeyView{"C", "P", names[n] + "x", group}, stored)) << n;
        // The index a runs on across all names, three steps for each but the empty one, which has
        // no look-alikes; this keeps it in line with how the list was filled.
        for (size_t k = 0; n > 0 && k < 3; ++k, ++a) EXPECT_FALSE(same(BlockKeyView{"C", "P", look_alikes[a], group}, stored)) << a;
    }

    // A removed child is not found any more; its siblings still are, and so is a child entered
    // later, away from the others.
    RemoveBlockCmdId({"C", "P", names[3]});
    AddBlockCmdId({"C", "P", "late"});
    // The insertion moves all later names up by one: the removed names[3] is now asked at 4, and
    // names[5] at 6.
    asked.insert(asked.begin() + 1, "late");
    GetBlockChildrenCmdIds(parent, asked, ids);
    EXPECT_EQ(ids[1], GetBlockCmdId({"C", "P", "late"}));
    EXPECT_EQ(ids[4], 0);
    for (const size_t i : {0, 2, 3, 5, 6}) EXPECT_EQ(ids[i], GetBlockCmdId({"C", "P", std::string(asked[i])})) << i;
    GetBlockChildrenCmdIds(parent, {}, ids);
    EXPECT_TRUE(ids.empty());
}

TEST(UserCycleCmdIdsTest, PeriodsAreNumberedFrom6400AndAReAddGivesAFreshId) {
    // A cycle whose number cannot be read is not skipped: it takes 6402 with the number 0, and its
    // name is kept.
    BuildUserCycleCmdIds({{"7", "7分钟"}, {"45", "45分钟"}, {"x", "bad number"}});
    EXPECT_EQ(GetUserCycleCmdId({7, "7分钟"}), 6400);
    EXPECT_EQ(GetUserCycleCmdId({45, "45分钟"}), 6401);
    EXPECT_EQ(GetUserCycleByCmdId(6402).name, "bad number");
    EXPECT_EQ(GetUserCycleByCmdId(6402).number, 0);

    ASSERT_TRUE(AddUserCycleCmdId({7, "7分钟"}));
    // Unlike a block entered twice, a cycle added again loses its old id: 6400 resolves to nothing
    // and 6403 takes over.
    EXPECT_EQ(GetUserCycleCmdId({7, "7分钟"}), 6403);
    EXPECT_EQ(GetUserCycleByCmdId(6400).name, "");
    EXPECT_EQ(GetUserCycleByCmdId(6403).number, 7);

    RemoveUserCycleCmdId({45, "45分钟"});
    EXPECT_EQ(GetUserCycleCmdId({45, "45分钟"}), 0);
    EXPECT_EQ(GetUserCycleByCmdId(6401).number, 0);
}

}  // namespace
