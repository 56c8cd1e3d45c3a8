/*
 * Exercises rsfile, a file of fixed-size records with a cursor, on temporary files holding records
 * from the bar fixture. create_bars writes records by begin_append, get_record and flush; closes
 * then walks the cursor and gathers one value per record, and range builds the list to compare it
 * with. Record i carries the value 1000 + i, so a result shows at once which records are left and
 * in what order. The tests lean on two rules: an edit or append lives in the object until flush,
 * and create or open is refused on an object that is already open.
 */
#include "base/rsfile.h"

#include <gtest/gtest.h>

#include <cstring>

#include "rs_fixture.h"

using namespace qen::rs;
using namespace rs_fixture;

namespace {

// The object must be closed on entry, since create fails on an open one. On success it stays open,
// with the cursor on the last appended record, or before the first when count is 0.
bool create_bars(rsfile& file, const temp_file& path, int count)
{
    const auto& f = bar_fields();
    if (!file.create(path.c_str(), static_cast<uint16_t>(f.size()), f.data()))
        return false;
    for (int i = 0; i < count; ++i) {
        // begin_append has to come before get_record, so that fill_bar fills the new record and
        // not the one under the cursor. Nothing is in the file until flush, and a cursor move
        // before it would drop the record.
        file.begin_append();
        fill_bar(file.get_record(), i);
        if (!file.flush())
            return false;
    }
    return true;
}

// Moves the cursor, which ends past the last record, so callers must position it again before they
// read. The eof test is needed because first and next return true even when they land on the end.
// On a closed file first fails and the list is empty.
std::vector<int> closes(rsfile& file)
{
    std::vector<int> out;
    for (bool more = file.first(); more && !file.eof(); more = file.next())
        out.push_back(close_of(file.get_record()));
    return out;
}

// The upper bound is left out: range(0, 4) gives 1000 to 1003, and equal bounds give an empty
// list.
std::vector<int> range(int from, int to)
{
    std::vector<int> out;
    for (int i = from; i < to; ++i)
        out.push_back(1000 + i);
    return out;
}

}  // namespace

TEST(RsFile, CreateAppendReopenMatchesTheInMemoryImage)
{
    temp_file path("bars.rs");
    {
        rsfile file;
        ASSERT_TRUE(create_bars(file, path, 5));
        EXPECT_EQ(file.recno(), 4u) << "the cursor stays on the appended record";
        file.set_version(3);
        ASSERT_TRUE(file.flush());
    }
    // Built in memory from the same five records and the same version, so the comparison covers
    // the header as well as the records.
    recordset expected = bars(5);
    expected.set_version(3);
    EXPECT_EQ(path.read(), image_bytes(expected)) << "file and memory hold the same bytes";

    rsfile file(true);
    ASSERT_TRUE(file.open(path.c_str()));
    EXPECT_EQ(file.get_filepath(), path.c_str());
    EXPECT_EQ(file.get_reccount(), 5u);
    EXPECT_EQ(file.get_reccount_byfilelen(), 5u);
    EXPECT_EQ(file.get_version(), 3);
    EXPECT_EQ(file.get_fieldinfo_pos(211), 2);
    EXPECT_EQ(closes(file), range(0, 5));
    const recordset whole = file.to_recordset();
    ASSERT_TRUE(whole.is_valid());
    EXPECT_EQ(close_of(whole.get_record(4)), 1004);
    // begin_append gives no result to test here, so the refusal shows up at flush.
    file.begin_append();
    EXPECT_FALSE(file.flush()) << "a read-only file takes no append";

    file.close();
    EXPECT_FALSE(file.isopened());
    // A closed object still answers queries, with set values: version 0xFFFF, at the end, no path
    // and an invalid recordset.
    EXPECT_EQ(file.get_version(), 0xFFFF);
    EXPECT_TRUE(file.eof());
    EXPECT_FALSE(file.first());
    EXPECT_TRUE(file.get_filepath().empty());
    EXPECT_FALSE(file.to_recordset().is_valid());
}

