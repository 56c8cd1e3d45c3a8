// The signal screening groups: editing rules of groups and conditions, and what
// StaringSelFilterCfg.xml holds after a write and what a read makes of files as users left them.
#include "app/alerts/staring_sel_filter_model.h"
#include "base/common/text_codec.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The groups hold their names in GBK, so a literal has to pass through here before it can match a
// group name or a condition's text. The file is UTF-8, which is why the write test looks for plain
// literals there.
std::string StaringGbk(const wchar_t* text) { return qen::text::wide_to_gbk(text); }

// Times are HHMMSS read as one number: 94500 is 09:45:00. Leaving both at 0 means no time window
// and clears CheckTime, so a window from midnight to midnight cannot be built here. Enable is not
// set and keeps its default, which the write test sees in the file as 1.
StaringFilterCondition Condition(uint16_t sigId, int32_t signal, uint16_t hisType, uint32_t begin = 0,
                                 uint32_t end = 0)
{
    StaringFilterCondition c;
    c.SigID = sigId;
    c.Signal = signal;
    c.HisType = hisType;
    c.CheckTime = begin || end ? 1 : 0;
    c.BeginTime.set_time(begin);
    c.EndTime.set_time(end);
    return c;
}

// Binary mode keeps the bytes as they are on disk, which the comparison of the damaged copy relies
// on. A file that cannot be opened gives an empty string.
std::string StaringFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the caller reads it. An existing file is replaced.
void PutStaringFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(StaringGroups, AddingTheSameSignalKeepsOneUnlessTheNewOneHasAnotherWindow)
{
    // A second condition with the same signal id, value and period is dropped unless it brings a
    // window of its own that differs from the held one. Order therefore matters: a window followed
    // by none keeps one condition, none followed by a window keeps two.
    const struct {
        const char* what;
        StaringFilterCondition first;
        StaringFilterCondition second;
        size_t held;
    } cases[] = {
        {"same signal, same window", Condition(3, 12, 4, 94500, 113000), Condition(3, 12, 4, 94500, 113000), 1},
        {"window then none", Condition(3, 12, 4, 94500, 113000), Condition(3, 12, 4), 1},
        {"none then window", Condition(3, 12, 4), Condition(3, 12, 4, 94500, 113000), 2},
        {"other window", Condition(3, 12, 4, 94500, 113000), Condition(3, 12, 4, 93000, 113000), 2},
        {"other period", Condition(3, 12, 4), Condition(3, 12, 5), 2},
        {"other signal", Condition(3, 12, 4), Condition(3, 13, 4), 2},
    };
    for (const auto& c : cases) {
        StaringFilterGroups groups;
        // No NewGroup comes first: adding a condition to an unknown name creates the group.
        groups.AddCondition("G", c.first);
        groups.AddCondition("G", c.second);
        EXPECT_EQ(groups.Find("G")->size(), c.held) << c.what;
    }
}

TEST(StaringGroups, NewGroupsRenamesAndSwitches)
{
    StaringFilterGroups groups;
    groups.NewGroup("empty");
    // A group made by NewGroup starts out checked, unlike one that AddCondition creates, which the
    // write test finds in the file with E="0".
    EXPECT_EQ(groups.Switch("empty"), 1);
    groups.NewGroup("A");
    groups.AddCondition("A", Condition(1, 2, 101));
    groups.AddCondition("B", Condition(1, 3, 101));
    // a group that never got a condition is not listed at the next fill
    EXPECT_EQ(groups.ListedNames(), (std::vector<std::string>{"A", "B"}));

    // renaming onto an existing group is refused and leaves both as they were
    EXPECT_FALSE(groups.RenameGroup("A", "B"));
    // The values 2 and 3 tell the two groups apart, so a refused rename that had merged or
    // overwritten one of them would show here.
    EXPECT_EQ(groups.Find("A")->front().Signal, 2);
    EXPECT_EQ(groups.Find("B")->front().Signal, 3);

    // a renamed checked group is unchecked under its new name
    ASSERT_TRUE(groups.RenameGroup("A", "C"));
    EXPECT_EQ(groups.Find("A"), nullptr);
    EXPECT_EQ(groups.Find("C")->front().Signal, 2);
    EXPECT_EQ(groups.Switch("C"), 0);
    // Renaming a group to its own name succeeds, although that name is already taken.
    EXPECT_TRUE(groups.RenameGroup("C", "C"));

    // clearing a check box turns the group's stored condition off
    groups.SetConditionEnabled("C", Condition(1, 2, 101), 0);
    EXPECT_EQ(groups.Find("C")->front().Enable, 0);
}

// GoogleTest builds a new fixture for each test, so each one works on a file in a folder object of
// its own.
class StaringFile : public ::testing::Test {
protected:
    std::string Path() const { return folder / StaringFilterGroups::kFileName; }
    temp_folder folder;
};

