/*
 * Exercises a log that writes tagged lines into a folder per day, checking file names, contents,
 * level filtering and the pruning of old folders. The fixture supplies a temporary folder and a
 * clock set by hand, so paths and time stamps can be compared exactly and midnight is reached by
 * advancing the clock. A test logs a line first and then asks current_path() for the file, which
 * has no name until a line has been written.
 */
#include "base/logfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <thread>

#include "base/clock.h"
#include "base/faultlog.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qen::log::logfile;

namespace {

// Written each time a log begins a file, so counting it tells how often that happened.
const char* const kBanner = "\n===================  Start Log  ==================\n";

int count_of(const std::string& text, const std::string& piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// Gives bare names in a set, so the result compares with an expected list whatever order the
// directory is read in; plain files are left out.
std::set<std::string> folders_in(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.is_directory()) names.insert(e.path().filename().string());
    }
    return names;
}

class LogFile : public ::testing::Test {
protected:
    LogFile() { clock.set_local(2024, 1, 2, 9, 30, 5); }

    // The log puts the day straight after this text, so the slash is what places the day folders
    // inside the temporary folder.
    std::string log_dir() const { return tmp.path() + "/"; }

    temp_folder tmp;
    qen::manual_clock clock;
    // Declared after clock, which it refers to: built after it and destroyed before it.
    qen::scoped_clock use{clock};
};

}  // namespace

TEST_F(LogFile, StoresCorrectedLevelAndSizeLimit) {
    // A level above the highest becomes log_debug. A size of 0 or above 2048 becomes 2048, so 2049
    // is cut by one and 20 stays.
    struct Case {
        int level;
        unsigned long size_mb;
        qen::log::log_level_e level_kept;
        std::uint32_t size_kept;
    } cases[] = {
        {7, 0, qen::log::log_debug, 2048},
        {3, 20, qen::log::log_event, 20},
        {0, 2049, qen::log::log_off, 2048},
    };
    for (const Case& c : cases) {
        logfile log("App", static_cast<qen::log::log_level_e>(c.level), log_dir(), c.size_mb, 0);
        EXPECT_EQ(log.level(), c.level_kept) << c.level;
        EXPECT_EQ(log.size_limit_mb(), c.size_kept) << c.size_mb;
    }
    logfile log("App", qen::log::log_event, log_dir(), 1, 0);
    log.set_level(static_cast<qen::log::log_level_e>(9));
    EXPECT_EQ(log.level(), qen::log::log_debug);
    log.set_level(qen::log::log_event);
    // A line passes when its level is not above the log's own; log_off stops even errors.
    EXPECT_TRUE(log.is_level_enable(qen::log::log_error));
    EXPECT_TRUE(log.is_level_enable(qen::log::log_event));
    EXPECT_FALSE(log.is_level_enable(qen::log::log_detail));
    log.set_level(qen::log::log_off);
    EXPECT_FALSE(log.is_level_enable(qen::log::log_error));
    EXPECT_STREQ(logfile::level_tag(0), "  ");
    EXPECT_STREQ(logfile::level_tag(6), "XX");
}

TEST_F(LogFile, FirstLineBeginsADayFolderAndFileWithOneBanner) {
    logfile log("Quote", qen::log::log_event, log_dir(), 20, 5);
    log.Event("started %d", 1);
    // Later lines are stamped 09:30:07, but the file keeps the name of the second it was begun in.
    clock.advance(2s);
    log.Detail("not at level 3");
    log.Debug("not at level 3");
    log.Warn("disk %s", "low");
    log.Error("lost");

    const std::string path = log_dir() + "20240102/Quote_093005.LOG";
    EXPECT_EQ(log.current_path(), path);
    // Comparing the whole file also shows that the Detail and Debug lines left no trace.
    EXPECT_EQ(read_file(path),
              std::string(kBanner) +
                  "Date:2024-01-02 Time:09:30:05\n==================================================\n"
                  "09:30:05 EV> started 1\n"
                  "09:30:07 WN> disk low\n"
                  "09:30:07 ER> lost\n");

    logfile silent("Quiet", qen::log::log_off, log_dir(), 20, 5);
    silent.Error("nothing at level 0");
    EXPECT_TRUE(silent.current_path().empty());
}

TEST_F(LogFile, ASecondFileBegunInTheSameSecondContinuesTheFirst) {
    // Same name, folder and second give both logs the same path. The second must append: two
    // banners, and "one" still ahead of "two".
    logfile first("Quote", qen::log::log_debug, log_dir(), 20, 0);
    logfile second("Quote", qen::log::log_debug, log_dir(), 20, 0);
    first.Event("one");
    second.Event("two");
    ASSERT_EQ(first.current_path(), second.current_path());
    const std::string text = read_file(first.current_path());
    EXPECT_EQ(count_of(text, kBanner), 2);
    EXPECT_LT(text.find("EV> one"), text.find("EV> two"));
}