TEST(RsFile, CursorOnAnEmptyAndAFullFile)
{
    temp_file path("cursor.rs");
    rsfile file;
    ASSERT_TRUE(create_bars(file, path, 0));
    EXPECT_TRUE(file.bof());
    EXPECT_FALSE(file.eof());
    // With no records, position 0 is already the end: the move succeeds and eof turns true at
    // once.
    EXPECT_TRUE(file.first());
    EXPECT_TRUE(file.eof());
    EXPECT_EQ(file.get_record_buffer(), nullptr);
    ASSERT_TRUE(file.moveto(rsfile::npos));
    EXPECT_TRUE(file.next()) << "from before the first record to record 0";
    EXPECT_TRUE(file.eof());
    // There is no last record to stand on, yet last succeeds and puts the cursor before the first
    // position, npos.
    EXPECT_TRUE(file.last());
    EXPECT_EQ(file.recno(), rsfile::npos);
    file.close();

    ASSERT_TRUE(create_bars(file, path, 3));
    // The steps form one chain, each starting where the one before left the cursor, so their order
    // matters. Three records give five positions: npos, 0, 1, 2 and the end at 3. A move off
    // either end fails and leaves the cursor alone, while moveto(99) succeeds and is cut back to
    // 3.
    struct Step {
        const char* name;
        bool (*move)(rsfile&);
        bool ok;
        uint32_t recno;
        bool bof, eof;
    } steps[] = {
        {"first", [](rsfile& f) { return f.first(); }, true, 0, false, false},
        {"prev from 0", [](rsfile& f) { return f.prev(); }, true, rsfile::npos, true, false},
        {"prev before the first", [](rsfile& f) { return f.prev(); }, false, rsfile::npos, true, false},
        {"next from before", [](rsfile& f) { return f.next(); }, true, 0, false, false},
        {"last", [](rsfile& f) { return f.last(); }, true, 2, false, false},
        {"next past the last", [](rsfile& f) { return f.next(); }, true, 3, false, true},
        {"next at the end", [](rsfile& f) { return f.next(); }, false, 3, false, true},
        {"prev from the end", [](rsfile& f) { return f.prev(); }, true, 2, false, false},
        {"moveto beyond", [](rsfile& f) { return f.moveto(99); }, true, 3, false, true},
        {"moveto 1", [](rsfile& f) { return f.moveto(1); }, true, 1, false, false},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.move(file), s.ok) << s.name;
        EXPECT_EQ(file.recno(), s.recno) << s.name;
        EXPECT_EQ(file.bof(), s.bof) << s.name;
        EXPECT_EQ(file.eof(), s.eof) << s.name;
    }
    EXPECT_EQ(close_of(file.get_record()), 1001);
}

TEST(RsFile, EditsReachTheFileOnlyWhenFlushed)
{
    temp_file path("edit.rs");
    rsfile file;
    ASSERT_TRUE(create_bars(file, path, 5));
    const int32_t changed = 5555;

    ASSERT_TRUE(file.moveto(1));
    file.begin_edit();
    ASSERT_TRUE(file.set_field_buffer_by_item(105, &changed));
    // The move drops the pending edit. Coming back to record 1 then shows the old value, 1001.
    ASSERT_TRUE(file.next());
    ASSERT_TRUE(file.moveto(1));
    EXPECT_EQ(close_of(file.get_record()), 1001) << "an edit followed by a move is lost";

    file.begin_edit();
    ASSERT_TRUE(file.set_field_buffer_by_item(105, &changed));
    ASSERT_TRUE(file.flush());
    // Leaving the record and coming back shows that the flushed value outlives a move, which the
    // unflushed edit above did not.
    ASSERT_TRUE(file.moveto(2) && file.moveto(1));
    EXPECT_EQ(close_of(file.get_record()), 5555);

    file.make_blank();
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.moveto(0) && file.moveto(1));
    EXPECT_EQ(close_of(file.get_record()), 0) << "make_blank marks the record edited";

    // An append is dropped by a move too.
    file.begin_append();
    fill_bar(file.get_record(), 9);
    // Moving instead of flushing gives up the append, so the count stays at 5 and the value 1009
    // never reaches the file.
    ASSERT_TRUE(file.first());
    EXPECT_EQ(file.get_reccount(), 5u);

    // Appending onto a file of 5 writes record 5 and leaves the cursor on it.
    file.begin_append();
    fill_bar(file.get_record(), 5);
    ASSERT_TRUE(file.flush());
    EXPECT_EQ(file.recno(), 5u);
    EXPECT_EQ(file.get_reccount(), 6u);
    file.close();
    ASSERT_TRUE(file.open(path.c_str()));
    EXPECT_EQ(file.get_reccount(), 6u);
    ASSERT_TRUE(file.last());
    EXPECT_EQ(close_of(file.get_record()), 1005);
}

