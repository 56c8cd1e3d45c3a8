// Parameter sets by usage key and set id, hidden lines and show/hide schemes of the store, and
// their files.
#include "app/formulas/store/taf_file.h"
#include "tests/app/formulas/formula_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace formula_test;

// Checks what the store keeps for a formula besides its text. Before each test SetUp points a
// manager at a temporary folder and adds MACD with three parameters, since a parameter read fails
// for a formula the store does not hold. The tests change settings and read them back from the
// same manager. Where files matter they also save, then load into a second manager on the same
// folder, which shares nothing with the first except the files.
class StudySettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        installation();
        s.SetFolder(folder.path());
        s.AddStudy(study("MACD", "DIF:C;", kStudySystem, {{"SHORT", 2, 200, 12}, {"LONG", 2, 200, 26}, {"MID", 2, 200, 9}}));
    }
    // Starts from an empty vector and hands back what the manager put there. It uses EXPECT
    // because a gtest ASSERT cannot be used in a function that returns a value.
    std::vector<double> Params(uint32_t usage, uint16_t id)
    {
        std::vector<double> out;
        EXPECT_TRUE(s.GetStudyParams("MACD", usage, out, id));
        return out;
    }

    temp_folder folder;
    TAF_Manager s;
    const std::vector<double> defaults{12, 26, 9};
};

TEST_F(StudySettings, ParameterKeys)
{
    // The lowest set bit picks the prefix: 6 is 2 + 4 and gives MIN, 31 holds all five bits and
    // gives TA. A mask with none of these five bits, such as 32 or 0, gives an empty key.
    const struct {
        uint32_t mask;
        const char* key;
    } cases[] = {{1, "TA_MACD"}, {2, "MIN_MACD"}, {6, "MIN_MACD"}, {4, "SEL_MACD"}, {8, "ALT_MACD"}, {16, "TAG_MACD"}, {31, "TA_MACD"}, {32, ""}, {0, ""}};
    for (const auto& c : cases) EXPECT_EQ(TAF_Manager::GetParamKey("MACD", c.mask), c.key) << c.mask;
}

TEST_F(StudySettings, SetsByIdFallBackToTheGeneralSetThenTheDefaults)
{
    // The value put in beforehand shows that a failed read clears the output.
    std::vector<double> out{1};
    EXPECT_FALSE(s.GetStudyParams("NONE", kUsageKLine, out, 0));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(Params(kUsageKLine, 0), defaults);

    s.SetParams("MACD", kUsageKLine, {5, 35, 5}, 0);
    s.SetParams("MACD", kUsageKLine, {6, 13, 4}, 7);
    s.SetParams("MACD", kUsageTagging, {1, 2, 3}, 0);
    // Two values for a formula with three parameters, so the read below has to give 12, 26, 9 and
    // not a short list.
    s.SetParams("MACD", kUsageIntraday, {1, 2}, 0);
    const struct {
        const char* what;
        uint32_t usage;
        uint16_t id;
        std::vector<double> expected;
    } reads[] = {
        {"id 7", kUsageKLine, 7, {6, 13, 4}},
        {"id 3 falls back to id 0", kUsageKLine, 3, {5, 35, 5}},
        {"the tagging set", kUsageTagging, 0, {1, 2, 3}},
        {"a set that no longer matches the parameters", kUsageIntraday, 0, defaults},
        {"no set of the usage", kUsageAlert, 0, defaults},
    };
    for (const auto& r : reads) EXPECT_EQ(Params(r.usage, r.id), r.expected) << r.what;

    s.SetParams("MACD", kUsageKLine, {}, 7);
    EXPECT_EQ(Params(kUsageKLine, 7), (std::vector<double>{5, 35, 5})) << "an empty list removes that set only";
    // Set 7 goes back in so that the reset of id 0 has a second set to sweep away.
    s.SetParams("MACD", kUsageKLine, {6, 13, 4}, 7);
    s.ResetParams("MACD", kUsageKLine, 0);
    EXPECT_EQ(Params(kUsageKLine, 7), defaults) << "id 0 removes every set of the key";
    EXPECT_EQ(Params(kUsageTagging, 0), (std::vector<double>{1, 2, 3}));
    s.SetParams("MACD", kUsageTagging, {}, 0);
    EXPECT_EQ(Params(kUsageTagging, 0), defaults);

    s.SetParams("MACD", kUsageKLine, {5, 35, 5}, 0);
    // This set has id 2, the other two id 0. The loop below reads id 2 for all three usages, which
    // reaches this one directly and the others by fallback, so a survivor under any of them would
    // show as 5, 35, 5.
    s.SetParams("MACD", kUsageSelect, {5, 35, 5}, 2);
    s.SetParams("MACD", kUsageTagging, {5, 35, 5}, 0);
    s.RemoveStudy("MACD");
    s.AddStudy(study("MACD", "DIF:C;", kStudySystem, {{"SHORT", 2, 200, 12}, {"LONG", 2, 200, 26}, {"MID", 2, 200, 9}}));
    for (uint32_t usage : {kUsageKLine, kUsageSelect, kUsageTagging})
        EXPECT_EQ(Params(usage, 2), defaults) << "removing a formula resets every usage, usage " << usage;
}

