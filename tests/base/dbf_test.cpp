/*
 * Builds dBASE table images byte by byte and checks how they are read. Most tests hand an image
 * straight to dbf_buffer and look at the header, the field placement, the typed getters and the
 * record views. One test damages a good image in single places and expects an empty table each
 * time. The file tests write the same images to disk and load them through dbf_file, including a
 * load that has to wait for a lock.
 */
#include "base/dbf.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <unistd.h>

using qen::dbf::dbf_buffer;
using qen::dbf::dbf_fieldinfo_t;
using qen::dbf::dbf_header_t;

namespace {

// One column for build_table, which turns it into a 32-byte descriptor.
struct field_def {
    const char* name;
    char type;
    uint8_t length;
    uint32_t offset = 0;  // as stored; 0 lets the reader place the field
};

// A table image: header, descriptors, terminator, then records of the given texts (each
// padded with blanks to its field's length) after a blank deletion flag.
std::string build_table(const std::vector<field_def>& fields, const std::vector<std::vector<std::string>>& rows,
                        uint16_t record_length = 0) {
    // A length of 0 asks for the tight fit: one byte for the deletion flag plus the field lengths,
    // 1 + 4 + 6 = 11 for kFields. A caller whose stored offsets leave gaps passes the larger
    // length itself.
    if (!record_length) {
        record_length = 1;
        for (const auto& f : fields) record_length = static_cast<uint16_t>(record_length + f.length);
    }
    dbf_header_t h{};
    h.signature = 0x03;
    h.year = 126;
    h.month = 12;
    h.day = 16;
    h.record_number = static_cast<uint32_t>(rows.size());
    // 32 bytes of header, 32 for each descriptor and one for the terminator, so two fields give
    // 97.
    h.head_length = static_cast<uint16_t>(32 + 32 * fields.size() + 1);
    h.record_length = record_length;
    std::string out(reinterpret_cast<const char*>(&h), sizeof(h));
    for (const auto& f : fields) {
        dbf_fieldinfo_t d{};
        // strncpy fills the rest of the name with zeros.
        std::strncpy(d.name, f.name, sizeof(d.name));
        d.type = f.type;
        d.offset = f.offset;
        d.length = f.length;
        out.append(reinterpret_cast<const char*>(&d), sizeof(d));
    }
    out += '\r';
    for (const auto& row : rows) {
        std::string rec(record_length, ' ');
        // Texts are placed by field length alone, whatever offsets the descriptors store. Each one
        // overwrites as many blanks as it has characters, which keeps the record length, so a text
        // must fit its field or it runs into the next.
        size_t at = 1;
        for (size_t i = 0; i < fields.size() && i < row.size(); ++i) {
            rec.replace(at, row[i].size(), row[i]);
            at += fields[i].length;
        }
        out += rec;
    }
    return out;
}

// Several tests pass a temporary image and go on using the table after it is gone, so they count
// on the buffer having bytes of its own.
dbf_buffer table_of(const std::string& image) {
    return dbf_buffer(reinterpret_cast<const unsigned char*>(image.data()), static_cast<int>(image.size()));
}

const std::vector<field_def> kFields = {{"CODE", 'C', 4}, {"PRICE", 'N', 6}};

// A directory holding one table file with the given bytes.
class table_file {
public:
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before a test opens it. The folder member is already constructed when the body runs,
    // which path() needs.
    explicit table_file(const std::string& content) { std::ofstream(path(), std::ios::binary) << content; }
    std::string path() const { return (m_dir / "t.dbf"); }

private:
    temp_folder m_dir;
};

}  // namespace

