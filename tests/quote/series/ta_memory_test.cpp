// The analysis snapshot: pushed and answered records, item reads with derived percentages,
// and the selection conditions with their special values in both modes.
#include <gtest/gtest.h>

#include "quote/module/q_events.h"
#include "quote/series/q_tamemory.h"
#include "tests/quote/series/analysis_world.h"

namespace {

struct selection_case {
    uint16_t item;
    int v;
    int related;  // item 6001 or 6003 beside a fractal or stroke state
    uint8_t code;
    int32_t x;
    bool holds;
};

const selection_case selection_cases[] = {
    // Stroke and fractal states: 20/-20 name both downward and both upward values, 35/-35
    // both kinds of formed tops and bottoms; the code is applied to each target.
    {6002, 10, 0, 0, 20, true},   {6002, -2, 0, 0, 20, true},  {6002, 2, 0, 0, 20, false},
    {6002, -10, 0, 0, 20, false}, {6002, -1, 0, 1, 20, true},  {6002, -2, 0, 1, 20, false},
    {6000, -10, 0, 0, -20, true}, {6000, 2, 0, 0, -20, true},  {6000, 3, 0, 0, 35, true},
    {6000, 5, 0, 0, 35, true},    {6000, 4, 0, 0, 35, false},  {6000, -5, 0, 0, -35, true},
    {6000, 4, 0, 0, 4, true},     {6000, 4, 0, 2, 5, false},
    // Hundreds of 3: the state 3 or -3 with the relay (6003) or rise (6001) compared by size.
    {6002, 3, -7, 2, 305, true},  {6002, 3, 4, 2, 305, false}, {6002, -3, 7, 2, 305, false},
    {6002, -3, 10, 0, -310, true}, {6000, 3, -2, 20, 302, true}, {6000, 3, 3, 20, 302, false},
    // Trend states: the value picks a class, the code is not used.
    {6008, 5, 0, 0, 1, true},     {6008, -5, 0, 0, 1, false},  {6008, -5, 0, 9, -1, true},
    {6008, 2, 0, 0, 2, true},     {6008, -12, 0, 0, -2, true}, {6008, 13, 0, 0, 3, true},
    {6008, -14, 0, 0, 4, true},   {6008, 14, 0, 0, 3, false},  {6009, 3, 0, 0, -3, true},
    {6009, -5, 0, 0, -5, true},   {6009, 15, 0, 0, 6, true},   {6009, 12, 0, 0, 6, false},
    {6009, -4, 0, 0, -6, true},   {6008, 0, 0, 0, 0, false},   {6008, 5, 0, 0, 0, false},
    {6008, 5, 0, 0, 7, false},
    // Plain comparisons; unused codes never match, codes above 20 fail.
    {6010, 3, 0, 20, 3, true},    {6010, 3, 0, 10, 3, false},  {6010, 4, 0, 1, 3, true},
    {6010, 3, 0, 2, 3, true},     {6010, 3, 0, 5, 3, false},   {6010, 3, 0, 21, 3, false},
};

TEST(ta_memory_selection, conditions_with_special_values)
{
    analysis_world world;
    for (const auto& c : selection_cases) {
        const uint16_t related_item = c.item == 6002 ? 6003 : 6001;
        ASSERT_EQ(world.module.recv_new_ta_memory(
                      world.ta_push(2, 100200, {{c.item, c.v}, {related_item, c.related}})),
                  0);
        const taselect_t condition{c.item, 2, c.code, c.x};
        EXPECT_EQ(world.symbol()->select_ta_memory(&condition, 1, true), c.holds)
            << "item " << c.item << " v " << c.v << " code " << int(c.code) << " x " << c.x;
    }
}

TEST(ta_memory_selection, all_and_any_modes)
{
    analysis_world world;
    const taselect_t conditions[] = {{6010, 2, 0, 3}, {6011, 2, 0, 9}};
    EXPECT_FALSE(world.symbol()->select_ta_memory(conditions, 2, false));  // no snapshot yet
    world.module.recv_new_ta_memory(world.ta_push(2, 100200, {{6010, 3}, {6011, 1}}));
    EXPECT_FALSE(world.symbol()->select_ta_memory(conditions, 2, true));
    EXPECT_TRUE(world.symbol()->select_ta_memory(conditions, 2, false));
    EXPECT_FALSE(world.symbol()->select_ta_memory(conditions, 0, false));

    // A condition on a type without a record, or an item the snapshot lacks, ends the selection.
    const taselect_t with_bad_type[] = {{6010, 2, 0, 3}, {6010, 103, 0, 3}};
    EXPECT_FALSE(world.symbol()->select_ta_memory(with_bad_type, 2, true));
    const taselect_t with_bad_item[] = {{6005, 2, 0, 0}, {6010, 2, 0, 3}};
    EXPECT_FALSE(world.symbol()->select_ta_memory(with_bad_item, 2, false));

    // Over the market: the symbols whose snapshot meets the conditions, in table order.
    world.module.recv_new_ta_memory(world.ta_push(2, 100200, {{6010, 3}}, "000002"));
    std::vector<symbol_info> found{{9, "kept"}};
    EXPECT_EQ(world.module.select_ta_memory(conditions, 0, 1, found), 100);
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(world.module.select_ta_memory(conditions, 1, 1, found), 0);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1], (symbol_info{1, "000001"}));
    EXPECT_EQ(found[2], (symbol_info{1, "000002"}));
}