TEST_F(StudySettings, ParameterSetsSurviveTheirFile)
{
    s.SetParams("MACD", kUsageKLine, {5, 35, 5}, 0);
    s.SetParams("MACD", kUsageKLine, {6, 13, 4}, 7);
    ASSERT_TRUE(s.SaveParams());
    TAF_Manager other;
    other.SetFolder(folder.path());
    other.AddStudy(study("MACD", "DIF:C;", kStudySystem, {{"SHORT", 2, 200, 12}, {"LONG", 2, 200, 26}, {"MID", 2, 200, 9}}));
    // The saved file holds just the two K-line sets, so this one survives the load only if loading
    // merges into memory.
    other.SetParams("MACD", kUsageAlert, {1, 1, 1}, 0);
    ASSERT_TRUE(other.LoadParams());
    std::vector<double> out;
    other.GetStudyParams("MACD", kUsageKLine, out, 7);
    EXPECT_EQ(out, (std::vector<double>{6, 13, 4}));
    other.GetStudyParams("MACD", kUsageAlert, out, 0);
    EXPECT_EQ(out, (std::vector<double>{1, 1, 1})) << "loading adds to what is held";

    write_file(folder / "TAParam.taf", "\x05");
    // Differs from the 5, 35, 5 loaded above, so both a cleared store and a fallback to older
    // values would show after the failed load.
    other.SetParams("MACD", kUsageKLine, {2, 2, 2}, 0);
    EXPECT_FALSE(other.LoadParams()) << "a damaged file";
    other.GetStudyParams("MACD", kUsageKLine, out, 0);
    EXPECT_EQ(out, (std::vector<double>{2, 2, 2})) << "changes nothing";
}

TEST_F(StudySettings, HiddenLines)
{
    // Unlike a parameter read, a failed read here leaves the output alone; the 9 makes that
    // visible.
    std::vector<int32_t> lines{9};
    EXPECT_FALSE(s.GetDrawHide("MACD", lines));
    EXPECT_EQ(lines, std::vector<int32_t>{9}) << "untouched";
    s.SetDrawHide("MACD", {0, 2});
    s.SetDrawHide("KDJ", {1});
    ASSERT_TRUE(s.GetDrawHide("MACD", lines));
    EXPECT_EQ(lines, (std::vector<int32_t>{0, 2}));
    ASSERT_TRUE(s.SaveDrawHide());
    s.SetDrawHide("KDJ", {});
    EXPECT_FALSE(s.GetDrawHide("KDJ", lines)) << "an empty list removes the entry";

    TAF_Manager other;
    other.SetFolder(folder.path());
    ASSERT_TRUE(other.LoadDrawHide());
    ASSERT_TRUE(other.GetDrawHide("KDJ", lines));
    EXPECT_EQ(lines, std::vector<int32_t>{1});
}

TEST_F(StudySettings, ShippedAndUserSchemes)
{
    write_file(folder / "TADrawHideSchemeS.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<CONFIG><STUDY NAME="MACD"><SCHEME NAME="S1" SHORTCUT="1"><HIDE I="0"/></SCHEME></STUDY>
<STUDY NAME="KDJ"><SCHEME NAME="S2"/></STUDY></CONFIG>)");
    write_file(folder / "TADrawHideSchemeU.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<CONFIG><STUDY NAME="MACD"><SCHEME NAME="U1"><HIDE I="2"/></SCHEME></STUDY>
<STUDY NAME="RSI"><SCHEME NAME="U2"/></STUDY></CONFIG>)");
    // MACD is in both files, KDJ in the shipped one and RSI in the user's. One load reads both and
    // puts shipped schemes ahead of the user's; owner is 0 for the first kind and 1 for the
    // second.
    ASSERT_TRUE(s.LoadShowSchemes());
    std::vector<TAF_ShowScheme> schemes;
    ASSERT_TRUE(s.GetShowSchemes("MACD", schemes));
    ASSERT_EQ(schemes.size(), 2u);
    EXPECT_EQ(schemes[0].name, "S1");
    EXPECT_EQ(schemes[0].owner, 0);
    EXPECT_EQ(schemes[1].name, "U1");
    EXPECT_EQ(schemes[1].owner, 1);
    ASSERT_TRUE(s.GetShowSchemes("RSI", schemes));
    EXPECT_EQ(schemes.size(), 1u) << "a user scheme of a formula without shipped ones";

    ASSERT_TRUE(s.SaveShowSchemes());
    TAF_Manager other;
    other.SetFolder(folder.path());
    // With the shipped file gone, whatever the second manager loads comes from the user file just
    // saved.
    std::remove((folder / "TADrawHideSchemeS.xml").c_str());
    ASSERT_TRUE(other.LoadShowSchemes());
    EXPECT_FALSE(other.GetShowSchemes("KDJ", schemes)) << "shipped-only formulas are not written";
    ASSERT_TRUE(other.GetShowSchemes("MACD", schemes));
    ASSERT_EQ(schemes.size(), 1u) << "a missing shipped file leaves the user's";
    EXPECT_EQ(schemes[0].name, "U1");

    other.SetShowSchemes("MACD", {}, false);
    EXPECT_TRUE(other.GetShowSchemes("MACD", schemes));
    EXPECT_TRUE(schemes.empty()) << "merge off and an empty list leave an empty entry";
    other.SetShowSchemes("NEW", {}, true);
    EXPECT_FALSE(other.GetShowSchemes("NEW", schemes)) << "merging nothing into nothing";
    // MACD has an empty entry at this point, so a count of 2 means the second merge kept A and
    // added B.
    other.SetShowSchemes("MACD", {{"A", {1}, 1, 0}}, true);
    other.SetShowSchemes("MACD", {{"B", {2}, 1, 0}}, true);
    ASSERT_TRUE(other.GetShowSchemes("MACD", schemes));
    EXPECT_EQ(schemes.size(), 2u);
}

}  // namespace
