/*
 * Writes small TacticsSelect.xml documents into a config fixture, loads them through
 * CTacticsSelectConfig and checks the groups and the ranking that come out. The first test follows
 * one system document down to its cells and conditions, with empty elements and unusable numbers
 * among the good ones. The second puts a user file beside the system one and checks which of the
 * two supplies the groups and which the ranking. The files have to be in place before Load is
 * called.
 */
#include "app/config/tactics_select_config.h"

#include "tests/app/config/config_fixture.h"

#include <gtest/gtest.h>

namespace {

// The ranking is a whole element or nothing: an empty string gives a document without RANKING,
// which the loader treats differently from one that has it.
std::string tactics(const std::string& select, const std::string& ranking) {
    return "<CONFIG_V1><SELECT>" + select + "</SELECT>" + ranking + "</CONFIG_V1>";
}

const std::string kSystemGroups =
    "<GROUP Name=\"趋势\"><ROW Height=\"30\" Font=\"2\" BkColor=\"255\">"
    "<CELL Txt=\"突破\" Action=\"1\" Color=\"65535\" Icon=\"3\"><PARAM Study=\"S1\" Block=\"沪深A股\" Types=\"1,2\" AndOr=\"1\"/>"
    "<PARAM Study=\"S2\"/></CELL><CELL Txt=\"说明\" Action=\"0\"><PARAM Study=\"ignored\"/></CELL></ROW><ROW/></GROUP>"
    "<GROUP Name=\"空组\"/><GROUP Name=\"趋势\"><ROW Height=\"9\"/></GROUP>";

}  // namespace

TEST(TacticsSelectConfigTest, GroupsRowsCellsAndRanking) {
    config_fixture tree;
    tree.write_sys("TacticsSelect.xml",
                   tactics(kSystemGroups, "<RANKING TopNum=\"70000\"><TEAM Study=\"S1\" HisType=\"3\"/><TEAM Study=\"S2\" HisType=\"x\"/></RANKING>"));
    CTacticsSelectConfig config;
    config.Load();
    std::vector<std::string> names;
    config.GetGroupNames(names);
    ASSERT_EQ(names.size(), 2u);  // the group without rows is dropped
    TacticsGroup group;
    // Both names are the same text, because two groups with rows share it. The lookup gives the
    // first of them, which has two rows where the later one has one.
    ASSERT_TRUE(config.FindGroup(names[0], group));
    ASSERT_EQ(group.rows.size(), 2u);  // a row without cells stays
    EXPECT_EQ(group.rows[0].Height, 30);
    EXPECT_EQ(group.rows[0].BkColor, 255);
    ASSERT_EQ(group.rows[0].cells.size(), 2u);
    const TacticsCell& button = group.rows[0].cells[0];
    EXPECT_EQ(button.Icon, 3);
    ASSERT_EQ(button.params.size(), 2u);
    EXPECT_EQ(button.params[0].Block, "\xbb\xa6\xc9\xee\x41\xb9\xc9");  // "沪深A股"
    EXPECT_EQ(button.params[0].Types, "1,2");
    EXPECT_EQ(button.params[0].AndOr, 1);
    EXPECT_TRUE(group.rows[0].cells[1].params.empty());  // Action 0 keeps no conditions
    // 70000 does not wrap to 4464, its low 16 bits, but becomes 0.
    EXPECT_EQ(config.GetRanking().TopNum, 0u);             // beyond 16 bits
    ASSERT_EQ(config.GetRanking().teams.size(), 2u);
    EXPECT_EQ(config.GetRanking().teams[0].HisType, 3);
    // A HisType that is not a number reads as 0, and the team is still kept.
    EXPECT_EQ(config.GetRanking().teams[1].HisType, 0);
    EXPECT_FALSE(config.FindGroup("none", group));
}

TEST(TacticsSelectConfigTest, UserFileOverTheShippedOne) {
    struct Case {
        const char* what;
        std::string user;  // empty: no file
        std::vector<std::string> groups;
        uint32_t topNum;
    };
    const std::string sys = tactics("<GROUP Name=\"S\"><ROW/></GROUP>", "<RANKING TopNum=\"10\"/>");
    const Case cases[] = {
        {"no user file", "", {"S"}, 10},
        {"a whole user file replaces it", tactics("<GROUP Name=\"U\"><ROW/></GROUP>", "<RANKING TopNum=\"5\"/>"), {"U"}, 5},
        {"without RANKING the user's groups come first", tactics("<GROUP Name=\"U\"><ROW/></GROUP>", ""), {"U", "S"}, 10},
        {"malformed user file", "<CONFIG_V1><SELECT>", {"S"}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config_fixture tree;
        tree.write_sys("TacticsSelect.xml", sys);
        if (!c.user.empty()) tree.write_user("TacticsSelect.xml", c.user);
        CTacticsSelectConfig config;
        config.Load();
        std::vector<std::string> names;
        config.GetGroupNames(names);
        // The comparison includes the order, so the merged case needs U before S.
        EXPECT_EQ(names, c.groups);
        EXPECT_EQ(config.GetRanking().TopNum, c.topNum);
    }
}