TEST_F(LogFile, BeginsANewFileAfterMidnightAndPastTheSizeLimit) {
    logfile log("Quote", qen::log::log_debug, log_dir(), 1, 0);
    clock.set_local(2024, 1, 2, 23, 59, 59);
    log.Event("late");
    const std::string day_one = log.current_path();
    // From 23:59:59 this lands on 00:00:01 of the next day, which gives both the new folder and
    // the file name.
    clock.advance(2s);
    log.Event("early");
    EXPECT_EQ(log.current_path(), log_dir() + "20240103/Quote_000001.LOG");
    EXPECT_EQ(count_of(read_file(log.current_path()), kBanner), 1);
    EXPECT_EQ(read_file(day_one).find("early"), std::string::npos);

    // 1 << 20 is 1048576 characters, so this line alone fills the 1 MB limit and the line after it
    // has to begin a new file.
    log.Event("%s", std::string(1 << 20, 'x').c_str());  // past 1 MB
    const std::string full = log.current_path();
    // File names go down to the second, so without this step the new file would get the full one's
    // path and continue it.
    clock.advance(1s);
    log.Event("next");
    EXPECT_EQ(log.current_path(), log_dir() + "20240103/Quote_000002.LOG");
    EXPECT_EQ(read_file(full).find("next"), std::string::npos);
}

TEST_F(LogFile, PruningDeletesOnlyTheOldestDayFoldersTheLogNames) {
    // Three earlier days are kept, not counting today's folder. Of five dated folders the two
    // oldest go, while "2023123" with seven digits and "20231301" with month 13 are not dates and
    // stay. With the prefix "Log", only names made of "Log" and a date count, so the older
    // "20231201" stays.
    struct Case {
        const char* name;
        std::string directory;  // relative to the temporary folder; "" for the folder itself
        std::string present;    // where the folders below are made
        std::set<std::string> folders;
        std::set<std::string> left;  // after the first line, today's folder aside
    } cases[] = {
        {"oldest beyond three go",
         "Log/",
         "Log",
         {"20231227", "20231228", "20231229", "20231230", "20231231", "notes", "2023123", "20231301"},
         {"20231229", "20231230", "20231231", "notes", "2023123", "20231301"}},
        {"three or fewer stay", "Log/", "Log", {"20231230", "20231231"}, {"20231230", "20231231"}},
        {"prefix without slash names siblings",
         "Log",
         "",
         {"Log20231227", "Log20231228", "Log20231229", "Log20231230", "20231201", "Other20231201"},
         {"Log20231228", "Log20231229", "Log20231230", "20231201", "Other20231201"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        temp_folder root;
        const std::string where = root.path() + "/" + c.present;
        fs::create_directories(where);
        // The subfolder makes each day folder non-empty, so pruning has to delete whole trees.
        for (const auto& f : c.folders) fs::create_directories(where + "/" + f + "/sub");
        // Older than any of the folders by its name, yet it must survive because it is a file.
        std::ofstream(where + "/20220101") << "a file, not a folder";

        logfile log("Quote", qen::log::log_debug, root.path() + "/" + c.directory, 20, 3);
        log.Event("begin");
        std::set<std::string> left = folders_in(where);
        // Works out today's folder name from the prefix: "20240102" under "Log/", "Log20240102"
        // for the bare "Log".
        left.erase(fs::path(root.path() + "/" + c.directory + "20240102").filename().string());
        EXPECT_EQ(left, c.left);
        EXPECT_TRUE(fs::exists(where + "/20220101"));
    }
}

TEST_F(LogFile, PruningLeavesEverythingWhenTheDirectoryIsEmptyOrRelative) {
    const fs::path cwd = fs::current_path();
    // Relative directories resolve against the working directory, so it is moved into the
    // temporary folder, then put back before that folder is removed.
    fs::current_path(tmp.path());
    for (const std::string dir : {"", "Log/"}) {
        SCOPED_TRACE("directory '" + dir + "'");
        // An empty path cannot be created as a directory; "." names the same place.
        const std::string where = dir.empty() ? "." : dir;
        fs::create_directories(where);
        for (const char* day : {"20231229", "20231230", "20231231"}) fs::create_directories(where + "/" + day);
        // With one day to keep, pruning would delete two of the three folders if it ran here.
        logfile log("Quote", qen::log::log_debug, dir, 20, 1);
        log.Event("begin");
        for (const char* day : {"20231229", "20231230", "20231231"}) {
            EXPECT_TRUE(fs::exists(where + "/" + day)) << day;
        }
    }
    fs::current_path(cwd);
}

TEST_F(LogFile, LinesFromManyThreadsAllReachOneFile) {
    logfile log("Quote", qen::log::log_debug, log_dir(), 20, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 200; ++i) log.Event("thread %d line %d", t, i);
        });
    }
    // The file is read only after all writers have ended, so the counts below are final.
    for (auto& t : threads) t.join();
    const std::string text = read_file(log.current_path());
    EXPECT_EQ(count_of(text, kBanner), 1);
    // 4 threads times 200 lines. The tag and the text are matched together, so a line broken up by
    // another thread would be missed.
    EXPECT_EQ(count_of(text, " EV> thread "), 800);
    EXPECT_EQ(fs::file_size(log.current_path()), text.size());
}

TEST_F(LogFile, FaultsGoToTheInstalledLog) {
    logfile log("Base", qen::log::log_error, log_dir(), 20, 0);
    qen::log::set_fault_log(&log);
    qen::log::fault("worker %d did not stop", 3);
    // The log is a local object, so it has to be uninstalled before the test returns.
    qen::log::set_fault_log(nullptr);
    EXPECT_NE(read_file(log.current_path()).find("09:30:05 ER> worker 3 did not stop\n"), std::string::npos);
}
