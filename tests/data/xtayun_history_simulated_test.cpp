// Simulated analysis history: one-minute records of a local file combined into the period up to
// a moving time, the run continued or started again, and the file names a code may give.
#include <filesystem>

#include "data/xtayun_history_simulated.h"
#include "tests/base/common/install_tree.h"
#include "tests/data/kline_fixture.h"

namespace kline_test {
namespace {

// Drives the simulated history over files that SetUp writes into a temporary install tree. A test
// sets code and period through simulation(), loads with ReadTAHistoryData, then calls
// MakeTAHistoryData with a start and a moving end, and numbers() shows which minute closed each
// combined record. The loading has to come first. The loaded path is a static member, so every
// XTAYunHistorySimulated object sees the same one.
class Simulation : public local_world {
protected:
    void SetUp() override
    {
        local_world::SetUp();
        // 14 March 9:31 to 9:50, then 15 March 9:31 to 9:33; item 7000 numbers the records.
        std::vector<std::vector<double>> rows;
        // Minute m becomes the time 90000 + m * 100, so 31 gives 93100. The numbers run on across
        // the days: 0 to 19 on the 14th, 20 to 22 on the 15th.
        for (int m = 31; m <= 50; ++m)
            rows.push_back({20240314, 90000.0 + m * 100, static_cast<double>(rows.size())});
        for (int m = 31; m <= 33; ++m)
            rows.push_back({20240315, 90000.0 + m * 100, static_cast<double>(rows.size())});
        minutes = records({102, 101, 7000}, rows);
        std::filesystem::create_directories(tree.root() + "/Dat/TA/Simulate");
        // x.m15 lies one folder above Simulate, so the code "../x" leads to a real file and has to
        // be refused for its name, not for a missing file.
        for (const char* name : {"/Dat/TA/Simulate/000002.m15", "/Dat/TA/Simulate/000002.m5", "/Dat/TA/x.m15"})
            ASSERT_TRUE(minutes.save((tree.root() + name).c_str()));
    }

    XTAYunHistorySimulated& simulation(const std::string& code, uint16_t type)
    {
        history.m_symbol = {stock, code};
        history.m_nType = type;
        return history;
    }

    // Item 7000 of each combined record, and the time of the last.
    std::vector<int> numbers() const
    {
        std::vector<int> out;
        for (int i = 0; i < history.GetSize(); ++i) {
            double v = 0;
            history.m_rsHistory.get_field(i, history.m_rsHistory.get_fieldinfo_pos(7000)).get(v);
            out.push_back(static_cast<int>(v));
        }
        return out;
    }

    install_tree tree;
    qen::rs::recordset minutes;
    XTAYunHistorySimulated history;
};

qen::xdatetime at(uint32_t date, uint32_t time) { return qen::xdatetime(date, time); }

TEST_F(Simulation, OneMinuteRecordsCombineIntoThePeriodUpToAMovingTime)
{
    XTAYunHistorySimulated& h = simulation("000002", 3);
    ASSERT_TRUE(h.ReadTAHistoryData(0, 0));
    const qen::xdatetime day_start = at(20240314, 0);
    struct row {
        const char* name;
        qen::xdatetime to;
        std::vector<int> numbers;
    };
    // The rows run in order on one object, and each continues from the state the row before it
    // left. Only the fifth goes back in time: 9:40 is the tenth minute, so a single record closed
    // by number 9 remains.
    const row rows[] = {
        {"9:31 to 9:45 make one record, the last of them", at(20240314, 94500), {14}},
        {"9:46 starts the next", at(20240314, 94600), {14, 15}},
        {"the run goes on", at(20240314, 95000), {14, 19}},
        {"a new day starts a record", at(20240315, 93200), {14, 19, 21}},
        {"a time before the next record starts over", at(20240314, 94000), {9}},
        {"and goes on from there", at(20240314, 94700), {14, 16}},
    };
    for (const row& r : rows) {
        ASSERT_TRUE(h.MakeTAHistoryData(day_start, r.to)) << r.name;
        EXPECT_EQ(numbers(), r.numbers) << r.name;
        ASSERT_EQ(h.m_vDatetime.size(), r.numbers.size()) << r.name;
    }
    // An unfinished record carries the time of its last minute, 9:47, not the end of its period.
    EXPECT_EQ(h.m_vDatetime.back(), at(20240314, 94700));
}

// Records before `from` are passed over; a run that goes on starts after the last record walked,
// so none of them is taken a second time.
TEST_F(Simulation, AContinuedRunStartsAfterTheRecordsPassedOver)
{
    XTAYunHistorySimulated& h = simulation("000002", 2);
    ASSERT_TRUE(h.ReadTAHistoryData(0, 0));
    // Numbers 0 to 9 lie before 9:41. The first call takes 10 to 14, so the second has to resume
    // at 15; counting only the five taken would resume too early.
    const qen::xdatetime from = at(20240314, 94100);
    ASSERT_TRUE(h.MakeTAHistoryData(from, at(20240314, 94500)));
    EXPECT_EQ(numbers(), (std::vector<int>{14}));
    ASSERT_TRUE(h.MakeTAHistoryData(from, at(20240314, 95000)));
    EXPECT_EQ(numbers(), (std::vector<int>{14, 19}));
}

TEST_F(Simulation, ACodeOrPeriodWithoutAFileKeepsTheSimulationLoaded)
{
    ASSERT_TRUE(simulation("000002", 3).ReadTAHistoryData(0, 0));
    // A copy, so that later reads, which could change the static path, are compared with the value
    // from before.
    const std::string loaded = XTAYunHistorySimulated::m_csSimulatePath;
    EXPECT_EQ(loaded, tree.root() + "/Dat/TA/Simulate/000002.m15");
    struct row {
        const char* name;
        std::string code;
        uint16_t type;
    };
    const row rows[] = {
        {"no file for the code", "000001", 3},
        {"a period without files", "000002", 101},
        {"a code that climbs out", "../x", 3},
        {"a separator", "Simulate/000002", 3},
        {"a back slash", "a\\b", 3},
        {"a control character", std::string("0000\n2"), 3},
        {"no code", "", 3},
    };
    for (const row& r : rows) {
        XTAYunHistorySimulated other;
        other.m_symbol = {stock, r.code};
        other.m_nType = r.type;
        EXPECT_FALSE(other.ReadTAHistoryData(0, 0)) << r.name;
        EXPECT_EQ(XTAYunHistorySimulated::m_csSimulatePath, loaded) << r.name;
    }
    // The fixture's own object runs again after the refused reads of the other objects, and
    // minutes 0 to 14 still combine into one record.
    ASSERT_TRUE(simulation("000002", 3).MakeTAHistoryData(at(20240314, 0), at(20240314, 94500)));
    EXPECT_EQ(numbers(), (std::vector<int>{14})) << "the loaded simulation still runs";
}

}  // namespace
}  // namespace kline_test
