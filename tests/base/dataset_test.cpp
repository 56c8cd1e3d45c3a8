/*
 * Exercises dataset, a table made of an index buffer sorted by id and a data buffer that its
 * entries point into by offset and length. Three helpers let the tests store and read records as
 * strings and list the ids by position. The tests go from empty tables through inserting,
 * replacing and removing to copies that share buffers. The last one hands in buffers whose header
 * claims more than they hold.
 */
#include "base/dataset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using qen::ds::dataset;
using qen::ds::ds_index_t;

namespace {

// An empty string becomes length 0, which insert refuses, so put returns false for it.
bool put(dataset& t, uint64_t id, const std::string& bytes) {
    return t.insert(id, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
}

// Two different markers keep a missing id apart from an entry whose bytes cannot be read. Flags
// are not looked at, so an entry marked as removed does not come back as missing.
std::string get(const dataset& t, uint64_t id) {
    const ds_index_t* e = t.get_index_by_id(id);
    if (!e) return "<none>";
    std::string out(e->length, '\0');
    if (!t.read_data(reinterpret_cast<unsigned char*>(out.data()), e)) return "<unreadable>";
    return out;
}

// Goes by position, so the result shows the stored order and includes removed entries. Entries are
// 18 bytes long and their fields need not be aligned; the braces copy the id out, as the unary
// plus does in the checks below, so that no reference to the field is taken.
std::vector<uint64_t> ids(const dataset& t) {
    std::vector<uint64_t> out;
    for (uint32_t i = 0; i < t.get_index_size(); ++i) out.push_back(uint64_t{t.get_index_by_pos(i)->id});
    return out;
}

}  // namespace

TEST(DatasetTest, NewTableAndTableWithoutHead) {
    const dataset t;
    EXPECT_TRUE(t.is_valid());
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.get_flag(), 0);
    EXPECT_EQ(t.get_version(), 0);
    EXPECT_EQ(t.get_index_size(), 0u);
    EXPECT_EQ(t.get_data_size(), 0u);
    EXPECT_EQ(t.get_index_buffer().size(), 16u);
    EXPECT_EQ(t.get_capacity(), 0u);

    const dataset sized(10, 100);
    // Room for entries is allotted at once, 16 + 18 * 10 = 196 bytes, while capacity counts the
    // data area alone.
    EXPECT_EQ(sized.get_index_buffer().size(), 16u + 18u * 10u);
    EXPECT_EQ(sized.get_capacity(), 100u);
    EXPECT_TRUE(sized.is_valid());

    // With no header to read or write, the getters return fixed values, set_flag changes nothing
    // and insert fails.
    dataset none{qen::binbuffer(), qen::binbuffer()};
    EXPECT_EQ(none.get_flag(), 0);
    EXPECT_EQ(none.get_version(), 0xFFFF);
    EXPECT_FALSE(none.is_valid());
    EXPECT_FALSE(put(none, 1, "x"));
    EXPECT_EQ(none.get_index_by_id(1), nullptr);
    EXPECT_EQ(none.get_index_by_pos(0), nullptr);
    none.set_flag(3);
    EXPECT_EQ(none.get_flag(), 0);
    EXPECT_EQ(none.cleanup().get_index_size(), 0u);
}

TEST(DatasetTest, InsertKeepsIdOrderAndRefusesEmptyRecords) {
    dataset t;
    ASSERT_TRUE(put(t, 5, "five"));
    ASSERT_TRUE(put(t, 1, "one"));
    ASSERT_TRUE(put(t, 3, "three"));
    EXPECT_EQ(ids(t), (std::vector<uint64_t>{1, 3, 5}));
    EXPECT_EQ(get(t, 1), "one");
    EXPECT_EQ(get(t, 3), "three");
    EXPECT_EQ(get(t, 5), "five");
    EXPECT_EQ(get(t, 4), "<none>");
    // The three texts take 4 + 3 + 5 bytes.
    EXPECT_EQ(t.get_data_size(), 12u);
    EXPECT_FALSE(t.empty());

    EXPECT_FALSE(t.insert(7, reinterpret_cast<const unsigned char*>("x"), 0));
    EXPECT_FALSE(t.insert(7, nullptr, 3));
    EXPECT_EQ(t.get_index_size(), 3u);

    // Ids that differ in their upper 32 bits sort by them.
    ASSERT_TRUE(put(t, 0x100000000ull, "2^32"));
    ASSERT_TRUE(put(t, 0xFFFFFFFFull, "low"));
    ASSERT_TRUE(put(t, 0xFFFFFFFFFFFFFFFFull, "max"));
    EXPECT_EQ(ids(t), (std::vector<uint64_t>{1, 3, 5, 0xFFFFFFFFull, 0x100000000ull, 0xFFFFFFFFFFFFFFFFull}));
    EXPECT_EQ(get(t, 0xFFFFFFFFFFFFFFFFull), "max");
}

