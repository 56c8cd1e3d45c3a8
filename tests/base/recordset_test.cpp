/*
 * Checks a record set as a block of bytes: a head, field descriptors and fixed-size records that
 * can be saved, loaded, shared and resized. One test spells out the whole image by hand; others
 * build sets with the bars fixture, change them and read the close values back. Records and fields
 * are views into the block, so a write through one shows in each set sharing that block until one
 * of them rebuilds it. Broken images and impossible layouts must give an invalid set or leave an
 * existing one unchanged.
 */
#include "base/recordset.h"

#include <gtest/gtest.h>

#include <cstring>

#include "rs_fixture.h"

using namespace qen::rs;
using namespace rs_fixture;

namespace {
// Appends the value's own bytes with no padding; callers name T to fix the width, as the literals
// would otherwise go in as int.
template <typename T> void put(std::string& out, T v)
{
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

std::vector<int> closes(const recordset& set)
{
    std::vector<int> out;
    for (uint32_t i = 0; i < set.get_reccount(); ++i)
        out.push_back(close_of(set.get_record(static_cast<int>(i))));
    return out;
}
}  // namespace

TEST(RecordSet, ImageLayoutIsByteExact)
{
    const auto& f = bar_fields();
    recordset set(static_cast<uint16_t>(f.size()), f.data(), 1, 3);
    ASSERT_TRUE(set.is_valid());
    set.set_flag(0x0102);
    set.set_version(7);
    // Two records exceed the starting capacity of 1, so this append also has to grow the block
    // without losing the flag and version set above.
    ASSERT_TRUE(set.append(2));
    fill_bar(set.get_record(0), 0);
    fill_bar(set.get_record(1), 1);
    std::memcpy(set.get_exheadptr(), "XYZ", 3);

    std::string expected;
    // Head length: 14 fixed bytes, 4 descriptors of 6 bytes and 3 extra head bytes, 41 in all.
    put<uint16_t>(expected, 14 + 6 * 4 + 3);
    put<uint16_t>(expected, 0x0102);
    put<uint16_t>(expected, 7);
    put<uint32_t>(expected, 2);
    put<uint16_t>(expected, k_bar_recsize);
    put<uint16_t>(expected, 4);
    // Running sums of the widths 4, 4, 8 and 6; the offsets of 99 in the fixture must not survive.
    const uint16_t offsets[] = {0, 4, 8, 16};
    for (size_t i = 0; i < f.size(); ++i) {
        put<uint16_t>(expected, f[i].itemno);
        put<uint8_t>(expected, f[i].type);
        put<uint16_t>(expected, offsets[i]);
        put<uint8_t>(expected, f[i].width);
    }
    expected += "XYZ";
    for (int i = 0; i < 2; ++i) {
        put<uint32_t>(expected, 20240101 + i);
        put<int32_t>(expected, 1000 + i);
        put<double>(expected, i / 2.0);
        expected += "r" + std::to_string(i);
        // The text field is 6 wide: two characters, then zeros. A text store writes just one
        // terminator, so the other three come from append handing out blank records.
        expected.append(4, '\0');
    }
    EXPECT_EQ(image_bytes(set), expected);
    EXPECT_EQ(set.get_exheadlen(), 3);
    EXPECT_EQ(set.get_recsize(), k_bar_recsize);
    EXPECT_EQ(set.get_record_pos(1), 14u + 24 + 3 + 22);
    EXPECT_EQ(set.get_fieldinfo_pos(211), 2);
    EXPECT_EQ(uint16_t{set.get_fieldinfo_by_item(211)->offset}, 8);
    EXPECT_EQ(set.get_fieldinfo(4), nullptr);
    EXPECT_EQ(set.get_fieldinfo_pos(999), -1);

    temp_file file("image.rs");
    ASSERT_TRUE(set.save(file.c_str()));
    EXPECT_EQ(file.read(), expected) << "a saved image is head and records, no spare room";
    recordset back;
    ASSERT_TRUE(back.load(file.c_str()));
    EXPECT_EQ(image_bytes(back), expected);
    EXPECT_EQ(back.get_version(), 7);
}

TEST(RecordSet, RefusesLayoutsThatCannotBeHeld)
{
    const rs_fieldinfo_t zero_width[] = {{1, RS_RAW, 0, 0}};
    // 257 fields of 255 bytes make exactly 65535, so 258 is the first count over the limit, at
    // 65790. Its head is only 14 + 258 * 6 = 1562 bytes.
    std::vector<rs_fieldinfo_t> too_wide(258, rs_fieldinfo_t{1, RS_RAW, 0, 255});
    // Here the record is a mere 11000 bytes but the head needs 14 + 11000 * 6 = 66014.
    std::vector<rs_fieldinfo_t> too_many(11000, rs_fieldinfo_t{1, RS_INT8, 0, 1});
    struct Case {
        const char* name;
        recordset set;
    } cases[] = {
        {"widths sum to 0", recordset(1, zero_width, 10)},
        {"widths above 65535", recordset(258, too_wide.data(), 10)},
        {"head above 65535 bytes", recordset(11000, too_many.data(), 1)},
        {"no descriptors", recordset(0, zero_width, 10)},
        {"raw records of size 0", recordset(uint16_t(0), 10u)},
        {"no block", recordset()},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.set.is_valid()) << c.name;
        EXPECT_EQ(c.set.get_reccount(), 0u) << c.name;
        EXPECT_EQ(c.set.get_version(), 0xFFFF) << c.name;
        EXPECT_EQ(c.set.get_flag(), 0) << c.name;
        EXPECT_EQ(c.set.get_capacity(), 0u) << c.name;
        EXPECT_EQ(c.set.get_record_buffer(0), nullptr) << c.name;
        EXPECT_EQ(c.set.get_record_pos(0), recordset::npos) << c.name;
    }

