/*
 * Writes binary logs under a manual clock and reads them back through the reader. The clock stamps
 * each record, so expected dates and times are exact and a day change can be staged at will.
 * Records gather in a buffer until a flush, a change of day or the destructor puts them in a file.
 * The last test damages files by hand to see where reading stops.
 */
#include "base/binlog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/clock.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qen::log::binlogfile;
using qen::log::binlogfile_reader;

namespace {

struct record {
    std::uint32_t date, time;
    std::string data;
    bool operator==(const record&) const = default;
};

std::vector<record> read_all(const std::string& path) {
    binlogfile_reader reader;
    EXPECT_TRUE(reader.open(path.c_str()));
    EXPECT_TRUE(reader.bof());
    std::vector<record> out;
    record r{};
    qen::block<unsigned char> data;
    // read returns the data length, so 0 ends the loop. A stored record cannot be mistaken for the
    // end, since write refuses a length of 0.
    while (unsigned long n = reader.read(r.date, r.time, data)) {
        out.push_back({r.date, r.time, std::string(reinterpret_cast<const char*>(data.data()), n)});
    }
    return out;
}

class BinLog : public ::testing::Test {
protected:
    // Two seconds before midnight, so an advance of 3s lands in the next day.
    BinLog() { clock.set_local(2024, 1, 2, 23, 59, 58); }
    temp_folder tmp;
    qen::manual_clock clock;
    // Declared after clock, so it is destroyed first and the clock is never left installed after
    // its own lifetime.
    qen::scoped_clock use{clock};
};

}  // namespace

TEST_F(BinLog, DailyLogKeepsEachDaysRecordsInThatDaysFile) {
    binlogfile log("Trades", tmp.path() + "/", true);
    EXPECT_FALSE(log.flush()) << "nothing buffered";
    // Neither the constructor nor a flush with nothing to write creates the log's folder.
    EXPECT_FALSE(fs::exists(tmp / "Trades"));
    EXPECT_FALSE(log.write("x", 0));
    EXPECT_FALSE(log.write(nullptr, 3));

    ASSERT_TRUE(log.write("first", 5));
    ASSERT_TRUE(log.write("second", 6));
    // Each record costs a 12-byte head (date, time and length, 32 bits each) plus its data: 24 + 5
    // + 6 = 35.
    EXPECT_EQ(log.buffer_size(), 2 * 12 + 11u);
    clock.advance(3s);  // 00:00:01 of the next day
    ASSERT_TRUE(log.write("third", 5));
    EXPECT_EQ(log.buffer_size(), 12 + 5u) << "the day change flushed the first day";
    ASSERT_TRUE(log.flush());
    EXPECT_EQ(log.get_path(), tmp.path() + "/Trades/20240103.LOG");

    EXPECT_EQ(read_all(tmp.path() + "/Trades/20240102.LOG"),
              (std::vector<record>{{20240102, 235958, "first"}, {20240102, 235958, "second"}}));
    EXPECT_EQ(read_all(tmp.path() + "/Trades/20240103.LOG"), (std::vector<record>{{20240103, 1, "third"}}));
}

TEST_F(BinLog, PlainLogAppendsEveryFlushToOneFile) {
    {
        binlogfile log("Orders", tmp.path(), false);
        log.write("a", 1);
        ASSERT_TRUE(log.flush());
        EXPECT_EQ(log.buffer_size(), 0u);
        log.write("bc", 2);
    }  // the destructor flushes
    EXPECT_EQ(read_all(tmp / "Orders.LOG"),
              (std::vector<record>{{20240102, 235958, "a"}, {20240102, 235958, "bc"}}));

    binlogfile nowhere("Orders", tmp.path() + "/missing", false);
    nowhere.write("kept", 4);
    EXPECT_FALSE(nowhere.flush());
    EXPECT_EQ(nowhere.buffer_size(), 16u) << "a file that cannot be opened keeps the buffer";
}

TEST_F(BinLog, ReaderStopsAtACutRecordAndALengthBeyondTheFile) {
    {
        binlogfile log("Cut", tmp.path(), false);
        log.write("whole", 5);
        log.write("cut short", 9);
    }
    const std::string path = tmp / "Cut.LOG";
    // The file holds 17 + 21 = 38 bytes. With 35 left, the second head is whole and says 9, but
    // only 6 data bytes follow.
    fs::resize_file(path, fs::file_size(path) - 3);
    binlogfile_reader reader;
    EXPECT_FALSE(reader.open(nullptr));
    ASSERT_TRUE(reader.open(path.c_str()));
    EXPECT_FALSE(reader.open(path.c_str())) << "already open";
    std::uint32_t date = 0, time = 0;
    qen::block<unsigned char> data;
    EXPECT_EQ(reader.read(date, time, data), 5u);
    EXPECT_EQ(reader.read(date, time, data), 0u);
    reader.close();
    EXPECT_FALSE(reader.isopened());

    // A head that claims 4 GB: refused before anything is allocated.
    const std::uint32_t head[] = {20240102, 93000, 0xFFFFFFFF};
    std::ofstream huge(tmp / "huge.LOG", std::ios::binary);
    huge.write(reinterpret_cast<const char*>(head), sizeof head).write("x", 1);
    huge.close();
    ASSERT_TRUE(reader.open((tmp / "huge.LOG").c_str()));
    EXPECT_EQ(reader.read(date, time, data), 0u);
    // The head is read before its length is judged, so date is already set although the read
    // returned 0. The single data byte is still unread, which is why eof is false.
    EXPECT_EQ(date, 20240102u);
    EXPECT_FALSE(reader.eof());
}