TEST(DatasetTest, ReplacingReusesOrMovesTheRecord) {
    dataset t;
    ASSERT_TRUE(put(t, 1, "abcdef"));
    ASSERT_TRUE(put(t, 2, "xy"));
    const uint32_t size = t.get_data_size();

    ASSERT_TRUE(put(t, 1, "ABC"));  // shorter: same place
    EXPECT_EQ(+t.get_index_by_id(1)->offset, 0u);
    // The record shrinks from 6 to 3 bytes, but the data size stays at 8: the space left over is
    // not given back.
    EXPECT_EQ(t.get_data_size(), size);
    EXPECT_EQ(get(t, 1), "ABC");

    ASSERT_TRUE(put(t, 2, "0123456789"));  // longer: moves to the end
    // The longer text goes to offset 8, the old end, and the size becomes 18. The two bytes of the
    // old text stay behind unused.
    EXPECT_EQ(+t.get_index_by_id(2)->offset, size);
    EXPECT_EQ(t.get_data_size(), size + 10);
    EXPECT_EQ(get(t, 2), "0123456789");
    EXPECT_EQ(get(t, 1), "ABC");
}

TEST(DatasetTest, RemovedEntriesStayUntilCleanup) {
    dataset t;
    ASSERT_TRUE(put(t, 1, "one"));
    ASSERT_TRUE(put(t, 3, "three"));
    ASSERT_TRUE(put(t, 5, "five"));
    t.remove(3);
    t.remove(4);  // not present: nothing changes
    // Removal marks the entry and leaves it in place, so positions and the count do not change.
    ASSERT_EQ(t.get_index_size(), 3u);
    const ds_index_t* e = t.get_index_by_id(3);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(+e->flags & qen::ds::DS_REMOVED, qen::ds::DS_REMOVED);

    const dataset clean = t.cleanup();
    EXPECT_EQ(ids(clean), (std::vector<uint64_t>{1, 5}));
    // Only "one" and "five" are carried over, 3 + 4 bytes, and both buffers are sized to fit
    // exactly.
    EXPECT_EQ(clean.get_data_size(), 7u);
    EXPECT_EQ(clean.get_capacity(), 7u);
    EXPECT_EQ(clean.get_index_buffer().size(), 16u + 2u * 18u);
    EXPECT_EQ(get(clean, 5), "five");
    EXPECT_EQ(+clean.get_index_by_pos(1)->offset, 3u);  // contiguous in index order

    ASSERT_TRUE(put(t, 3, "back"));
    // Inserting under a removed id clears the mark, so the next cleanup keeps the record.
    EXPECT_EQ(+t.get_index_by_id(3)->flags, 0);
    EXPECT_EQ(ids(t.cleanup()), (std::vector<uint64_t>{1, 3, 5}));
}

TEST(DatasetTest, CopyTakesARangeOfPositions) {
    dataset t;
    for (uint64_t id = 10; id < 15; ++id) ASSERT_TRUE(put(t, id, "r" + std::to_string(id)));
    EXPECT_EQ(ids(t.copy(1, 2)), (std::vector<uint64_t>{11, 12}));
    EXPECT_EQ(get(t.copy(1, 2), 12), "r12");
    EXPECT_EQ(t.copy(5, 3).get_index_size(), 0u);
    // In 32 bits 3 + 0xFFFFFFFF wraps to 2, an end before the start. The range has to be cut to
    // the two records left.
    EXPECT_EQ(t.copy(3, 0xFFFFFFFF).get_index_size(), 2u);  // start + count past 32 bits
}