TEST(DbfBufferTest, LaysOutHeaderDescriptorsAndRecords) {
    const std::string image = build_table(kFields, {{"6000", "  1.5"}, {"6001", "  123"}, {"6002", ""}});
    const dbf_buffer t = table_of(image);
    ASSERT_TRUE(t.is_valid());
    EXPECT_EQ(t.get_signature(), 0x03);
    EXPECT_EQ(t.get_year(), 126);
    EXPECT_EQ(t.get_head_length(), 97);
    EXPECT_EQ(t.get_record_length(), 11);
    EXPECT_EQ(t.get_record_number(), 3u);
    EXPECT_EQ(t.get_fieldinfo_count(), 2);
    EXPECT_EQ(t.get_reocord_buffer(1) - t.get_reocord_buffer(0), 11);
    // The ten bytes are the blank deletion flag, the code and the first five bytes of the price;
    // an eleventh, a padding blank, ends the record.
    EXPECT_EQ(std::memcmp(t.get_reocord_buffer(1), " 6001  123", 10), 0);
    EXPECT_EQ(t.get_reocord_buffer(3), nullptr);

    // Stored offsets of 0 are placed after the deletion flag, one field after the other.
    EXPECT_EQ(t.get_fieldinfo(0u)->offset, 1u);
    // The flag takes byte 0 and CODE bytes 1 to 4, so PRICE starts at 5.
    EXPECT_EQ(t.get_fieldinfo(1u)->offset, 5u);
    EXPECT_EQ(t.get_fieldinfo(2u), nullptr);
    EXPECT_EQ(t.get_fieldinfo_pos("PRICE"), 1);
    // Names are matched with their letter case.
    EXPECT_EQ(t.get_fieldinfo_pos("price"), qen::dbf::npos);
    EXPECT_EQ(t.get_fieldinfo_pos("VOLUME"), qen::dbf::npos);
}

TEST(DbfBufferTest, KeepsStoredOffsetsAtOrAboveTheRunningOne) {
    // B ends at byte 11 and C is stored at 13, so two bytes between them belong to no field. The
    // gap must survive, and the record length is therefore 13 + 2 = 15.
    const std::vector<field_def> fields = {{"A", 'C', 4, 1}, {"B", 'C', 6, 5}, {"C", 'C', 2, 13}};
    const dbf_buffer t = table_of(build_table(fields, {{"aaaa", "bbbbbb"}}, 15));
    ASSERT_EQ(t.get_record_number(), 1u);
    EXPECT_EQ(t.get_fieldinfo(0u)->offset, 1u);
    EXPECT_EQ(t.get_fieldinfo(1u)->offset, 5u);
    EXPECT_EQ(t.get_fieldinfo(2u)->offset, 13u);
}