TEST(RsFile, TruncateAndRemove)
{
    temp_file path("cut.rs");
    rsfile file;
    ASSERT_TRUE(create_bars(file, path, 4));
    ASSERT_TRUE(file.truncate(10));
    EXPECT_EQ(file.get_reccount(), 10u);
    // Changing the length puts the cursor back before the first record, wherever it stood.
    EXPECT_EQ(file.recno(), rsfile::npos);
    std::vector<int> expected = range(0, 4);
    // The four old values, 1000 to 1003, are followed by six zeros for the added records.
    expected.resize(10, 0);
    EXPECT_EQ(closes(file), expected) << "lengthened records read as zero";
    EXPECT_FALSE(file.truncate(rsfile::npos));
    file.close();

    // Each case starts from six fresh records. {1, 2} takes out 1001 and 1002 and closes the gap;
    // {4, 9} is cut to the two records that remain from 4 on. Starting at the end, as {6, 1} does,
    // or removing none, as {2, 0} does, is still a success and changes nothing.
    struct Case {
        uint32_t pos, count;
        std::vector<int> left;
    } cases[] = {
        {1, 2, {1000, 1003, 1004, 1005}},
        {4, 9, range(0, 4)},
        {0, 6, {}},
        {6, 1, range(0, 6)},
        {2, 0, range(0, 6)},
    };
    for (const Case& c : cases) {
        // create discards what the last case left under this path. It needs a closed object, hence
        // the close at the end of the loop body.
        ASSERT_TRUE(create_bars(file, path, 6));
        ASSERT_TRUE(file.remove(c.pos, c.count));
        // A removal that takes something out leaves the cursor before the first record. The two
        // cases that remove nothing are exempt from this check.
        EXPECT_TRUE(file.bof() || c.count == 0 || c.pos >= 6);
        EXPECT_EQ(closes(file), c.left) << c.pos << "+" << c.count;
        EXPECT_EQ(file.get_reccount_byfilelen(), c.left.size());
        file.close();
        ASSERT_TRUE(file.open(path.c_str()));
        EXPECT_EQ(file.get_reccount(), c.left.size()) << "the header was written";
        file.close();
    }
}

TEST(RsFile, RecordBlocks)
{
    temp_file path("block.rs");
    rsfile file;
    ASSERT_TRUE(create_bars(file, path, 6));
    qen::binbuffer block;
    EXPECT_EQ(file.get_record_block(block, 2), 1) << "from the appended record, the last";
    ASSERT_TRUE(file.moveto(2));
    qen::binbuffer shared(4);
    // Three holders now refer to the same 4 bytes: shared, other_holder and block. Reading records
    // into block must give it storage of its own and leave the others at 4 bytes.
    qen::binbuffer other_holder = shared;
    block = shared;
    // From record 2 of 6 there are four left, records 2 to 5, so a request for 100 yields 4.
    EXPECT_EQ(file.get_record_block(block, 100), 4);
    ASSERT_EQ(block.size(), 4u * k_bar_recsize);
    int32_t close = 0;
    // Index 3 in the block is record 5 of the file, and its close lies 4 bytes into the record.
    // Copying the bytes out avoids reading an int32_t at an address that may not be aligned for
    // it.
    std::memcpy(&close, block.data() + 3 * k_bar_recsize + 4, 4);
    EXPECT_EQ(close, 1005);
    EXPECT_EQ(other_holder.size(), 4u) << "a block shared with another holder is not written into";
    // Reading a block leaves the cursor where it was.
    EXPECT_EQ(file.recno(), 2u);
    EXPECT_EQ(file.get_record_block(block, 0), 0);
    ASSERT_TRUE(file.moveto(6));
    EXPECT_EQ(file.get_record_block(block, 1), 0);
}

