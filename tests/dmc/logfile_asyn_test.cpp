// The asynchronous log: levels, order and times of lines from several threads, the banner,
// the bounded queue, and the library's log folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "base/clock.h"
#include "tests/support/temp_folder.h"
#include "dmc/DmcApi.h"
#include "tests/dmc/client_world.h"
#include "dmc/logfile_asyn.h"

namespace fs = std::filesystem;
using qen::log::logfile_asyn;

namespace {

// A temporary folder with the log's folder inside it.
class log_folder : public temp_folder {
public:
    // The folder is made up front, so a test can ask whether it is still empty: fs::is_empty
    // throws for a path that does not exist.
    log_folder() { fs::create_directories(*this / "log"); }
    // The log's folder text: day folders are this text followed by the date.
    std::string log_dir() const { return *this / "log" + "/"; }
};

// Blank lines are kept, as the banner starts with one, but the newline that ends the text does not
// produce an extra empty line.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Holds the writer inside its first batch until released.
class gated_log : public logfile_asyn {
public:
    using logfile_asyn::logfile_asyn;
    // The writer may be waiting for m_released, so it is released before stop() waits for it to
    // finish. Leaving the stop to the base destructor would be too late: the mutex and condition
    // variable used by the override would already be destroyed.
    ~gated_log() override
    {
        release();
        stop();  // the writer calls into this object: it ends before this object does
    }
    // Returns false if the writer has not arrived within 10 seconds. m_writing is never reset, so
    // it does not matter whether the writer gets there before or after this call.
    bool wait_until_writing()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_writing; });
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        // The flag stays set, so only batches up to the release are held and later ones pass
        // straight through. It is changed under the mutex so that the writer cannot miss the
        // notification between its check and its wait.
        m_released = true;
        m_changed.notify_all();
    }

protected:
    void _write_loglines(const std::vector<entry>& batch) override
    {
        {
            // The lock ends with this scope, so the mutex is not held while the base class writes
            // the file. The batch has left the queue by now but none of it is written yet; the
            // tests below rely on that state.
            std::unique_lock lock(m_mutex);
            m_writing = true;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_released; });
        }
        logfile_asyn::_write_loglines(batch);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_writing = false;
    bool m_released = false;
};

TEST(AsyncLog, WritesOnlyTheLevelsItIsSetTo)
{
    struct row {
        qen::log::log_level_e level;
        std::vector<std::string> tags;
    };
    const row rows[] = {
        {qen::log::log_debug, {"ER", "WN", "EV", "DT", "DB"}},
        {qen::log::log_event, {"ER", "WN", "EV"}},
        {qen::log::log_off, {}},
    };
    for (const row& r : rows) {
        log_folder folder;
        {
            logfile_asyn log("Poltra", qen::log::log_debug, folder.log_dir(), 20, 5);
            // The log is built at log_debug and then switched, so the rows test set_level and not
            // the constructor's level.
            log.set_level(r.level);
            log.Error("e%d", 1);
            log.Warn("w");
            log.Event("v");
            log.Detail("d");
            log.Debug("g");
            // Destroying the log writes what is still queued.
        }
        std::vector<std::string> tags;
        for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
            if (!entry.is_regular_file())
                continue;
            for (const std::string& line : lines_of(read_file(entry.path().string()))) {
                char tag[3] = {};
                // The time fields are matched but not stored, so a result of 1 means that the tag
                // was read: "09:00:01 EV> first" gives "EV". Banner lines do not begin with a time
                // and are skipped.
                if (std::sscanf(line.c_str(), "%*2d:%*2d:%*2d %2[A-Z]>", tag) == 1)
                    tags.push_back(tag);
            }
        }
        EXPECT_EQ(tags, r.tags) << "level " << r.level;
    }
}

TEST(AsyncLog, LinesFromSeveralThreadsKeepTheirOrder)
{
    log_folder folder;
    constexpr int threads = 4;
    constexpr int per_thread = 500;
    {
        logfile_asyn log("Poltra", qen::log::log_debug, folder.log_dir(), 20, 5);
        std::vector<std::thread> loggers;
        for (int t = 0; t < threads; ++t) {
            loggers.emplace_back([&log, t] {
                for (int n = 0; n < per_thread; ++n)
                    log.Detail("thread %d line %d", t, n);
            });
        }
        for (auto& l : loggers)
            l.join();
        // Logged after the joins, so it must be the last line in the file, behind all 2000 thread
        // lines.
        log.Event("last");
    }
    std::vector<int> next(threads, 0);
    int banners = 0;
    std::string last;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
        if (!entry.is_regular_file())
            continue;
        for (const std::string& line : lines_of(read_file(entry.path().string()))) {
            if (line.find("Start Log") != std::string::npos)
                ++banners;
            int t = 0, n = 0;
            if (std::sscanf(line.c_str(), "%*2d:%*2d:%*2d DT> thread %d line %d", &t, &n) == 2) {
                // Lines of different threads may mix, but within a thread the numbers must rise by
                // one from 0. A lost, repeated or swapped line breaks the sequence.
                ASSERT_EQ(n, next[t]) << line;
                ++next[t];
            }
            if (!line.empty())
                last = line;
        }
    }
    EXPECT_EQ(next, std::vector<int>(threads, per_thread));
    // A single banner for 2001 lines shows that it is not repeated for each batch.
    EXPECT_EQ(banners, 1);
    EXPECT_NE(last.find("EV> last"), std::string::npos);
}