TEST_F(StaringFile, WritesGroupsInNameOrderWithTheirAttributesInOrder)
{
    StaringFilterGroups groups;
    StaringFilterCondition c = Condition(3, 12, 4, 94500, 113000);
    c.S = StaringGbk(L"均线");
    c.N = StaringGbk(L"金叉");
    // This group goes in before "A" but has to come after it in the file: its GBK lead byte is
    // above 0x80 and so sorts behind the ASCII letter.
    groups.AddCondition(StaringGbk(L"组"), c);
    groups.SetSwitch(StaringGbk(L"组"), 1);
    groups.NewGroup("empty");
    // Neither a new group nor one given an explicitly empty condition list may reach the file.
    groups.SetConditions("empty", {});
    groups.AddCondition("A", Condition(1, 0, 101));
    ASSERT_TRUE(groups.WriteFile(Path()));

    const std::string text = StaringFileText(Path());
    EXPECT_NE(text.find("encoding=\"utf-8\""), std::string::npos);
    EXPECT_EQ(text.find("empty"), std::string::npos);
    const size_t a = text.find("<Group N=\"A\" E=\"0\">");
    const size_t named = text.find("<Group N=\"组\" E=\"1\">");
    // Both positions are asserted first, since comparing them means nothing when one is npos.
    ASSERT_NE(a, std::string::npos) << text;
    ASSERT_NE(named, std::string::npos) << text;
    EXPECT_LT(a, named);
    // The element is matched as one string, which fixes the indentation, the attribute order and
    // the padding of times to six digits: 94500 is written as 094500.
    EXPECT_NE(text.find("\t\t<Study S=\"均线\" N=\"金叉\" SigID=\"3\" Signal=\"12\" Enable=\"1\" HisType=\"4\" "
                        "CheckTime=\"1\" BeginTime=\"094500\" EndTime=\"113000\"/>"),
              std::string::npos)
        << text;

    StaringFilterGroups back;
    // ReadFile returns a message when something went wrong, so an empty result is the good
    // outcome.
    EXPECT_FALSE(back.ReadFile(Path()));
    EXPECT_EQ(back.ListedNames(), (std::vector<std::string>{"A", StaringGbk(L"组")}));
    const StaringFilterCondition& read = back.Find(StaringGbk(L"组"))->front();
    EXPECT_EQ(read.Key(), "3-12-4");
    EXPECT_EQ(read.N, StaringGbk(L"金叉"));
    EXPECT_EQ(read.BeginTime.get_time(), 94500u);
    EXPECT_EQ(read.EndTime.get_time(), 113000u);
    EXPECT_EQ(back.Switch(StaringGbk(L"组")), 1);
}

TEST_F(StaringFile, ReadsFilesAsUsersLeftThem)
{
    // In the last case 70000 exceeds 16 bits, -1 is negative, x is no number, 256000 has hour 25
    // and 096100 has minute 61. Each of these costs its own condition, and the valid 7-8-101 after
    // them is still read.
    const struct {
        const char* what;
        const char* file;
        std::vector<std::string> keys;  // "group:key" of every condition read
    } cases[] = {
        {"missing numbers read as 0", "<CONFIG_V1><Group N=\"G\"><Study/></Group></CONFIG_V1>", {"G:0-0-0"}},
        {"first duplicate wins",
         "<CONFIG_V1><Group N=\"G\"><Study SigID=\"1\"/></Group><Group N=\"G\"><Study SigID=\"2\"/></Group></CONFIG_V1>",
         {"G:1-0-0"}},
        {"other elements skipped",
         "<CONFIG_V1><Other N=\"X\"><Study/></Other><Group N=\"G\"><Note/><Study HisType=\"5\"/></Group></CONFIG_V1>",
         {"G:0-0-5"}},
        {"out-of-range values skip their condition",
         "<CONFIG_V1><Group N=\"G\"><Study SigID=\"70000\"/><Study HisType=\"-1\"/><Study Signal=\"x\"/>"
         "<Study BeginTime=\"256000\"/><Study EndTime=\"096100\"/><Study SigID=\"7\" Signal=\"8\" HisType=\"101\"/>"
         "</Group></CONFIG_V1>",
         {"G:7-8-101"}},
    };
    for (const auto& c : cases) {
        PutStaringFile(Path(), c.file);
        StaringFilterGroups groups;
        // Skipped conditions and duplicate groups do not count as damage, so no message is
        // expected.
        EXPECT_FALSE(groups.ReadFile(Path())) << c.what;
        std::vector<std::string> keys;
        for (const auto& [name, conditions] : groups.Groups())
            for (const auto& condition : conditions) keys.push_back(name + ":" + condition.Key());
        EXPECT_EQ(keys, c.keys) << c.what;
    }
}

TEST_F(StaringFile, ADamagedFileIsKeptAsideAndSaid)
{
    // Group and root are left unclosed, so this is not well-formed XML.
    const std::string damaged = "<CONFIG_V1><Group N=\"G\"><Study SigID=\"1\"/>";
    PutStaringFile(Path(), damaged);
    StaringFilterGroups groups;
    const auto message = groups.ReadFile(Path());
    ASSERT_TRUE(message);
    EXPECT_NE(message->find(Path() + ".bad"), std::string::npos);
    // The copy must hold the user's bytes unchanged, so that nothing of the file is lost.
    EXPECT_EQ(StaringFileText(Path() + ".bad"), damaged);

    StaringFilterGroups none;
    // A file that does not exist is no damage: there is no message, and the groups are empty.
    EXPECT_FALSE(none.ReadFile(Path() + ".missing"));
    EXPECT_TRUE(none.Groups().empty());
}

}  // namespace