TEST(DbfFieldTest, GettersParseTheFieldText) {
    const std::vector<field_def> fields = {{"N", 'N', 5}, {"F", 'N', 8}, {"T", 'C', 6}, {"L", 'L', 1}, {"D", 'D', 8},
                                           {"BIG", 'N', 12}};
    // The explicit count of 5 carries the NUL and the text after it into the field; the string
    // getter has to stop at the NUL.
    std::string nul_text("ab\0cd", 5);
    const dbf_buffer t = table_of(build_table(
        fields, {{"  123", " -2.5e1 ", nul_text, "T", "20261216", "-99999999999"}, {"     ", "abc", "", "F", "", "4294967296"}}));
    ASSERT_EQ(t.get_record_number(), 2u);

    // The start values differ from the first results expected, so a getter that reports success
    // without storing anything is noticed.
    int i = -1;
    double d = -1;
    short s = -1;
    EXPECT_TRUE(t.get_field("N", 0).get(i));
    EXPECT_EQ(i, 123);
    EXPECT_TRUE(t.get_field("N", 0).get(d));
    EXPECT_EQ(d, 123.0);
    EXPECT_TRUE(t.get_field("F", 0).get(d));
    EXPECT_EQ(d, -25.0);
    float f = 0;
    EXPECT_TRUE(t.get_field("F", 0).get(f));
    EXPECT_EQ(f, -25.0f);
    std::string text;
    EXPECT_TRUE(t.get_field("T", 0).get(text));
    EXPECT_EQ(text, "ab");
    char flag = 0;
    EXPECT_TRUE(t.get_field("L", 0).get(flag));
    EXPECT_EQ(flag, 'T');
    unsigned int date = 0;
    EXPECT_TRUE(t.get_field("D", 0).get(date));
    EXPECT_EQ(date, 20261216u);
    long long big = 0;
    EXPECT_TRUE(t.get_field("BIG", 0).get(big));
    EXPECT_EQ(big, -99999999999LL);
    // 4294967296 is 2^32, whose low 32 bits are all zero. A reading that just cut the number down
    // would give 0, which tells it apart from the saturated one below.
    EXPECT_TRUE(t.get_field("BIG", 1).get(big));
    EXPECT_EQ(big, 4294967296LL);
    EXPECT_TRUE(t.get_field("BIG", 1).get(i));  // a 32-bit reading saturates
    EXPECT_EQ(i, INT32_MAX);
    EXPECT_TRUE(t.get_field("BIG", 1).get(s));
    EXPECT_EQ(s, static_cast<short>(INT32_MAX));

    // Blanks and text that is not a number read as 0, and still succeed.
    EXPECT_TRUE(t.get_field("N", 1).get(i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(t.get_field("F", 1).get(d));
    EXPECT_EQ(d, 0.0);

    qen::dbf::field none;
    EXPECT_FALSE(none.get(i));
    // An unknown name or a record past the end yields a field that fails on use, so calls can be
    // chained without a check in between.
    EXPECT_FALSE(t.get_field("MISSING", 0).get(text));
    EXPECT_FALSE(t.get_field("N", 2).is_valid());
}

TEST(DbfRecordTest, ViewsOfARecord) {
    const dbf_buffer t = table_of(build_table(kFields, {{"6000", "   1.5"}}));
    qen::dbf::record r;
    ASSERT_TRUE(t.get_record(0, r));
    EXPECT_EQ(r.get_fieldcount(), 2);
    EXPECT_EQ(r.get_fieldinfo_pos("PRICE"), 1);
    // The whole name has to match, not just its beginning.
    EXPECT_EQ(r.get_fieldinfo_pos("PRIC"), qen::dbf::npos);
    double price = 0;
    EXPECT_TRUE(r.get_field("PRICE").get(price));
    EXPECT_EQ(price, 1.5);
    EXPECT_EQ(r.get_fieldinfo(2), nullptr);

    // The record one past the end: the view is given, every field operation of it fails.
    ASSERT_TRUE(t.get_record(1, r));
    EXPECT_EQ(r.get_buffer(), nullptr);
    EXPECT_EQ(r.get_fieldinfo(0), nullptr);
    EXPECT_EQ(r.get_fieldinfo_pos("CODE"), qen::dbf::npos);
    qen::dbf::field f;
    EXPECT_FALSE(r.get_field(0, f));

    dbf_buffer none;
    // With no table behind it, even record 0 is refused.
    EXPECT_FALSE(none.get_record(0, r));
    EXPECT_EQ(none.get_header(), nullptr);
}

TEST(DbfBufferTest, RefusesHostileTables) {
    const std::string good = build_table(kFields, {{"6000", "1"}, {"6001", "2"}});
    // Returns a changed copy with n bytes overwritten at the given position. The length stays the
    // same, so the patched value is the one difference from the good image.
    auto patched = [&](size_t at, const void* bytes, size_t n) {
        std::string s = good;
        s.replace(at, n, static_cast<const char*>(bytes), n);
        return s;
    };
    // 256-byte records times 2^24 records wrap a 32-bit record-area size to 0.
    const uint32_t huge_count = 0x01000000;
    const uint16_t wide_records = 0x0100;
    // In the header the record count is four bytes at 4, the head length two bytes at 8 and the
    // record length two bytes at 10.
    std::string wrapping = patched(4, &huge_count, 4);
    wrapping.replace(10, 2, reinterpret_cast<const char*>(&wide_records), 2);
    const uint16_t long_head = 0xFFFF;
    const uint16_t short_records = 8;  // shorter than the fields it holds
    const uint32_t far_offset = 0xFFFFFFF0;
    const uint8_t long_field = 200;
    struct Case {
        const char* what;
        std::string image;
    };
    // Descriptors start at 32 and 64; within one, the offset is at 12 and the length at 16. The
    // last case makes PRICE run from 5 to 205 in an 11-byte record.
    const Case cases[] = {
        {"records past the end", good.substr(0, good.size() - 1)},
        {"record area wraps 32 bits", wrapping},
        {"head past the end", patched(8, &long_head, 2)},
        {"fields longer than a record", patched(10, &short_records, 2)},
        {"field offset far outside", patched(32 + 12, &far_offset, 4)},
        {"field length past the record", patched(32 + 32 + 16, &long_field, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const dbf_buffer t = table_of(c.image);
        // A refused table reads as one with no records and no fields, so every lookup below comes
        // back empty-handed instead of reaching into the image.
        EXPECT_EQ(t.get_record_number(), 0u);
        EXPECT_EQ(t.get_head_length(), 0);
        EXPECT_EQ(t.get_fieldinfo_count(), 0);
        EXPECT_EQ(t.get_fieldinfo_pos("CODE"), qen::dbf::npos);
        EXPECT_EQ(t.get_field_buffer(0, 0), nullptr);
    }
    // A table with no fields is kept: its header reads as stored.
    const dbf_buffer bare = table_of(build_table({}, {}));
    // 32 bytes of header and the terminator, with no descriptor between them.
    EXPECT_EQ(bare.get_head_length(), 33);
    EXPECT_EQ(bare.get_fieldinfo_count(), 0);
    // Too short to be a table.
    EXPECT_FALSE(table_of(good.substr(0, 31)).is_valid());
    EXPECT_FALSE(dbf_buffer(nullptr, 100).is_valid());
}

TEST(DbfFileTest, LoadsATableFile) {
    table_file file(build_table(kFields, {{"6000", "1"}, {"6001", "2"}}));
    qen::dbf::dbf_file f;
    dbf_buffer t;
    EXPECT_FALSE(f.load(t));  // nothing open yet
    ASSERT_TRUE(f.open(file.path()));
    // The second path does not exist, yet the call succeeds because a file is already open; the
    // load that follows still reads the first one. The fresh object at the end of the test fails
    // on the same path.
    EXPECT_TRUE(f.open("/nonexistent/other.dbf"));  // keeps the open file
    ASSERT_TRUE(f.load(t));
    EXPECT_EQ(t.get_record_number(), 2u);
    std::string code;
    EXPECT_TRUE(t.get_field("CODE", 1).get(code));
    EXPECT_EQ(code, "6001");
    f.close();
    EXPECT_FALSE(f.load(t));
    EXPECT_FALSE(qen::dbf::dbf_file().open("/nonexistent/other.dbf"));
}

TEST(DbfFileTest, ShortAndTruncatedFiles) {
    const std::string good = build_table(kFields, {{"6000", "1"}, {"6001", "2"}});
    {
        // One byte less than the 32-byte header: the file opens, but loading it fails.
        table_file file(good.substr(0, 31));
        qen::dbf::dbf_file f;
        ASSERT_TRUE(f.open(file.path()));
        dbf_buffer t;
        EXPECT_FALSE(f.load(t));
    }
    {
        table_file file(good.substr(0, good.size() - 3));
        qen::dbf::dbf_file f;
        ASSERT_TRUE(f.open(file.path()));
        dbf_buffer t;
        EXPECT_TRUE(f.load(t));  // read whole, but the table is refused
        EXPECT_EQ(t.get_record_number(), 0u);
        EXPECT_EQ(t.get_fieldinfo_count(), 0);
    }
}

TEST(DbfFileTest, LoadWaitsForAWritersExclusiveLock) {
    table_file file(build_table(kFields, {{"6000", "1"}}));
    const int writer = ::open(file.path().c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    // The zeroed start and length cover the whole file, and the zeroed process id is what the
    // F_OFD commands require.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // An open-file-description lock belongs to this open file, so it conflicts with a lock taken
    // through another open in the same process. An ordinary F_SETLK lock belongs to the process
    // and would not hold up the reader thread.
    ASSERT_EQ(::fcntl(writer, F_OFD_SETLK, &fl), 0);

    qen::dbf::dbf_file f;
    ASSERT_TRUE(f.open(file.path()));
    dbf_buffer t;
    std::atomic<bool> loaded{false};
    // The load blocks, so it needs a thread of its own. The flag is atomic because this thread
    // reads it while the reader may be setting it.
    std::thread reader([&] { loaded = f.load(t); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(loaded);
    fl.l_type = F_UNLCK;
    ASSERT_EQ(::fcntl(writer, F_OFD_SETLK, &fl), 0);
    // The join comes before the table is looked at, since the reader fills it without any other
    // synchronization.
    reader.join();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(t.get_record_number(), 1u);
    ::close(writer);
}
