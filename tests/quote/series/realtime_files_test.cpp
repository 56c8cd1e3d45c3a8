// Day files of the real-time stores: a file that cannot be read is kept, a malformed one is
// rebuilt, and a write that fails is reported while the old file stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>

#include "platform/codec/pkt/packets.h"
#include "quote/series/q_day_file.h"
#include "quote/series/q_minfile.h"
#include "realtime_support.h"

namespace {

// One module with market 1 running on 20240315, and the path of the minute file its store uses.
// The tests put things at that path, or at the name of its temporary file, to bring about read and
// write failures.
class day_files : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.set_local(2024, 3, 15, 9, 34, 0);
        load_installation(module, tree, realtime::installation());
        realtime::set_market(module, 1, 20240315, 93400, 2);
        path = q_day_file_path(module.market(1)->get_min_path(), 20240315, "000001", "min");
        // The day folder is made beforehand, so a test can place a file there before a store has
        // written one.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    }
    // Builds an answer with minutes 0 to count-1 that differ only in item 10, so a longer answer
    // extends a shorter one without changing it.
    min_response_pkt2 minutes(int count)
    {
        min_response_pkt2 resp;
        resp.sym = {1, "000001"};
        resp.date = qen::xdate(20240315);
        resp.rs = realtime::snapshot({{10, 0}, {101, 93100}, {103, 10}, {211, 5}});
        resp.rs.set_reccount(static_cast<uint32_t>(count));
        for (int i = 0; i < count; ++i) {
            resp.rs.set_record_buffer(i, resp.rs.get_record_buffer(0));
            resp.rs.get_field(i, resp.rs.get_fieldinfo_pos(10)).set(static_cast<unsigned int>(i));
        }
        return resp;
    }

    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    quote_tree tree;
    recording_module module;
    std::string path;
};

TEST_F(day_files, a_malformed_file_is_rebuilt_and_an_unreadable_one_kept)
{
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the store reads it.
    std::ofstream(path) << "not a record set";
    // Constructing the store already reads the day file. Text that is no record set is removed
    // there.
    q_minfile rebuilt(module.symbol(1, "000001").get());
    EXPECT_FALSE(std::filesystem::exists(path));

    std::filesystem::create_directory(path);  // there, but no file that can be read
    // The folder cannot be read as a file, which differs from bad content: the store starts empty
    // and leaves what it found in place.
    q_minfile kept(module.symbol(1, "000001").get());
    int count = -1;
    ASSERT_EQ(kept.get_count(count, qen::xdate(20240315)), 0);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    qen::rs::recordset out;
    // The store holds 20240315, so positions of another day are refused with 107 instead of giving
    // an empty answer.
    EXPECT_EQ(kept.get_by_pos(out, qen::xdate(20240314), 0, 5, false), 107);
}

TEST_F(day_files, a_failed_write_is_reported_and_the_old_file_stays)
{
    min_response_pkt2 first = minutes(3);
    // Taking the answer also writes the day file, which is read back here to prove there is an old
    // file to keep.
    ASSERT_EQ(module.recv_min_recovery(first), 0);
    qen::rs::recordset before;
    ASSERT_EQ(q_read_day_file(path, before), q_day_file_state::ok);
    ASSERT_EQ(before.get_reccount(), 3u);

    // The temporary file cannot be made: a folder holds its name.
    std::filesystem::create_directory(path + ".tmp");
    min_response_pkt2 second = minutes(5);
    // 110 reports the write and not the answer: the five minutes were taken into memory, as the
    // save below shows. The file still has three, because the new content goes to the temporary
    // name first.
    EXPECT_EQ(module.recv_min_recovery(second), 110);
    qen::rs::recordset after;
    ASSERT_EQ(q_read_day_file(path, after), q_day_file_state::ok);
    EXPECT_EQ(after.get_reccount(), 3u);

    std::filesystem::remove(path + ".tmp");
    // The failed write must leave the store marked as unsaved. Otherwise this save, with no new
    // data since, would have nothing to write and the file would stay at three.
    ASSERT_TRUE(module.symbol(1, "000001")->get_minfile(false)->save());  // the same minutes again
    ASSERT_EQ(q_read_day_file(path, after), q_day_file_state::ok);
    EXPECT_EQ(after.get_reccount(), 5u);
}

TEST_F(day_files, a_failed_bar_write_is_reported_and_the_old_file_stays)
{
    const std::string bars = q_day_file_path(module.market(1)->get_tmk_path(), 20240315, "000001", "tmk");
    // Builds an answer with one bar per time given. The prices and volume are the same in each,
    // since only the number of bars matters here.
    auto response = [](std::initializer_list<uint32_t> times) {
        tmk_response_pkt2 resp;
        resp.sym = {1, "000001"};
        resp.date = qen::xdate(20240315);
        resp.rs = realtime::snapshot({{101, 0}, {104, 10}, {105, 10}, {107, 10}, {108, 10}, {211, 5}});
        resp.rs.set_reccount(static_cast<uint32_t>(times.size()));
        int i = 0;
        for (const uint32_t time : times) {
            resp.rs.set_record_buffer(i, resp.rs.get_record_buffer(0));
            resp.rs.get_field(i++, resp.rs.get_fieldinfo_pos(101)).set(qen::xtime(time));
        }
        return resp;
    };
    tmk_response_pkt2 first = response({93100, 93200});
    ASSERT_EQ(module.recv_tmk_recovery(first), 0);
    // This makes a single folder level, so it relies on the day folder of the bars being there
    // after the first answer was saved.
    std::filesystem::create_directory(bars + ".tmp");
    tmk_response_pkt2 second = response({93100, 93200, 93300});
    EXPECT_EQ(module.recv_tmk_recovery(second), 110);
    qen::rs::recordset after;
    ASSERT_EQ(q_read_day_file(bars, after), q_day_file_state::ok);
    // The file keeps the two bars of the first answer, although the second one brought three.
    EXPECT_EQ(after.get_reccount(), 2u);
    int count = 0;
    ASSERT_EQ(module.get_tmk_count(symbol_info{1, "000001"}, count, 1), 0);
    EXPECT_EQ(count, 3);  // held in memory, written again by the next save
}

}  // namespace