TEST(DatasetTest, ManyInsertsInAnyOrderKeepEveryRecord) {
    dataset t;
    std::vector<uint64_t> expected;
    for (uint64_t i = 0; i < 2000; ++i) {
        // 7919 shares no factor with 2000, so each id comes up once; the order starts 0, 1919,
        // 1838.
        const uint64_t id = (i * 7919) % 2000;  // a permutation of 0..1999
        // The length runs from 1 to 300 and is never the refused 0. Length and letter both follow
        // from the id, so a record stored under the wrong id can be told apart.
        ASSERT_TRUE(put(t, id, std::string(id % 300 + 1, static_cast<char>('a' + id % 26))));
        expected.push_back(i);
    }
    EXPECT_EQ(ids(t), expected);
    for (uint64_t id : {0ull, 1ull, 999ull, 1999ull})
        EXPECT_EQ(get(t, id), std::string(id % 300 + 1, static_cast<char>('a' + id % 26)));
    EXPECT_TRUE(t.is_valid());
}

TEST(DatasetTest, CopiesShareUntilOneGrows) {
    // Room for one entry and 8 data bytes: the first record fits without growth, and the 200-byte
    // one later fits neither buffer.
    dataset a(1, 8);
    ASSERT_TRUE(put(a, 1, "one"));
    dataset b = a;
    ASSERT_TRUE(put(b, 1, "ONE"));  // in place: seen through both
    EXPECT_EQ(get(a, 1), "ONE");
    ASSERT_TRUE(put(b, 2, std::string(200, 'x')));  // grows b's buffers
    EXPECT_EQ(a.get_index_size(), 1u);
    EXPECT_EQ(b.get_index_size(), 2u);
    EXPECT_EQ(get(a, 1), "ONE");
    EXPECT_EQ(get(b, 1), "ONE");
    EXPECT_TRUE(a.is_valid());
}

TEST(DatasetTest, ReadsStayInsideTheDataArea) {
    dataset t;
    ASSERT_TRUE(put(t, 1, "abcdef"));
    unsigned char buf[8] = {};
    // 2 + 4 ends exactly at the 6 stored bytes and is allowed, as is reading nothing at the very
    // end; 3 + 4 is one byte too far.
    EXPECT_TRUE(t.read_data(buf, 2, 4));
    EXPECT_EQ(std::memcmp(buf, "cdef", 4), 0);
    EXPECT_TRUE(t.read_data(buf, 6, 0));
    EXPECT_FALSE(t.read_data(buf, 3, 4));
    EXPECT_FALSE(t.read_data(buf, 0xFFFFFFFF, 2));  // wraps 32 bits
    EXPECT_FALSE(t.read_data(nullptr, 0, 1));
    EXPECT_FALSE(t.read_data(buf, nullptr));

    // Buffers from outside whose header claims more than they hold.
    qen::binbuffer head(16);
    // A thousand entries would need 16 + 18 * 1000 = 18016 bytes where the index buffer has 16,
    // and 500 data bytes are claimed where 10 exist.
    const uint32_t claims[4] = {16, 1000, 1000, 500};  // head length, flag+version, count, data size
    std::memcpy(head.data(), claims, sizeof(claims));
    const dataset hostile(head, qen::binbuffer(10));
    EXPECT_FALSE(hostile.is_valid());
    EXPECT_EQ(hostile.get_index_by_pos(0), nullptr);
    EXPECT_EQ(hostile.get_index_by_id(0), nullptr);
    // 8 + 4 lies within the claimed 500 bytes but past the 10 that are held, so the real buffer
    // size has to decide.
    EXPECT_FALSE(hostile.read_data(buf, 8, 4));
    EXPECT_EQ(hostile.copy(0, 1000).get_index_size(), 0u);
    dataset writable = hostile;
    EXPECT_FALSE(put(writable, 1, "x"));

    // A data size the data buffer does not back: growing from it would ask for gigabytes.
    const uint32_t no_entries[4] = {16, 0, 0, 0xFF000000};
    std::memcpy(head.data(), no_entries, sizeof(no_entries));
    dataset unbacked(head, qen::binbuffer(10));
    EXPECT_FALSE(unbacked.is_valid());
    EXPECT_FALSE(put(unbacked, 1, "x"));
}
