// A day file's last records read alone against the same file read whole: the same records, the
// same state for files that are missing, unreadable or malformed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "base/recordset.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/series/q_day_file.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"

namespace {

using qen::rs::recordset;

// Each record gets its own date and prices, so a tail that starts one record off cannot compare
// equal. The dates are plain additions to 20240101, so the count must stay within the month.
recordset bars(int count)
{
    dm_rec_info info;
    for (const uint16_t item : {102, 104, 105, 211})
        info.append(item);
    recordset rs(info.fieldinfo_count(), info.get_fieldinfo(), static_cast<uint32_t>(count));
    rs.set_reccount(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        rs.get_field(i, 0).set(qen::xdate(static_cast<uint32_t>(20240101 + i)));
        rs.get_field(i, 1).set(10.0 + i);
        rs.get_field(i, 2).set(10.5 + i);
        rs.get_field(i, 3).set(1000.0 * i);
    }
    return rs;
}

// The bytes cover the head, the field descriptors and the records, so they can be written out as a
// day file.
std::string image_of(const recordset& rs)
{
    return std::string(reinterpret_cast<const char*>(rs.get_data().data()), static_cast<size_t>(rs.get_data_lenght()));
}

// The records of `rs` from `first` on, as bytes.
std::string records_from(const recordset& rs, uint32_t first)
{
    const uint32_t n = rs.get_reccount();
    // Also covers an empty set, for which no record buffer may be asked.
    if (first >= n)
        return {};
    return std::string(reinterpret_cast<const char*>(rs.get_record_buffer(static_cast<int>(first))),
                       static_cast<size_t>(n - first) * rs.get_recsize());
}

TEST(DayFileTail, TheLastRecordsOfTheWholeFile)
{
    temp_folder dir;
    const std::string path = dir.path() + "/000001.D";
    for (const int count : {0, 1, 7}) {
        const recordset written = bars(count);
        ASSERT_TRUE(q_write_day_file(path, written)) << count;
        recordset whole;
        ASSERT_EQ(q_read_day_file(path, whole), q_day_file_state::ok);
        // Covers no records, fewer than held, exactly all and more than held. Of 7 records the
        // last 3 are those from index 4 on, and asking for 100 returns all 7.
        for (const uint32_t last : {0u, 1u, 3u, 7u, 100u}) {
            SCOPED_TRACE(testing::Message() << count << " records, last " << last);
            recordset tail;
            ASSERT_EQ(q_read_day_file_tail(path, last, tail), q_day_file_state::ok);
            const uint32_t kept = std::min<uint32_t>(last, static_cast<uint32_t>(count));
            ASSERT_EQ(tail.get_reccount(), kept);
            EXPECT_EQ(tail.get_fieldcount(), whole.get_fieldcount());
            EXPECT_EQ(tail.get_recsize(), whole.get_recsize());
            // A field descriptor takes 6 bytes. The layout must match even when no record is kept.
            EXPECT_EQ(std::memcmp(tail.get_fieldinfo(0), whole.get_fieldinfo(0), 6u * whole.get_fieldcount()), 0);
            EXPECT_EQ(records_from(tail, 0), records_from(whole, whole.get_reccount() - kept));
        }
    }
}

TEST(DayFileTail, FilesThatDoNotReadAreJudgedAsAWholeRead)
{
    temp_folder dir;
    const std::string sound = image_of(bars(5));
    std::string truncated = sound.substr(0, sound.size() - 1);  // the head promises one byte more
    std::string field_outside = sound;
    // The first field's width reaching past the record: a descriptor that does not hold.
    field_outside[14 + 5] = static_cast<char>(200);
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"shorter than a head", "short"},
        {"records missing from the end", truncated},
        {"a field outside its record", field_outside},
        {"bytes after the records", sound + "trailing"},
    };
    for (const auto& f : files) {
        const std::string path = dir.path() + "/" + f.name;
        quote_fixture::write_text(path, f.bytes);
        recordset whole, tail;
        // The whole read sets the standard, so no state is written into the table. Records are
        // compared only where it succeeds, here the last two of five.
        const q_day_file_state expected = q_read_day_file(path, whole);
        EXPECT_EQ(q_read_day_file_tail(path, 2, tail), expected) << f.name;
        if (expected == q_day_file_state::ok)
            EXPECT_EQ(records_from(tail, 0), records_from(whole, whole.get_reccount() - 2)) << f.name;
    }
    recordset tail;
    EXPECT_EQ(q_read_day_file_tail(dir.path() + "/none", 2, tail), q_day_file_state::missing);
    std::filesystem::create_directories(dir.path() + "/folder");
    // A folder exists but cannot be read as a file, so it must be told apart from a missing path.
    EXPECT_EQ(q_read_day_file_tail(dir.path() + "/folder", 2, tail), q_day_file_state::unreadable);
}

}  // namespace
