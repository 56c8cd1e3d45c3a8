// Cloud values and index counts into records, the packed index count, and the extended text
// items over the server's block file.
#include <gtest/gtest.h>

#include "base/common/xstr.h"
#include "data/item_registry.h"
#include "data/xclouddata.h"
#include "dmc/BlockApi.h"
#include "dmc/CloudApi.h"
#include "tests/data/data_world.h"
#include "tests/tools/quote-server/server_harness.h"

namespace data_test {
namespace {

using server_test::field_of;

TEST(PackedIndexCount, HitsAndTotalInOneWord)
{
    struct row {
        unsigned int packed;
        unsigned short hits, total;
        double percent;
    };
    // The low 16 bits hold the hits and the high 16 bits the total. 200 << 16 | 50 is 50 hits of
    // 200, or 25 percent. A total of 0 gives 0 percent instead of a division by zero, and the last
    // row shows that full halves do not spill into each other.
    const row rows[] = {{0, 0, 0, 0.0}, {50, 50, 0, 0.0}, {200u << 16 | 50, 50, 200, 25.0}, {0xFFFFFFFFu, 65535, 65535, 100.0}};
    for (const row& r : rows) {
        EXPECT_EQ(XCloudData::GetIndexCountNum(r.packed), r.hits) << r.packed;
        EXPECT_EQ(XCloudData::GetIndexCountTotal(r.packed), r.total) << r.packed;
        EXPECT_DOUBLE_EQ(XCloudData::GetIndexCountPre(r.packed), r.percent) << r.packed;
    }
}

using CloudValues = served_world;

TEST_F(CloudValues, RecordsTakeTheLatestValuesAndCountsTheClientHolds)
{
    ASSERT_NO_FATAL_FAILURE(log_in());
    ASSERT_NO_FATAL_FAILURE(know_market(stock));
    const std::vector<symbol_info> symbols{{stock, "000001"}, {stock, "000002"}};
    const uint16_t value_item = CreateCValueDynaItemNo("CV", 1);
    const uint16_t count_item = CreateCIndexCountDynaItemNo("IC", 1);
    ASSERT_TRUE(NetApi::RequestNewCValue(symbols, {"CV"}, {1}));
    ASSERT_TRUE(await<dm_evt_new_clouditem>());
    // Both requests are answered by the same event type. Without this the second wait could be met
    // by the event of the first, and the counts might not have arrived yet.
    forget_events();
    ASSERT_TRUE(NetApi::RequestNewCIndexCount(symbols, {"IC"}, {1}));
    ASSERT_TRUE(await<dm_evt_new_clouditem>());

    dm_rec_info fields;
    fields.append(value_item, qen::rs::RS_FLOAT, 4);
    fields.append(count_item, qen::rs::RS_UINT32, 4);
    fields.append(103);
    // Three records for two symbols: record i belongs to symbol i, and the spare one shows that
    // the fill stops with the symbols.
    qen::rs::recordset rows(fields.fieldinfo_count(), fields.get_fieldinfo(), 3);
    ASSERT_TRUE(rows.set_reccount(3));
    // Each field starts from -7, so a field the fill did not touch can be told from one it wrote.
    for (int i = 0; i < 3; ++i)
        for (int f = 0; f < 3; ++f)
            rows.get_field(i, f).set(-7.0f);
    ASSERT_TRUE(XCloudData::FillLatestValueRecordset(symbols, rows));

    for (int i = 0; i < 2; ++i) {
        dmvalue_t value;
        ASSERT_EQ(CloudApi::GetLatestValue(symbols[i], "CV", 1, &value), 0);
        dmindexcount_t count;
        ASSERT_EQ(CloudApi::GetLatestIndexCount(symbols[i], "IC", 1, &count), 0);
        EXPECT_EQ(field_of<float>(rows, i, value_item), value.value) << i;
        const auto packed = field_of<uint32_t>(rows, i, count_item);
        EXPECT_EQ(XCloudData::GetIndexCountNum(packed), count.count1) << i;
        EXPECT_EQ(XCloudData::GetIndexCountTotal(packed), count.count2) << i;
        // Guards the comparisons above: they would also hold if both sides were merely zero.
        EXPECT_GT(XCloudData::GetIndexCountTotal(packed), 0) << i;
        EXPECT_EQ(field_of<float>(rows, i, 103), -7.0f) << "other items are left alone";
    }
    EXPECT_EQ(field_of<float>(rows, 2, value_item), -7.0f) << "a record without a symbol";

    // A value that is not held leaves its field as it was.
    qen::rs::record first = rows.get_record(0);
    first.get_field(0).set(-1.0f);
    // The fill succeeds even though no value is held for this symbol, so true does not mean that
    // the fields were refreshed.
    ASSERT_TRUE(XCloudData::FillLatestValueRecord({stock, "100000"}, first));
    EXPECT_EQ(field_of<float>(rows, 0, value_item), -1.0f);
    ASSERT_TRUE(XCloudData::FillLatestValueRecord(symbols[1], first));
    EXPECT_NE(field_of<float>(rows, 0, value_item), -1.0f);

    // A field whose descriptor reaches past the record has no description: the fields before
    // it are filled, then the fill gives false.
    std::vector<qen::rs::rs_fieldinfo_t> infos(fields.get_fieldinfo(), fields.get_fieldinfo() + 3);
    infos[1].offset = 200;
    std::vector<unsigned char> bytes(fields.record_size());
    // The record lies over the test's own bytes with the altered descriptors. Field 0 is intact,
    // field 1 claims offset 200.
    qen::rs::record gap(3, infos.data(), bytes.data(), fields.record_size());
    EXPECT_FALSE(XCloudData::FillLatestValueRecord(symbols[0], gap));
    float filled = 0;
    gap.get_field(0).get(filled);
    dmvalue_t value;
    ASSERT_EQ(CloudApi::GetLatestValue(symbols[0], "CV", 1, &value), 0);
    // The first field holds the real value although the fill gave false, so a caller must not take
    // a failed record as unchanged.
    EXPECT_EQ(filled, value.value);
}

using ExtendedItems = served_world;

TEST_F(ExtendedItems, IndustryNamesFromTheServersBlockFile)
{
    ASSERT_NO_FATAL_FAILURE(log_in());
    const std::string path = client_tree / "SysBlock.xml";
    ASSERT_TRUE(NetApi::RequestDownloadBlockFile(path));
    // Waits for the event of this kind of file; a recovery event of another kind does not end the
    // wait.
    const auto file = await<dm_evt_download_file_recovery>([](const auto& e) { return e.file_kind == 259; });
    ASSERT_TRUE(file);
    // The event carries the file's bytes, and the test stores them itself before loading. The size
    // is passed because the content is raw bytes without a promised terminator.
    write_file(path, std::string(reinterpret_cast<const char*>(file->content.data()), file->content.size()));
    ASSERT_TRUE(BlockApi::Load(path));

    struct row {
        symbol_info symbol;
        uint16_t item;
        dmresult_t result;
        const char* name;  // UTF-8
    };
    // Three outcomes are told apart. A name that is found replaces the text; a symbol without one
    // still gives 0 and empties the field; an empty symbol (100) or an item not served here (103)
    // gives an error and leaves the field as it was.
    const row rows[] = {
        {{stock, "000001"}, 40001, 0, "银行"},  {{stock, "000001"}, 40002, 0, "银行Ⅱ"},
        {{stock, "000002"}, 40001, 0, "地产"},  {{stock, "399001"}, 40001, 0, ""},
        {{stock, "399001"}, 40002, 0, ""},      {{}, 40001, 100, "kept"},
        {{stock, "000001"}, 40003, 103, "kept"},
    };
    for (const row& r : rows) {
        dm_rec_info fields;
        fields.append(r.item, qen::rs::RS_TEXT, 31);
        qen::rs::recordset rs(fields.fieldinfo_count(), fields.get_fieldinfo(), 1);
        ASSERT_TRUE(rs.set_reccount(1));
        rs.get_field(0, 0).set(std::string("kept"));
        qen::rs::field out = rs.get_field(0, 0);
        EXPECT_EQ(GetXItemNoRecordField(r.symbol, r.item, out), r.result) << r.symbol.code << " " << r.item;
        // The field holds GBK text while the table is written in UTF-8, so the expected name is
        // converted before comparing.
        EXPECT_EQ(field_of<std::string>(rs, 0, r.item), XStr::UTF82GBK(r.name)) << r.symbol.code << " " << r.item;
    }
}

}  // namespace
}  // namespace data_test