// A line keeps the time it was logged at; the banner carries the time of writing.
TEST(AsyncLog, LinesCarryTheTimeTheyWereLoggedAt)
{
    log_folder folder;
    // Declared before the scoped_clock and the log, so it is destroyed after both and remains
    // valid while the log uses it.
    qen::manual_clock clock;
    clock.set_local(2024, 3, 5, 9, 0, 1);
    qen::scoped_clock use(clock);
    std::string path;
    {
        gated_log log("Poltra", qen::log::log_debug, folder.log_dir(), 20, 5);
        log.Event("first");
        // The writer now holds "first" but has not written the banner. Moving the clock before
        // this point is confirmed could let the banner be written at 09:00:01, or at either time
        // from run to run.
        ASSERT_TRUE(log.wait_until_writing());
        // From 09:00:01 to 09:00:07: the banner and "second" get the new time, while "first" keeps
        // the one taken when it was logged.
        clock.advance(std::chrono::seconds(6));
        log.Event("second");
        log.release();
        // Everything queued is in the file once stop() returns. The release has to come first, as
        // the writer is still held in its batch.
        log.stop();
        path = log.current_path();
    }
    // Searching backwards from position 0 can match only at the start, so this tests that the path
    // begins with the folder, the date and the name.
    EXPECT_EQ(path.rfind(folder.log_dir() + "20240305/Poltra_", 0), 0u) << path;
    const std::vector<std::string> lines = lines_of(read_file(path));
    const std::vector<std::string> expected{
        "",
        "===================  Start Log  ==================",
        "Date:2024-03-05 Time:09:00:07",
        "==================================================",
        "09:00:01 EV> first",
        "09:00:07 EV> second",
    };
    EXPECT_EQ(lines, expected);
}

// While the writer is busy, lines past the bound are dropped, counted and noted in the file.
TEST(AsyncLog, AFullQueueDropsAndCountsLines)
{
    log_folder folder;
    std::string path;
    {
        // The last argument bounds the queue at 4 lines.
        gated_log log("Poltra", qen::log::log_debug, folder.log_dir(), 20, 5, 4);
        log.Event("line 0");
        ASSERT_TRUE(log.wait_until_writing());
        for (int i = 1; i <= 6; ++i)
            log.Event("line %d", i);
        EXPECT_EQ(log.dropped_count(), 2u);
        log.release();
        log.stop();
        path = log.current_path();
    }
    std::vector<std::string> texts;
    for (const std::string& line : lines_of(read_file(path))) {
        // A time such as "09:00:01 " takes nine characters, so the text from position 9 begins
        // with the tag. The colons at 2 and 5 keep out the banner, whose date line has its first
        // colon at 4.
        if (line.size() > 9 && line[2] == ':' && line[5] == ':')
            texts.push_back(line.substr(9));
    }
    const std::vector<std::string> expected{"EV> line 0", "EV> line 1", "EV> line 2", "EV> line 3",
                                            "EV> line 4", "WN> 2 log lines were dropped: the queue was full"};
    EXPECT_EQ(texts, expected);
}

TEST(AsyncLog, TheLibraryLogStaysInItsFirstFolder)
{
    // The test program sets the library's folder before its first test; a later folder is not
    // taken.
    const std::string first = dmc_test::log_to_temporary_folder();
    DmcApi::Log().Event("into the first folder");
    log_folder second_parent;
    DmcApi::SetLogPath(second_parent.log_dir());
    DmcApi::Log().Event("still the first folder");
    // The writer runs on its own thread: wait, within bounds, for both lines.
    std::string text;
    // At most 3000 waits of 10 ms, about 30 seconds. Waiting for the second message is enough,
    // since lines are written in the order they were logged.
    for (int i = 0; i < 3000 && text.find("still the first folder") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        text = read_file(DmcApi::Log().current_path());
    }
    EXPECT_NE(text.find("EV> into the first folder"), std::string::npos);
    EXPECT_NE(text.find("EV> still the first folder"), std::string::npos);
    EXPECT_EQ(DmcApi::Log().current_path().rfind(first, 0), 0u) << DmcApi::Log().current_path();
    // Checks that the later SetLogPath did not even create a day folder in the second place.
    EXPECT_TRUE(fs::is_empty(second_parent.log_dir()));
}

}  // namespace