    recordset raw(uint16_t(8), 3u);
    ASSERT_TRUE(raw.is_valid());
    // The block already has room for its capacity, 3 records of 8 bytes, though none is counted
    // yet.
    EXPECT_EQ(raw.get_data().size(), 14u + 24);
    EXPECT_EQ(raw.get_fieldcount(), 0);
    ASSERT_TRUE(raw.append(1));
    EXPECT_NE(raw.get_record_buffer(0), nullptr);
    EXPECT_FALSE(raw.get_record(0).is_valid()) << "no descriptors, no record view";
}

TEST(RecordSet, CountAndCapacityGrowth)
{
    struct Case {
        uint32_t start_capacity;
        uint32_t start_count;
        uint32_t count;
        // Growth adds spare room: 1000 gets 500 more, while 1536 and 2000 each get 1024 more. A
        // count that fits leaves the capacity alone, even when it shrinks from 5 to 3.
        uint32_t capacity_after;
    } cases[] = {
        {10, 0, 1000, 1500}, {1500, 1000, 2000, 3024}, {10, 0, 10, 10}, {10, 5, 3, 10}, {4, 0, 1536, 2560},
    };
    for (const Case& c : cases) {
        recordset set(uint16_t(4), c.start_capacity);
        set.set_reccount(c.start_count);
        ASSERT_TRUE(set.set_reccount(c.count));
        EXPECT_EQ(set.get_reccount(), c.count);
        EXPECT_EQ(set.get_capacity(), c.capacity_after) << c.start_capacity << " -> " << c.count;
    }

    recordset set = bars(8);
    // A capacity below the count cuts off the last records, and raising it again does not bring
    // them back.
    ASSERT_TRUE(set.set_capacity(5));
    EXPECT_EQ(set.get_capacity(), 5u);
    EXPECT_EQ(closes(set), (std::vector<int>{1000, 1001, 1002, 1003, 1004}));
    ASSERT_TRUE(set.set_capacity(9));
    EXPECT_EQ(set.get_reccount(), 5u);
    EXPECT_FALSE(set.set_reccount(recordset::npos));
    EXPECT_FALSE(set.set_reccount(0xFFFFFFF0u)) << "a block beyond 32 bits cannot be had";
    EXPECT_EQ(set.get_reccount(), 5u);
    set.clear();
    EXPECT_EQ(set.get_reccount(), 0u);
    EXPECT_EQ(set.get_capacity(), 9u);
}

