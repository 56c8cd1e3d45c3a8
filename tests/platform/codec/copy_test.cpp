/*
 * Checks dm_copy_recordset between record sets in memory and record-set files. Fields are matched
 * by item number, so the tests copy between two layouts that differ in order, type and choice of
 * items, and also within one layout. The source records carry values computed from their index,
 * which lets a check name the source record that each destination record must now equal. Further
 * tests cover refused ranges, overlapping ranges, a file that grows and a copy made while a thread
 * ends.
 */
#include "platform/codec/dm_copy.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/codec/dm_rec_info.h"
#include "tests/support/temp_folder.h"

namespace {

// A snapshot-like layout and a second one that orders, types and chooses its fields
// differently: price as double, volume as 32-bit integer, no 212 or 106, an extra 104.
qen::rs::recordset snapshot_layout(uint32_t records) {
    dm_rec_info info;
    info.append({101, 103, 211, 212, 2, 106});
    qen::rs::recordset rs(info.fieldinfo_count(), info.get_fieldinfo(), records);
    rs.set_reccount(records);
    return rs;
}

dm_rec_info other_info() {
    dm_rec_info info;
    info.append(2);
    info.append(103, qen::rs::RS_DOUBLE, 8);
    info.append(211, qen::rs::RS_INT32, 4);
    info.append(104);
    info.append(101);
    return info;
}

qen::rs::recordset other_layout(uint32_t records) {
    const dm_rec_info info = other_info();
    qen::rs::recordset rs(info.fieldinfo_count(), info.get_fieldinfo(), records);
    rs.set_reccount(records);
    return rs;
}

template <class T>
T value(const qen::rs::recordset& rs, int record, unsigned short item) {
    // The item's position is looked up in the set's own layout, so one call reads the same item
    // from either layout. The field converts to T, which allows 103 to be read as a double whether
    // it is stored as a float or a double.
    T v{};
    rs.get_field(record, rs.get_fieldinfo_pos(item)).get(v);
    return v;
}

void set(qen::rs::recordset& rs, int record, unsigned short item, auto v) {
    // A failed ASSERT leaves only this helper: the test is marked as failed but goes on.
    ASSERT_TRUE(rs.get_field(record, rs.get_fieldinfo_pos(item)).set(v));
}

qen::rs::recordset filled_snapshots() {
    // Record 2, for example, gets time 93002, price 12.5, volume 3000 and code "600002". The
    // prices are multiples of one half, so they are exact both as float and as double and can be
    // compared with EXPECT_EQ.
    qen::rs::recordset rs = snapshot_layout(4);
    for (int i = 0; i < 4; ++i) {
        set(rs, i, 101, qen::xtime(93000 + i));
        set(rs, i, 103, 10.5f + i);
        set(rs, i, 211, 1000.0f * (i + 1));
        set(rs, i, 212, 1e10 + i);
        set(rs, i, 2, std::string("60000") + char('0' + i));
        set(rs, i, 106, 9.75f);
    }
    return rs;
}

// Checks the four items that both layouts have. The expected values are computed again from the
// source index, not read from the source set.
void expect_snapshot_values(const qen::rs::recordset& rs, int record, int source) {
    SCOPED_TRACE(record);
    EXPECT_EQ(value<qen::xtime>(rs, record, 101), qen::xtime(93000 + source));
    EXPECT_EQ(value<double>(rs, record, 103), 10.5 + source);
    EXPECT_EQ(value<int>(rs, record, 211), 1000 * (source + 1));
    EXPECT_EQ(value<std::string>(rs, record, 2), std::string("60000") + char('0' + source));
}

TEST(CopyRecordset, BetweenDifferingLayoutsByItemNumberBothWays) {
    const qen::rs::recordset snapshots = filled_snapshots();
    qen::rs::recordset other = other_layout(3);
    for (int i = 0; i < 3; ++i) set(other, i, 104, 8.5f);

    // Source records 1 to 3 go to records 0 to 2, so a copy that ignored either start position
    // would show.
    ASSERT_TRUE(dm_copy_recordset(other, 0, snapshots, 1, 3));
    for (int i = 0; i < 3; ++i) {
        expect_snapshot_values(other, i, i + 1);
        EXPECT_EQ(value<float>(other, i, 104), 8.5f);  // the source lacks it: kept
    }

    qen::rs::recordset back = snapshot_layout(3);
    set(back, 2, 106, 1.25f);
    ASSERT_TRUE(dm_copy_recordset(back, 0, other, 0, 3));
    for (int i = 0; i < 3; ++i) {
        expect_snapshot_values(back, i, i + 1);
        EXPECT_EQ(value<double>(back, i, 212), 0.0);  // absent from the other layout
    }
    EXPECT_EQ(value<float>(back, 2, 106), 1.25f);
}

TEST(CopyRecordset, RefusesRangesOutsideEitherSet) {
    const qen::rs::recordset snapshots = filled_snapshots();
    qen::rs::recordset other = other_layout(3);
    EXPECT_FALSE(dm_copy_recordset(other, 1, snapshots, 0, 3));  // past the destination
    EXPECT_FALSE(dm_copy_recordset(other, 0, snapshots, 2, 3));  // past the source
    // In 32 bits 0xFFFFFFFF + 2 wraps to 1, which a plain comparison of the sum with the record
    // count would let through.
    EXPECT_FALSE(dm_copy_recordset(other, 0xFFFFFFFF, snapshots, 0, 2));
    EXPECT_FALSE(dm_copy_recordset(other, 0, qen::rs::recordset(), 0, 1));
    // Copying nothing is allowed even when both positions are exactly at the end.
    EXPECT_TRUE(dm_copy_recordset(other, 3, snapshots, 4, 0));
}

// Records of one layout move whole: exactly the records asked for, to exactly where asked.
TEST(CopyRecordset, BetweenSetsOfOneLayoutIntoTheMiddle) {
    const qen::rs::recordset snapshots = filled_snapshots();
    qen::rs::recordset into = snapshot_layout(4);
    // Marks each record through item 106, so that records 0 and 3 can be shown to be untouched
    // next to the two that are replaced.
    for (int i = 0; i < 4; ++i) set(into, i, 106, 1.5f + i);
    ASSERT_TRUE(dm_copy_recordset(into, 1, snapshots, 2, 2));
    EXPECT_EQ(value<float>(into, 0, 106), 1.5f);
    EXPECT_EQ(value<double>(into, 0, 103), 0.0);
    expect_snapshot_values(into, 1, 2);
    expect_snapshot_values(into, 2, 3);
    EXPECT_EQ(value<float>(into, 3, 106), 4.5f);
    EXPECT_EQ(value<double>(into, 3, 103), 0.0);
    EXPECT_FALSE(dm_copy_recordset(into, 3, snapshots, 0, 2));
}

TEST(CopyRecordset, OverlappingRangesOfOneSetCopyAsBeforeTheCopy) {
    qen::rs::recordset snapshots = filled_snapshots();
    qen::rs::recordset alias = snapshots;  // shares the image
    // Records 0 to 2 go onto 1 to 3. Copying upwards one record at a time would overwrite record 1
    // before it is read and spread record 0 over the whole range.
    ASSERT_TRUE(dm_copy_recordset(alias, 1, snapshots, 0, 3));
    for (int i = 1; i < 4; ++i) expect_snapshot_values(snapshots, i, i - 1);
}

TEST(CopyRecordset, ToAndFromARecordSetFile) {
    temp_folder dir;
    const std::string path = dir / "other.rs";
    const dm_rec_info info = other_info();
    {
        // The inner block ends the writer's life before the file is opened again, so the checks
        // below read what was stored.
        qen::rs::rsfile file;
        ASSERT_TRUE(file.create(path.c_str(), info.fieldinfo_count(), info.get_fieldinfo()));
        file.begin_append();
        const float open = 7.0f;
        file.set_field_buffer_by_item(104, &open);
        ASSERT_TRUE(file.flush());

        // Written from position 2 of a one-record file: the file grows to five records.
        ASSERT_TRUE(dm_copy_recordset(file, 2, filled_snapshots(), 1, 3));
        EXPECT_EQ(file.get_reccount(), 5u);
    }
    qen::rs::rsfile file(true);
    ASSERT_TRUE(file.open(path.c_str()));
    const qen::rs::recordset stored = file.to_recordset();
    EXPECT_EQ(value<float>(stored, 0, 104), 7.0f);
    // Record 1 lies in the gap between the appended record 0 and the copy at position 2, and must
    // read as zero.
    EXPECT_EQ(value<int>(stored, 1, 211), 0);
    for (int i = 2; i < 5; ++i) expect_snapshot_values(stored, i, i - 1);

    qen::rs::recordset read = snapshot_layout(3);
    ASSERT_TRUE(dm_copy_recordset(read, 0, file, 2, 3));
    for (int i = 0; i < 3; ++i) expect_snapshot_values(read, i, i + 1);
    EXPECT_FALSE(dm_copy_recordset(read, 0, file, 3, 3));  // past the file's records
    qen::rs::rsfile closed;
    // A file that was never opened is refused both as source and as destination.
    EXPECT_FALSE(dm_copy_recordset(read, 0, closed, 0, 1));
    EXPECT_FALSE(dm_copy_recordset(closed, 0, read, 0, 1));
}

// A thread-local object made before the thread's first copy is destroyed after the thread's kept
// copy plans: a copy from its destructor (a quote module closed at exit) must still be right.
struct copies_at_thread_end {
    // Points at a flag in the test body, which outlives the thread because the test joins it.
    bool* copied = nullptr;
    ~copies_at_thread_end() {
        // Destination record 2 comes from source record 3, whose volume is 1000 * 4 = 4000.
        qen::rs::recordset other = other_layout(3);
        *copied = dm_copy_recordset(other, 0, filled_snapshots(), 1, 3) && value<int>(other, 2, 211) == 4000;
    }
};

TEST(CopyRecordset, ACopyWhileTheThreadEndsStillWorks) {
    bool copied = false;
    std::thread([&copied] {
        thread_local copies_at_thread_end at_end;
        at_end.copied = &copied;
        qen::rs::recordset other = other_layout(3);
        ASSERT_TRUE(dm_copy_recordset(other, 0, filled_snapshots(), 1, 3));
    }).join();
    EXPECT_TRUE(copied);
}

}  // namespace