TEST(ta_memory_store, pushes_answers_and_reads)
{
    analysis_world world;
    const symbol_info sym{1, "000001"};
    qen::rs::recordset out;
    EXPECT_EQ(world.module.get_ta_memory_recordset(sym, out), 114);

    // A push of type 101 with three records changes only the day record, from the first.
    auto push = world.ta_push(101, 100200, {{6010, 7}});
    push.rs.set_reccount(3);
    ASSERT_EQ(world.module.recv_new_ta_memory(push), 104);  // stored; a day has no bars
    auto kinds = world.module.take_kinds();
    EXPECT_EQ(kinds, std::vector<uint32_t>{1126});
    ASSERT_EQ(world.module.get_ta_memory_recordset_stored(sym, out, 101), 0);
    int v = 0;
    out.get_field(0, out.get_fieldinfo_pos(6010)).get(v);
    EXPECT_EQ(v, 7);
    ASSERT_EQ(world.module.get_ta_memory_recordset_stored(sym, out, 2), 0);
    out.get_field(0, out.get_fieldinfo_pos(6010)).get(v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(world.module.get_ta_memory_recordset_stored(sym, out, 7), 114);

    EXPECT_EQ(world.module.recv_new_ta_memory(world.ta_push(7, 100200, {{6010, 1}})), 115);
    EXPECT_TRUE(world.module.take_events().empty());

    // An answer longer than the snapshot gives only its first six records.
    ta_memory_response_pkt2 resp;
    resp.sym = sym;
    resp.rs = world.ta_record(100300, {{6010, 5}});
    resp.rs.set_reccount(8);
    for (int i = 0; i < 8; ++i) {
        resp.rs.get_field(i, resp.rs.get_fieldinfo_pos(6010)).set(i + 1);
        resp.rs.get_field(i, resp.rs.get_fieldinfo_pos(23)).set(static_cast<unsigned short>(90 + i));
    }
    ASSERT_EQ(world.module.recv_ta_memory_recovery(resp), 0);
    EXPECT_EQ(world.module.take_kinds(), std::vector<uint32_t>{1127});
    out = qen::rs::recordset();
    ASSERT_EQ(world.module.get_ta_memory_recordset(sym, out), 0);
    ASSERT_EQ(out.get_reccount(), 6u);
    for (int i = 0; i < 6; ++i) {
        out.get_field(i, out.get_fieldinfo_pos(6010)).get(v);
        EXPECT_EQ(v, i + 1);
        unsigned short type = 0;
        out.get_field(i, out.get_fieldinfo_pos(23)).get(type);
        EXPECT_EQ(type, 90 + i);  // the answer's item 23 as copied
    }
    resp.rs.set_reccount(0);
    EXPECT_EQ(world.module.recv_ta_memory_recovery(resp), 115);
}

TEST(ta_memory_store, derived_percentages)
{
    analysis_world world;
    world.module.recv_new_ta_memory(world.ta_push(
        2, 100200, {{7000, 10}, {7001, 20}, {7010, 30}, {7011, 40}, {7020, 0}, {7006, 1}, {7008, 2}}));
    auto memory = world.symbol()->get_tamemory(false);
    ASSERT_TRUE(memory);
    struct { uint16_t item; dmresult_t result; float value; } cases[] = {
        {7025, 0, 50.0f},  // (20 + 30) x 100 / 100
        {7027, 0, 0.0f},   // 7020 is 0
        {7028, 0, 0.0f},
        {7026, 0, 0.0f},   // every count 0
        {7029, 105, -1.0f},
    };
    for (const auto& c : cases) {
        float value = -1.0f;
        qen::rs::field out;
        out.reset(value);
        EXPECT_EQ(memory->get_item(out, 2, c.item), c.result) << c.item;
        EXPECT_FLOAT_EQ(value, c.value) << c.item;
    }
    // The caller's record set decides the fields, derived items included.
    dm_rec_info info;
    info.append(std::vector<unsigned short>{7025, 7000});
    qen::rs::recordset out = q_new_recordset(info, 1);
    ASSERT_EQ(world.module.get_ta_memory_recordset({1, "000001"}, out, 2), 0);
    float pct = 0;
    out.get_field(0, 0).get(pct);
    EXPECT_FLOAT_EQ(pct, 50.0f);
}

TEST(ta_memory_store, items_of_many_symbols)
{
    analysis_world world;
    ta_item_memory_request_pkt2 req;
    req.syms = {{1, "000001"}, {1, "777777"}, {1, "000002"}};
    req.type = 2;
    req.item = 6010;
    world.module.recv_new_ta_memory(world.ta_push(2, 100200, {{6010, 4}}));
    ta_item_memory_response_pkt2 resp;
    ASSERT_EQ(world.module.recv_ta_item_memory_request(req, resp), 0);
    ASSERT_EQ(resp.syms.size(), 2u);
    ASSERT_EQ(resp.rs.get_reccount(), 2u);
    int v = 0;
    resp.rs.get_field(0, 0).get(v);
    EXPECT_EQ(v, 4);

    // Stored into another module's snapshots, unknown symbols skipped.
    analysis_world client;
    resp.syms = {{1, "000002"}, {1, "777777"}};
    ASSERT_EQ(client.module.recv_ta_item_memory_recovery(resp), 0);
    EXPECT_EQ(client.module.take_kinds(), std::vector<uint32_t>{1134});
    qen::rs::recordset out;
    ASSERT_EQ(client.module.get_ta_memory_recordset_stored({1, "000002"}, out, 2), 0);
    out.get_field(0, out.get_fieldinfo_pos(6010)).get(v);
    EXPECT_EQ(v, 4);
    resp.syms.pop_back();
    EXPECT_EQ(client.module.recv_ta_item_memory_recovery(resp), 115);
    req.item = 65000;
    EXPECT_EQ(world.module.recv_ta_item_memory_request(req, resp), 103);
}

}  // namespace
