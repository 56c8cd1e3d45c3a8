// The client's small rules: server levels of markets and signal groups, the choice of a server
// from a list, the sequence numbers, the bounds of the received-packet queue, and the user-file
// names a server may send back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dmc/dmc_file_name.h"
#include "dmc/dmc_levels.h"
#include "dmc/dmc_packet_que.h"
#include "dmc/dmc_sequence.h"
#include "dmc/dmc_server_list.h"

namespace {

// Level 0 stands for a market or group without a level. The rows include both sides of the steps
// in the mapping, which does not simply rise: market 9 gives 3, 10 gives 1 and 11 gives 3 again.
TEST(ServerLevels, MarketsAndSignalGroupsMapToTheirLevels)
{
    struct row {
        uint8_t market;
        uint16_t level;
    };
    const row rows[] = {{0, 0},  {1, 1},  {2, 1},  {3, 2},  {4, 2},  {5, 3},  {9, 3},   {10, 1},
                        {11, 3}, {12, 0}, {15, 0}, {16, 4}, {17, 0}, {0xFE, 0}, {0xFF, 0}};
    // The int() in the message makes the market print as a number; a uint8_t would print as a
    // character.
    for (const row& r : rows)
        EXPECT_EQ(server_level_of_market(r.market), r.level) << int(r.market);

    // A group number is not its level: group 2 gives level 3 and group 3 gives 4.
    const std::pair<uint8_t, uint16_t> groups[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {7, 0}};
    for (const auto& [group, level] : groups)
        EXPECT_EQ(server_level_of_ta_group(group), level) << int(group);
}

TEST(ServerLevels, GroupingKeepsOrderWithinALevelAndDropsSymbolsWithoutOne)
{
    // Markets 3 and 4 share level 2, and A3 stays before E4 although other levels stand between
    // them. Market 12 has level 0, so its symbol is dropped and no group 0 appears.
    const std::vector<symbol_info> symbols{{3, "A3"}, {1, "B1"}, {12, "X"}, {2, "C2"}, {16, "D16"}, {4, "E4"}};
    const auto groups = group_symbols_by_level(symbols);
    const std::map<uint16_t, std::vector<symbol_info>> expected{
        {1, {{1, "B1"}, {2, "C2"}}}, {2, {{3, "A3"}, {4, "E4"}}}, {4, {{16, "D16"}}}};
    EXPECT_EQ(groups, expected);
}

// Host, load and levels are all that the cases vary. Unless told otherwise, a server serves level
// 2 only.
svr_info_t server(const std::string& host, float load, std::vector<uint16_t> levels = {2})
{
    return svr_info_t{0x85, host, 1, load, std::move(levels)};
}

TEST(ServerChoice, TheLeastLoadedServerOfTheLevelNeverThePreviousPickWhileAnotherServes)
{
    struct row {
        const char* name;
        std::vector<svr_info_t> list;
        uint16_t level;
        std::vector<std::string> picks;  // hosts of successive choices; "" when none
    };
    // The picks of a row are successive choices on one list. With loads A 5 and B 3, B comes
    // first, then A because B was just taken, then B again. A load of 0 ranks behind a known 7.
    // With three equal loads the choice swings between A and B and does not reach C.
    const row rows[] = {
        {"lower load first", {server("B", 3), server("A", 5)}, 2, {"B", "A", "B"}},
        // The previous pick is passed over for the whole scan, not only until a candidate moved the pick.
        {"lower load second", {server("A", 5), server("B", 3)}, 2, {"B", "A", "B"}},
        {"a load of 0 is unknown", {server("A", 0), server("B", 7)}, 2, {"B", "A"}},
        {"equal loads keep the earlier", {server("A", 4), server("B", 4), server("C", 4)}, 2, {"A", "B", "A"}},
        {"other levels do not count", {server("A", 1, {3}), server("B", 9, {2, 3})}, 2, {"B", "B"}},
        {"the only server of the level is taken again", {server("A", 2)}, 2, {"A", "A"}},
        {"no server of the level", {server("A", 2, {3, 4})}, 2, {""}},
        {"an empty list", {}, 2, {""}},
    };
    for (const row& r : rows) {
        // A new list for each row, since the previous pick is remembered between choices.
        dmc_server_list list;
        list.fill(r.list);
        for (const std::string& expected : r.picks) {
            svr_info_t picked;
            const bool found = list.choose(r.level, picked);
            EXPECT_EQ(found ? picked.host : std::string(), expected) << r.name;
        }
    }
}

TEST(ServerChoice, AFailedChoiceKeepsThePickAndANewListForgetsIt)
{
    dmc_server_list list;
    list.fill({server("A", 2, {2}), server("B", 1, {3})});
    svr_info_t picked;
    ASSERT_TRUE(list.choose(3, picked));
    // The pick is a position in the list, counted from 0; B stands second.
    EXPECT_EQ(list.current_pick(), 1);
    EXPECT_FALSE(list.choose(4, picked));
    EXPECT_EQ(list.current_pick(), 1);
    list.fill({server("B", 1, {3})});
    // B is the only server of level 3 and would be chosen in any case, so it is this -1 that shows
    // the new list forgot the pick.
    EXPECT_EQ(list.current_pick(), -1);
    ASSERT_TRUE(list.choose(3, picked));
    EXPECT_EQ(picked.host, "B");
}

TEST(SequenceNumbers, RunFromOneToTheLimitThenFromOneAgain)
{
    dmc_sequence fresh;
    EXPECT_EQ(fresh.next(), 1);
    EXPECT_EQ(fresh.next(), 2);
    // The argument counts as the last number given out, so the first next() returns the limit
    // itself and the one after it starts again at 1.
    dmc_sequence near_limit(dmc_sequence::limit - 1);
    EXPECT_EQ(near_limit.next(), 1000000000);
    EXPECT_EQ(near_limit.next(), 1);
    EXPECT_EQ(near_limit.next(), 2);
}

dmc_packet_t packet_of(uint32_t id, uint32_t bytes)
{
    return dmc_packet_t{{1, 0}, {id, 0, 0}, qen::binbuffer(bytes)};
}

TEST(ReceivedQueue, RefusesPastItsCountAndPastItsBytes)
{
    // The byte limit is far above what is pushed, so only the count decides. A maximum of 2 still
    // takes a third packet, because a push is refused only when more than 2 are already waiting.
    dmc_packet_que by_count(2, 1 << 20);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(by_count.push(packet_of(i, 10))) << i;
    EXPECT_FALSE(by_count.push(packet_of(9, 10))) << "more than the maximum count are waiting";

    // 60 + 41 would pass the limit of 100 and is refused; 60 + 40 meets it exactly and is taken.
    // The refused packet adds nothing to the total.
    dmc_packet_que by_bytes(1000, 100);
    EXPECT_TRUE(by_bytes.push(packet_of(1, 60)));
    EXPECT_FALSE(by_bytes.push(packet_of(2, 41))) << "the bodies would hold 101 bytes";
    EXPECT_TRUE(by_bytes.push(packet_of(3, 40)));
    EXPECT_EQ(by_bytes.bytes(), 100u);

    // Taking packets out makes room again, in bytes as in count.
    std::vector<dmc_packet_t> taken;
    // Taking out the oldest packet frees its 60 bytes and leaves 40, which is just enough room for
    // another 60.
    ASSERT_TRUE(by_bytes.pop(taken, 1));
    EXPECT_EQ(taken.front().info.id, 1u);
    EXPECT_EQ(by_bytes.bytes(), 40u);
    EXPECT_TRUE(by_bytes.push(packet_of(4, 60)));
}

TEST(ReceivedQueue, ASixteenPacketStepWorksFortyPacketsOffInArrivalOrder)
{
    dmc_packet_que queue;
    for (uint32_t i = 0; i < 40; ++i)
        queue.push(packet_of(i, 1));
    std::vector<std::size_t> step_sizes;
    std::vector<uint32_t> order;
    std::vector<dmc_packet_t> step;
    // pop returns false once the queue is empty, which ends the loop. It refills step each time
    // instead of appending: 40 packets come out as 16, 16 and 8.
    while (queue.pop(step, 16)) {
        step_sizes.push_back(step.size());
        for (const auto& p : step)
            order.push_back(p.info.id);
    }
    EXPECT_EQ(step_sizes, (std::vector<std::size_t>{16, 16, 8}));
    for (uint32_t i = 0; i < 40; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(UserFileNames, OnlyAPlainNameInsideItsFolderIsTaken)
{
    // The length limit leaves room for ".tmp": 251 + 4 is 255, while 252 would make 256. The name
    // with a zero byte is built with its length of 8, since a plain literal would end at the zero
    // and pass as "nul". Bytes above 0x7F are accepted, so GBK names pass.
    const struct {
        std::string name;
        bool taken;
    } cases[] = {
        {"notes.txt", true},
        {"a:b.txt", true},  // the server stores it; the client must take it back
        {"\xD7\xD4\xD1\xA1.xml", true},
        {"...", true},
        {std::string(251, 'n'), true},  // "<name>.tmp" is 255 bytes
        {"", false},
        {".", false},
        {"..", false},
        {"../notes.txt", false},
        {"dir/notes.txt", false},
        {"/etc/passwd", false},
        {"dir\\notes.txt", false},
        {"line\nbreak", false},
        {std::string("nul\0byte", 8), false},
        {"del\x7F", false},
        {std::string(252, 'n'), false},
        {std::string(255, 'n'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dmc_plain_file_name(c.name), c.taken) << c.name;
}

}  // namespace
