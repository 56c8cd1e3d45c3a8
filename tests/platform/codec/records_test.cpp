/*
 * Checks how field layouts are built, how a record takes over values from a record of another
 * layout, and how a record set is summed. A dm_rec_info gathers field descriptors by item number,
 * and a dm_record is built over such a layout. set_record and get_record then move values between
 * that record and a view into a recordset, pairing fields by item number and converting types. The
 * views point into memory owned elsewhere, so the recordset or byte vector behind a view has to
 * outlive it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/codec/dm_crc.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/dm_record.h"
#include "sample_values.h"

namespace {

TEST(RecInfo, FieldsTakeTheCatalogueTypeAndLieBackToBack) {
    dm_rec_info info;
    ASSERT_TRUE(info.append(102));
    ASSERT_TRUE(info.append(std::vector<unsigned short>{103, 212, 2}));
    ASSERT_TRUE(info.append(39000, qen::rs::RS_INT32, 4));  // a number outside the catalogue
    ASSERT_EQ(info.fieldinfo_count(), 5);
    const qen::rs::rs_fieldinfo_t* f = info.get_fieldinfo();
    // Each row is item, type, offset, width. An offset is the sum of the widths before it: 4 + 4 +
    // 8 + 16 puts the last field at 32, and its own 4 bytes make the record 36.
    const unsigned expected[][4] = {{102, qen::rs::RS_DATE, 0, 4},   {103, qen::rs::RS_FLOAT, 4, 4},
                                    {212, qen::rs::RS_DOUBLE, 8, 8}, {2, qen::rs::RS_TEXT, 16, 16},
                                    {39000, qen::rs::RS_INT32, 32, 4}};
    for (int i = 0; i < 5; ++i) {
        // Unary plus yields a promoted temporary, so a narrow member is compared and printed as a
        // number and no reference to the member is taken.
        EXPECT_EQ(+f[i].itemno, expected[i][0]);
        EXPECT_EQ(+f[i].type, expected[i][1]);
        EXPECT_EQ(+f[i].offset, expected[i][2]);
        EXPECT_EQ(+f[i].width, expected[i][3]);
    }
    EXPECT_EQ(info.record_size(), 36u);
    EXPECT_EQ(info.get_fieldinfo_pos_by_item(212), 2);
    EXPECT_EQ(info.get_fieldinfo_by_item(2), &f[3]);

    // Taking out 103 closes its 4-byte gap: 212 moves from offset 8 to 4 and the record shrinks
    // from 36 to 32. The descriptors are looked up again afterwards instead of going through f.
    ASSERT_TRUE(info.remove(103));
    EXPECT_EQ(info.get_fieldinfo_pos_by_item(103), -1);
    EXPECT_EQ(info.get_fieldinfo_by_item(103), nullptr);
    EXPECT_EQ(+info.get_fieldinfo_by_item(212)->offset, 4);
    EXPECT_EQ(info.record_size(), 32u);
    EXPECT_FALSE(info.remove(103));
}

TEST(RecInfo, RefusesUnknownDuplicateAndOversizedFields) {
    dm_rec_info info;
    // With a bare item number the type and width come from the catalogue, so an unlisted number is
    // refused and the layout stays empty.
    EXPECT_FALSE(info.append(12345));
    EXPECT_TRUE(info.empty());
    ASSERT_TRUE(info.append(103));
    EXPECT_FALSE(info.append(103));
    // The list form goes on after a refused item: 104 and 105 join 103, which makes three fields,
    // yet the result is false.
    EXPECT_FALSE(info.append(std::vector<unsigned short>{104, 12345, 105}));  // the known ones stay
    EXPECT_EQ(info.fieldinfo_count(), 3);
    // Spelling out type and width does not lift the other rules: item 0 and width 0 are refused.
    EXPECT_FALSE(info.append(0, qen::rs::RS_INT32, 4));
    EXPECT_FALSE(info.append(40000, qen::rs::RS_RAW, 0));

    dm_rec_info wide;
    // 257 fields of 255 bytes make exactly 65535, so the loop fills the record to its limit. The
    // items run from 40000 to 40256, hence 50000 below is refused for size and not as a duplicate.
    for (unsigned short item = 40000; wide.record_size() + 255 <= 65535; ++item)
        ASSERT_TRUE(wide.append(item, qen::rs::RS_RAW, 255));
    EXPECT_FALSE(wide.append(50000, qen::rs::RS_RAW, 255));
    EXPECT_LE(wide.record_size(), 65535u);

    dm_rec_info copy = info;
    copy.clear();
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(info.fieldinfo_count(), 3);
}

// Offsets follow the order of the list. The appends use EXPECT because a fatal ASSERT needs a
// function returning void.
std::shared_ptr<dm_rec_info> layout(std::initializer_list<unsigned short> items) {
    auto info = std::make_shared<dm_rec_info>();
    for (unsigned short item : items) EXPECT_TRUE(info->append(item));
    return info;
}

TEST(Record, TakesAndGivesItemsByNumberWithConversion) {
    dm_record snapshot(layout({101, 103, 211, 2}));
    qen::rs::field f;
    float price = -1;
    // Binds f to the item's place inside the record; a later f.set writes into the record itself.
    ASSERT_TRUE(snapshot.get_field_by_item(103, f));
    ASSERT_TRUE(f.get(price));
    EXPECT_EQ(price, 0.0f);  // blank when built
    EXPECT_FALSE(snapshot.get_field_by_item(104, f));

    // A pushed record of another layout: price as double, volume as 32-bit integer, no code.
    dm_rec_info pushed_info;
    pushed_info.append(103, qen::rs::RS_DOUBLE, 8);
    pushed_info.append(211, qen::rs::RS_INT32, 4);
    pushed_info.append(104);
    qen::rs::recordset pushed(pushed_info.fieldinfo_count(), pushed_info.get_fieldinfo(), 1);
    pushed.set_reccount(1);
    pushed.get_field(0, 0).set(10.25);
    pushed.get_field(0, 1).set(1500);
    pushed.get_field(0, 2).set(9.5f);
    // Stored before the push, so that the check further down can tell a kept field from a blanked
    // one.
    snapshot.get_field_by_item(2, f);
    f.set(std::string("600000"));

    // 103 goes from double to its catalogue type and 211 from a 32-bit integer, while the pushed
    // 104 has no place in this record and is dropped. 10.25 is exact in binary, so plain equality
    // holds after conversion.
    ASSERT_TRUE(snapshot.set_record(pushed.get_record(0)));
    snapshot.get_field_by_item(103, f);
    f.get(price);
    EXPECT_EQ(price, 10.25f);
    float volume = 0;
    snapshot.get_field_by_item(211, f);
    f.get(volume);
    EXPECT_EQ(volume, 1500.0f);
    std::string code;
    snapshot.get_field_by_item(2, f);
    f.get(code);
    EXPECT_EQ(code, "600000");  // not carried by the push: kept

    // Writing through a field view changes the record; giving it back converts again.
    snapshot.get_field_by_item(211, f);
    f.set(2500.0f);
    // The view refers to the memory of pushed, so what get_record writes is read back through
    // pushed below.
    qen::rs::record out = pushed.get_record(0);
    ASSERT_TRUE(snapshot.get_record(out));
    int back = 0;
    pushed.get_field(0, 1).get(back);
    EXPECT_EQ(back, 2500);
    float open = 0;
    pushed.get_field(0, 2).get(open);
    EXPECT_EQ(open, 9.5f);  // the record lacks 104: the view keeps it

    snapshot.set_blank();
    snapshot.get_field_by_item(2, f);
    f.get(code);
    EXPECT_EQ(code, "");
    EXPECT_FALSE(snapshot.set_record(qen::rs::record()));
}

// Layouts of one field count that differ only in order or type must never share a mapping,
// however many of them take turns.
TEST(Record, EachLayoutOfAPushKeepsItsOwnMapping) {
    struct pushed_layout {
        std::vector<std::pair<unsigned short, unsigned char>> fields;  // item, type (width from the type)
    };
    const unsigned char F32 = qen::rs::RS_FLOAT, F64 = qen::rs::RS_DOUBLE, I32 = qen::rs::RS_INT32;
    std::vector<pushed_layout> layouts;
    // Three rotations times three price types give nine layouts. Rotation 1, for example, turns
    // 103, 104, 211 into 104, 211, 103.
    for (int rotation = 0; rotation < 3; ++rotation) {
        for (unsigned char price_type : {F32, F64, I32}) {
            std::vector<std::pair<unsigned short, unsigned char>> f{{103, price_type}, {104, F32}, {211, F64}};
            std::rotate(f.begin(), f.begin() + rotation, f.end());
            layouts.push_back({f});
        }
    }
    auto width_of = [](unsigned char type) -> unsigned char { return type == qen::rs::RS_DOUBLE ? 8 : 4; };

    dm_record snapshot(layout({211, 104, 103}));
    // The second round returns to each layout after the other eight have had their turn. Seeds run
    // 0 to 8 and then 100 to 108, so a value left from the first round cannot pass.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < layouts.size(); ++i) {
            SCOPED_TRACE(i);
            dm_rec_info info;
            for (auto [item, type] : layouts[i].fields) info.append(item, type, width_of(type));
            qen::rs::recordset pushed(info.fieldinfo_count(), info.get_fieldinfo(), 1);
            pushed.set_reccount(1);
            const int seed = static_cast<int>(i) + round * 100;
            // Positions are looked up by item because the rotation moves them. With i = 4 in round
            // 1 the seed is 104 and the three values are 105, 106 and 107.
            pushed.get_field(0, pushed.get_fieldinfo_pos(103)).set(seed + 1);
            pushed.get_field(0, pushed.get_fieldinfo_pos(104)).set(seed + 2);
            pushed.get_field(0, pushed.get_fieldinfo_pos(211)).set(seed + 3);
            ASSERT_TRUE(snapshot.set_record(pushed.get_record(0)));
            qen::rs::field f;
            const std::pair<unsigned short, int> expected[] = {{103, seed + 1}, {104, seed + 2}, {211, seed + 3}};
            for (auto [item, value] : expected) {
                float v = -1;
                snapshot.get_field_by_item(item, f);
                f.get(v);
                EXPECT_EQ(v, static_cast<float>(value)) << item;
            }
        }
    }
}

// A view whose bounds cut its last field: the fields inside are taken, nothing is read past it.
TEST(Record, AViewShorterThanItsFieldsIsReadOnlyInside) {
    dm_rec_info info;
    info.append({103, 104, 212});
    // The vector holds exactly 8 bytes, while the double of item 212 would start at offset 8, so
    // reading it would leave the allocation.
    const std::vector<unsigned char> full = [&] {
        qen::rs::recordset rs(info.fieldinfo_count(), info.get_fieldinfo(), 1);
        rs.set_reccount(1);
        rs.get_field(0, 0).set(1.5f);
        rs.get_field(0, 1).set(2.5f);
        rs.get_field(0, 2).set(3.5);
        const unsigned char* r = rs.get_record_buffer(0);
        return std::vector<unsigned char>(r, r + 8);  // the two floats only
    }();
    // The view wants a mutable pointer, hence the cast; here it serves as the source of
    // set_record.
    qen::rs::record shorter(info.fieldinfo_count(), info.get_fieldinfo(), const_cast<unsigned char*>(full.data()), 8);

    dm_record snapshot(layout({212, 104, 103}));
    snapshot.set_record(shorter);
    qen::rs::field f;
    float open = 0;
    // Starts at -1 so that the 0.0 expected below must come from the blank field of the record.
    double volume = -1;
    snapshot.get_field_by_item(104, f);
    f.get(open);
    EXPECT_EQ(open, 2.5f);
    snapshot.get_field_by_item(212, f);
    f.get(volume);
    EXPECT_EQ(volume, 0.0);
}

TEST(RecordsetCrc, EqualContentGivesEqualSumsAndAnyByteChangesIt) {
    const qen::rs::recordset a = sample::records(5, 3);
    qen::rs::recordset b = sample::records(5, 3);
    // Two separate buffers: the equal sums have to come from content, not from a shared address.
    EXPECT_NE(a.get_data().data(), b.get_data().data());
    const uint64_t crc = dm_recordset_crc64(a);
    EXPECT_NE(crc, 0u);
    EXPECT_EQ(dm_recordset_crc64(b), crc);

    // Owner words are not content.
    b.set_flag(7);
    b.set_version(3);
    EXPECT_EQ(dm_recordset_crc64(b), crc);

    const uint32_t records_at = b.get_record_pos(0);
    const uint32_t end = static_cast<uint32_t>(b.get_data_lenght());
    // Flips the lowest bit of one byte at a time and flips it back before moving on, so each sum
    // is taken with a single changed byte. The sweep runs from byte 14 through the descriptors and
    // records to the end of the image.
    for (uint32_t at = 14; at < end; ++at) {
        unsigned char& byte = b.get_data().data()[at];
        byte ^= 0x01;
        EXPECT_NE(dm_recordset_crc64(b), crc) << "byte " << at << (at < records_at ? " (descriptors)" : "");
        byte ^= 0x01;
    }
    EXPECT_EQ(dm_recordset_crc64(b), crc);

    // Zero records of different counts still differ; a set without image sums to 0.
    qen::rs::recordset zeros = sample::records(0, 0);
    // The set is built for no records and then grown, so the two sums differ through the record
    // count alone.
    zeros.set_reccount(2);
    const uint64_t two = dm_recordset_crc64(zeros);
    zeros.set_reccount(3);
    EXPECT_NE(dm_recordset_crc64(zeros), two);
    EXPECT_EQ(dm_recordset_crc64(qen::rs::recordset()), 0u);
}

}  // namespace