TEST(RsFile, OpenRefusesBrokenFiles)
{
    std::vector<image_case> cases = image_cases();
    // A file must also have widths that add up to its record size.
    cases.push_back({"widths not adding up to the record size", patched(image_bytes(bars(2)), 10, {23, 0}), false});
    for (const image_case& c : cases) {
        temp_file path("open.rs");
        path.write(c.bytes);
        rsfile file;
        EXPECT_EQ(file.open(path.c_str()), c.sound) << c.name;
        EXPECT_EQ(file.isopened(), c.sound) << c.name;
        // A second open can be tried only where the first succeeded. Its failure must not close
        // the file already held, which the check after this block confirms.
        if (c.sound) {
            EXPECT_FALSE(file.open(path.c_str())) << "a second open on an open object";
        }
        EXPECT_EQ(file.isopened(), c.sound) << c.name;
    }
    rsfile file;
    EXPECT_FALSE(file.open("/nonexistent/qen/file.rs"));
}

TEST(RsFile, CreateRefusals)
{
    temp_file path("create.rs");
    const auto& f = bar_fields();
    rsfile readonly(true);
    EXPECT_FALSE(readonly.create(path.c_str(), static_cast<uint16_t>(f.size()), f.data()));
    EXPECT_FALSE(std::filesystem::exists(path.c_str())) << "the disk is not touched";

    const rs_fieldinfo_t zero_width[] = {{1, RS_RAW, 0, 0}};
    // 258 fields of 255 bytes come to 65790, just above 65535, the most 16 bits can hold; 257
    // fields would fit exactly.
    std::vector<rs_fieldinfo_t> too_wide(258, rs_fieldinfo_t{1, RS_RAW, 0, 255});
    rsfile file;
    EXPECT_FALSE(file.create(path.c_str(), 0, f.data()));
    EXPECT_FALSE(file.create(path.c_str(), 1, nullptr));
    EXPECT_FALSE(file.create(path.c_str(), 1, zero_width));
    EXPECT_FALSE(file.create(path.c_str(), 258, too_wide.data()));
    // The refused calls leave the object closed, so the same object can go on to a create that
    // succeeds.
    EXPECT_FALSE(file.isopened());
    ASSERT_TRUE(file.create(path.c_str(), static_cast<uint16_t>(f.size()), f.data(), 5));
    EXPECT_EQ(file.get_exheadlen(), 5);
    EXPECT_FALSE(file.create(path.c_str(), static_cast<uint16_t>(f.size()), f.data()));
}

TEST(RsFile, SharingModes)
{
    temp_file path("share.rs");
    {
        rsfile maker;
        ASSERT_TRUE(create_bars(maker, path, 2));
    }
    // The flags follow the order of the constructor's arguments. A conflict counts in both
    // directions: the second open fails if the first denies what it wants, and also if it denies
    // what the first is already doing.
    struct Case {
        const char* name;
        bool first_readonly, first_denywrite, first_denyread;
        bool second_readonly, second_denywrite, second_denyread;
        bool second_opens;
    } cases[] = {
        {"two shared writers", false, false, false, false, false, false, true},
        {"deny-write while another writes", false, false, false, true, true, false, false},
        {"writer while another denies writing", true, true, false, false, false, false, false},
        {"reader while another denies writing", true, true, false, true, false, false, true},
        {"two readers denying writes", true, true, false, true, true, false, true},
        {"reader while another denies reading", false, false, true, true, false, false, false},
        {"deny-read while another reads", true, false, false, false, false, true, false},
        {"exclusive against a reader", true, false, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        rsfile first(c.first_readonly, c.first_denywrite, c.first_denyread);
        ASSERT_TRUE(first.open(path.c_str())) << c.name;
        rsfile second(c.second_readonly, c.second_denywrite, c.second_denyread);
        EXPECT_EQ(second.open(path.c_str()), c.second_opens) << c.name;
        second.close();
        first.close();
        // Uses the same mode as second, so a success here shows that an earlier refusal came from
        // first holding the file and not from the mode itself.
        rsfile after(c.second_readonly, c.second_denywrite, c.second_denyread);
        EXPECT_TRUE(after.open(path.c_str())) << c.name << ": closing lets go of the mode";
    }
    rsfile holder(false, true, true);
    ASSERT_TRUE(holder.open(path.c_str()));
    rsfile creator;
    const auto& f = bar_fields();
    // create would start the file afresh, so the sharing check has to come before the contents are
    // touched.
    EXPECT_FALSE(creator.create(path.c_str(), static_cast<uint16_t>(f.size()), f.data()));
    EXPECT_EQ(holder.get_reccount_byfilelen(), 2u) << "a refused create does not empty the held file";
}