TEST(RecordSet, RemoveRecords)
{
    struct Case {
        uint32_t pos;
        // A count past the end is clipped: 5 from position 8 removes just the last two. A position
        // at the end or a count of 0 removes nothing.
        uint32_t count;
        std::vector<int> left;
    } cases[] = {
        {2, 3, {0, 1, 5, 6, 7, 8, 9}},
        {8, 5, {0, 1, 2, 3, 4, 5, 6, 7}},
        {0, 10, {}},
        {10, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        recordset set = bars(10);
        set.remove(c.pos, c.count);
        std::vector<int> expected;
        for (int i : c.left)
            expected.push_back(1000 + i);
        EXPECT_EQ(closes(set), expected) << c.pos << "+" << c.count;
    }
}

TEST(RecordSet, CopiesShareRecordsUntilOneRebuilds)
{
    recordset a = bars(3);
    recordset b(a);
    ASSERT_TRUE(a.get_record(1).get_field_by_item(105).set(77));
    EXPECT_EQ(close_of(b.get_record(1)), 77);
    b.set_flag(9);
    EXPECT_EQ(a.get_flag(), 9);

    // Resizing gives a a block of its own, which ends the sharing; b still reads the 77 written
    // before.
    ASSERT_TRUE(a.set_capacity(50));
    ASSERT_TRUE(a.get_record(1).get_field_by_item(105).set(88));
    EXPECT_EQ(close_of(b.get_record(1)), 77) << "b keeps the old block";
    EXPECT_EQ(close_of(a.get_record(1)), 88);

    recordset c;
    c = recordset(b.get_data());
    EXPECT_EQ(c.get_data().data(), b.get_data().data());
}

TEST(RecordSet, RecordAndFieldAccess)
{
    recordset set = bars(3);
    EXPECT_EQ(set.get_record_buffer(3), nullptr);
    EXPECT_EQ(set.get_record_buffer(-1), nullptr);
    EXPECT_FALSE(set.get_record(3).is_valid());
    EXPECT_EQ(set.get_field_buffer(0, 4), nullptr);
    EXPECT_FALSE(set.get_field(0, -1).is_valid());

    ASSERT_TRUE(set.set_record_buffer(0, set.get_record_buffer(2)));
    EXPECT_EQ(close_of(set.get_record(0)), 1002);
    EXPECT_FALSE(set.set_record_buffer(0, nullptr));
    EXPECT_FALSE(set.set_record_buffer(5, set.get_record_buffer(2)));

    const int32_t close = 4242;
    ASSERT_TRUE(set.set_field_buffer_by_item(1, 105, &close));
    EXPECT_EQ(close_of(set.get_record(1)), 4242);
    EXPECT_FALSE(set.set_field_buffer_by_item(1, 999, &close));
    std::string text;
    ASSERT_TRUE(set.get_field(1, 3).get(text));
    EXPECT_EQ(text, "r1");

    ASSERT_TRUE(set.set_record_blank(1));
    EXPECT_EQ(close_of(set.get_record(1)), 0);

    // Records copy by bytes, across record sets of the same fields.
    recordset other = bars(2);
    ASSERT_TRUE(set.get_record(2).copy(other.get_record(1)));
    EXPECT_EQ(close_of(set.get_record(2)), 1001);
    record r = set.get_record(2);
    EXPECT_TRUE(r.copy(r));
    EXPECT_FALSE(r.copy(record())) << "different field counts";
    // r is a view, so blanking it clears the record inside set.
    r.set_blank();
    EXPECT_EQ(close_of(set.get_record(2)), 0);
}

TEST(RecordSet, LoadRefusesBrokenImages)
{
    for (const image_case& c : image_cases()) {
        const bool ok = c.sound;
        temp_file file("load.rs");
        file.write(c.bytes);
        recordset set = bars(1);
        EXPECT_EQ(set.load(file.c_str()), ok) << c.name;
        // The set starts with one record and a sound image holds two, so the count tells whether
        // the load replaced it.
        EXPECT_EQ(set.get_reccount(), ok ? 2u : 1u) << c.name << ": a failed load leaves the set alone";

        // The same bytes received from outside: refused by is_valid, never read out of bounds.
        qen::binbuffer received(static_cast<uint32_t>(c.bytes.size()));
        if (!c.bytes.empty())
            std::memcpy(received.data(), c.bytes.data(), c.bytes.size());
        const recordset outside(received);
        EXPECT_EQ(outside.is_valid(), ok) << c.name;
        std::string text;
        // Asks for a third record on purpose and ignores the results: what counts is that no read
        // leaves the block.
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 4; ++k)
                outside.get_field(i, k).get(text);
    }
    recordset set;
    EXPECT_FALSE(set.load("/nonexistent/qen/file.rs"));
    EXPECT_FALSE(set.load(nullptr));
}

TEST(RecordSet, SaveReportsFailedWrites)
{
    recordset set = bars(3);
    EXPECT_FALSE(set.save("/nonexistent/qen/file.rs"));
    // Opening /dev/full works but writes fail for lack of space, and buffered output may report
    // that only at flush or close. The probe skips systems without the device.
    if (FILE* full = std::fopen("/dev/full", "wb")) {
        std::fclose(full);
        EXPECT_FALSE(set.save("/dev/full")) << "a write the device refuses is a failure";
    }
    temp_file never("never.rs");
    EXPECT_FALSE(recordset().save(never.c_str()));
    EXPECT_FALSE(std::filesystem::exists(never.c_str())) << "an invalid set writes no file";
}
