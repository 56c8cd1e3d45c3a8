/*
 * Checks CQuoteListConfig against XML files written into a fixture tree. A test writes system and
 * user files, calls Load and compares the lists the getters return; the saving tests then change
 * lists through setters, call Save and look at the file, at times through a second config object.
 * Load needs all three system files, so column_tree writes them first and the tests overwrite or
 * remove what they need. File text is UTF-8 while loaded strings are code page 936, so expected
 * captions are spelled as bytes.
 */
#include "app/config/quote_list_config.h"

#include "data/item_registry.h"
#include "tests/app/config/config_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// "代码" and "涨幅" in code page 936.
const std::string kCode = "\xb4\xfa\xc2\xeb";
const std::string kRise = "\xd5\xc7\xb7\xf9";

// Wraps the sections in the given root element behind a UTF-8 declaration. The root is a parameter
// because Load checks it: a quote-list user file under QUOTELIST_V2 is ignored, while the other
// two files use that root.
std::string doc(const char* root, const std::string& sections) {
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><") + root + ">" + sections + "</" + root + ">";
}

// Reduces a list to its item numbers in column order, so a comparison checks content and order but
// not width, alignment or caption.
std::vector<uint16_t> items(const QuoteColumnList& list) {
    std::vector<uint16_t> out;
    for (const QuoteColumn& column : list) out.push_back(column.ItemNo);
    return out;
}

// A tree whose three system files are present; the quote-list file holds all five lists.
struct column_tree : config_fixture {
    // The five quote lists hold different items, {2, 103}, {3}, {320}, {202} and {211}, so a list
    // filled from the wrong section fails a comparison. Tests that expect system values rely on
    // these numbers.
    column_tree() {
        write_sys("QuoteList.xml",
                  doc("QUOTELIST_V1",
                      "<COLUMNS><COL I=\"2\" N=\"代码\" W=\"60\" A=\"0\" D=\"1\"/><COL I=\"103\"/></COLUMNS>"
                      "<COLUMNS_I><COL I=\"3\"/></COLUMNS_I><COLUMNS_CHF><COL I=\"320\"/></COLUMNS_CHF>"
                      "<COLUMNS_COMBO><COL I=\"202\"/></COLUMNS_COMBO><COLUMNS_TR><COL I=\"211\"/></COLUMNS_TR>"));
        write_sys("TAYunList.xml", doc("QUOTELIST_V2", "<COLUMNS><COL I=\"2\"/></COLUMNS>"));
        write_sys("PhaseStatList.xml", doc("QUOTELIST_V2", "<COLUMNS><COL I=\"202\"/></COLUMNS>"));
    }
};

}  // namespace

TEST(QuoteListConfigTest, ColumnAttributesAndDynamicItems) {
    column_tree tree;
    // Both numbers are created before Load. The columns in the file must then resolve to these
    // same numbers, which holds only if equal attributes give an equal item number.
    const uint16_t cloud = CreateCValueDynaItemNo(kRise, 2);
    const uint16_t formula = CreateTADynaItemNo(103, 101);
    // T selects how the item is named: T="3" takes the name from IN and the number from IH, T="2"
    // takes II and IH as the two arguments of CreateTADynaItemNo, and without T the number stands
    // in I. The skip element adds no column, so six children give five entries.
    tree.write_user("QuoteList.xml",
                    doc("QUOTELIST_V1",
                        "<COLUMNS><COL I=\"12\"/><COL T=\"3\" IN=\"涨幅\" IH=\"2\" N=\"云\"/><COL T=\"7\" I=\"5\"/>"
                        "<COL T=\"2\" II=\"103\" IH=\"101\"/><COL I=\"x\" W=\"wide\" A=\"-\"/><skip I=\"9\"/></COLUMNS>"));
    CQuoteListConfig config;
    ASSERT_TRUE(config.Load());
    const QuoteColumnList& list = config.GetColumns(ColumnSetQuoteList);
    ASSERT_EQ(list.size(), 5u);
    // The file gives just I="12", so width 80, alignment 1 and an empty caption are the defaults
    // for absent attributes.
    EXPECT_EQ(list[0], (QuoteColumn{12, 80, 1, ""}));
    EXPECT_EQ(list[1].ItemNo, cloud);
    EXPECT_NE(cloud, 0);
    EXPECT_EQ(list[1].Caption, "\xd4\xc6");  // 云
    EXPECT_EQ(list[2].ItemNo, 0);            // an unknown kind names no item
    EXPECT_EQ(list[3].ItemNo, formula);
    EXPECT_EQ(list[4], (QuoteColumn{0, 80, 1, ""}));  // texts that are not numbers count as absent
}

TEST(QuoteListConfigTest, UserListsReplaceSystemListsOneByOne) {
    struct Case {
        const char* what;
        std::string user;  // empty: no user file
        std::vector<std::vector<uint16_t>> lists;
    };
    // Mirrors what column_tree writes, in the order of QuoteColumnListKind, because the loop below
    // uses one index for both. A change to the fixture's quote lists must be repeated here.
    const std::vector<std::vector<uint16_t>> system = {{2, 103}, {3}, {320}, {202}, {211}};
    // The choice between user and system is made per list. In the second row COLUMNS_I becomes {7,
    // 8}, while the empty COLUMNS_CHF keeps {320} and the absent COLUMNS keeps {2, 103}. A bad
    // root or broken XML drops the whole user file, yet Load still succeeds.
    const Case cases[] = {
        {"no user file", "", system},
        {"absent and empty sections keep the system lists",
         doc("QUOTELIST_V1", "<COLUMNS_I><COL I=\"7\"/><COL I=\"8\"/></COLUMNS_I><COLUMNS_CHF/>"),
         {{2, 103}, {7, 8}, {320}, {202}, {211}}},
        {"every list of the user", doc("QUOTELIST_V1", "<COLUMNS><COL I=\"1\"/></COLUMNS><COLUMNS_I><COL I=\"2\"/></COLUMNS_I>"
                                                       "<COLUMNS_CHF><COL I=\"3\"/></COLUMNS_CHF><COLUMNS_COMBO><COL I=\"4\"/></COLUMNS_COMBO>"
                                                       "<COLUMNS_TR><COL I=\"5\"/></COLUMNS_TR>"),
         {{1}, {2}, {3}, {4}, {5}}},
        {"wrong root", doc("QUOTELIST_V2", "<COLUMNS><COL I=\"1\"/></COLUMNS>"), system},
        {"malformed user file keeps nothing of it", fixture_docs::truncated(doc("QUOTELIST_V1", "<COLUMNS><COL I=\"1\"/></COLUMNS>")),
         system},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        column_tree tree;
        if (!c.user.empty()) tree.write_user("QuoteList.xml", c.user);
        CQuoteListConfig config;
        ASSERT_TRUE(config.Load());
        for (int list = 0; list < ColumnListCount; ++list)
            EXPECT_EQ(items(config.GetList(ColumnSetQuoteList, QuoteColumnListKind(list))), c.lists[list]) << list;
        // The named getters must agree with GetList: the index list is kind 1 and the TR list is
        // kind 4.
        EXPECT_EQ(items(config.GetColumnsIndex(ColumnSetQuoteList)), c.lists[1]);
        EXPECT_EQ(items(config.GetColumnsTR(ColumnSetQuoteList)), c.lists[4]);
        // Types other than 1 and 3 are the quote lists.
        EXPECT_EQ(items(config.GetColumns(2)), c.lists[0]);
        EXPECT_EQ(items(config.GetColumns(ColumnSetTAYun)), (std::vector<uint16_t>{2}));
        EXPECT_EQ(items(config.GetColumns(ColumnSetPhaseStat)), (std::vector<uint16_t>{202}));
    }
}

TEST(QuoteListConfigTest, SystemFilesStopTheLoadInTheirOrder) {
    struct Case {
        const char* what;
        const char* missing;
        bool quote_user_read, phase_system_read;
    };
    // The flags show how far Load got. A missing cloud-value system file leaves the quote-list
    // user file unread, so both system files come before it; a missing phase-statistics file stops
    // the load after that user file was read.
    const Case cases[] = {
        {"quote-list system file", "QuoteList.xml", false, false},
        {"cloud-value system file", "TAYunList.xml", false, false},
        {"phase-statistics system file", "PhaseStatList.xml", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        column_tree tree;
        tree.write_user("QuoteList.xml", doc("QUOTELIST_V1", "<COLUMNS><COL I=\"9\"/></COLUMNS>"));
        std::filesystem::remove(tree.sys_path(c.missing));
        CQuoteListConfig config;
        EXPECT_FALSE(config.Load());
        // The system list has two columns, so a single column with item 9 can only come from the
        // user file.
        EXPECT_EQ(config.GetColumns(ColumnSetQuoteList).size() == 1 && config.GetColumns(ColumnSetQuoteList)[0].ItemNo == 9,
                  c.quote_user_read);
        EXPECT_EQ(!config.GetColumns(ColumnSetPhaseStat).empty(), c.phase_system_read);
    }
}

TEST(QuoteListConfigTest, UserFormulaColumnsTakeTheirFirstSystemDefinition) {
    column_tree tree;
    // Item 46001 is defined twice, and the first definition, with its caption, is the one that
    // counts. The user file below leaves that caption out, gives 46002 its own, and names 46003,
    // which the system file lacks.
    tree.write_sys("QuoteList.xml", doc("QUOTELIST_V1", "<COLUMNS><COL I=\"46001\" N=\"强弱\" W=\"70\"/><COL I=\"46001\" N=\"later\"/>"
                                                        "<COL I=\"46002\" N=\"趋势\"/></COLUMNS>"));
    tree.write_user("QuoteList.xml", doc("QUOTELIST_V1", "<COLUMNS><COL I=\"46001\" W=\"50\" A=\"2\"/><COL I=\"46002\" N=\"mine\"/>"
                                                         "<COL I=\"46003\"/></COLUMNS>"));
    CQuoteListConfig config;
    ASSERT_TRUE(config.Load());
    const QuoteColumnList& list = config.GetColumns(ColumnSetQuoteList);
    ASSERT_EQ(list.size(), 3u);
    // Caption from the first definition, width and alignment the user's own.
    EXPECT_EQ(list[0], (QuoteColumn{46001, 50, 2, "\xc7\xbf\xc8\xf5"}));
    EXPECT_EQ(list[1].Caption, "mine");
    // With no system definition to take from, the column keeps the plain defaults and an empty
    // caption.
    EXPECT_EQ(list[2], (QuoteColumn{46003, 80, 1, ""}));

    // The register outlives a reload whose system file defines the column anew.
    tree.write_sys("QuoteList.xml", doc("QUOTELIST_V1", "<COLUMNS><COL I=\"46001\" N=\"new\"/></COLUMNS>"));
    // The user file still names 46001 without a caption, so the text must come from the register:
    // the first caption stays and "new" is not taken.
    ASSERT_TRUE(config.Load());
    EXPECT_EQ(config.GetColumns(ColumnSetQuoteList)[0].Caption, "\xc7\xbf\xc8\xf5");
}

TEST(QuoteListConfigTest, SavedColumnsReadBack) {
    column_tree tree;
    CQuoteListConfig config;
    ASSERT_TRUE(config.Load());
    const uint16_t cloud = CreateCIndexCountDynaItemNo(kRise, 4);
    const uint16_t formula = CreateTADynaItemNo(202, 102);
    // One column of each form: a plain item, two dynamic items and a formula column with no system
    // definition. The last has an empty caption, which must come back empty.
    const QuoteColumnList futures = {{2, 60, 0, kCode}, {cloud, 90, 2, ""}, {formula, 70, 1, kRise}, {46005, 80, 1, ""}};
    ASSERT_TRUE(config.SetColumnsFutures(ColumnSetTAYun, futures));
    ASSERT_TRUE(config.Save(ColumnSetTAYun));
    const std::string text = read_text(tree.user_path("TAYunList.xml"));
    // Four empty sections around the one that holds columns; attributes in their order.
    EXPECT_NE(text.find("<COLUMNS/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<COLUMNS_TR/>"), std::string::npos);
    EXPECT_NE(text.find("<COL I=\"2\" N=\"代码\" W=\"60\" A=\"0\" D=\"1\"/>"), std::string::npos) << text;
    // A dynamic item is written by the parts it was created from, not by its number, so a later
    // load can create it again. Its empty caption leaves out the N attribute.
    EXPECT_NE(text.find("<COL T=\"4\" IH=\"4\" IN=\"涨幅\" W=\"90\" A=\"2\" D=\"1\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<COL T=\"2\" IH=\"102\" II=\"202\" N=\"涨幅\""), std::string::npos) << text;

    CQuoteListConfig reread;
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetColumnsFutures(ColumnSetTAYun), futures);
    // The saved file has an empty COLUMNS section, which counts as no user list, so the system
    // list {2} still applies.
    EXPECT_EQ(items(reread.GetColumns(ColumnSetTAYun)), (std::vector<uint16_t>{2}));
}

TEST(QuoteListConfigTest, AColumnOfAnUnknownItemIsLeftOutAlone) {
    column_tree tree;
    CQuoteListConfig config;
    ASSERT_TRUE(config.Load());
    constexpr uint16_t unknown = 39999;  // a dynamic number never handed out
    ItemNoTypeInfo_t info;
    // The test needs a number the registry does not know; if 39999 were registered, the column
    // would be saved and the last check would fail.
    ASSERT_FALSE(GetItemNoTypeInfo(unknown, info));
    // The unknown item stands between known ones, so the result {2, 3, 103} shows that saving goes
    // on after the column it skips and keeps the order.
    config.SetColumns(ColumnSetQuoteList, {{2, 80, 1, ""}, {3, 80, 1, ""}, {unknown, 80, 1, ""}, {103, 80, 1, ""}});
    ASSERT_TRUE(config.Save(ColumnSetQuoteList));
    CQuoteListConfig reread;
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(items(reread.GetColumns(ColumnSetQuoteList)), (std::vector<uint16_t>{2, 3, 103}));
}

TEST(QuoteListConfigTest, EmptySetsAndRestoredDefaultsDeleteTheUserFile) {
    column_tree tree;
    // Fills all five user lists, while the system file defines just the first. After the restore
    // the first list must fall back to {202} and the other four must be empty.
    tree.write_user("PhaseStatList.xml", doc("QUOTELIST_V2", "<COLUMNS><COL I=\"1\"/></COLUMNS><COLUMNS_I><COL I=\"2\"/></COLUMNS_I>"
                                                             "<COLUMNS_CHF><COL I=\"3\"/></COLUMNS_CHF><COLUMNS_COMBO><COL I=\"4\"/></COLUMNS_COMBO>"
                                                             "<COLUMNS_TR><COL I=\"5\"/></COLUMNS_TR>"));
    CQuoteListConfig config;
    ASSERT_TRUE(config.Load());
    ASSERT_EQ(items(config.GetColumnsCombo(ColumnSetPhaseStat)), (std::vector<uint16_t>{4}));
    EXPECT_TRUE(config.RestoreDefaults(ColumnSetPhaseStat));
    EXPECT_FALSE(std::filesystem::exists(tree.user_path("PhaseStatList.xml")));
    for (int list = 0; list < ColumnListCount; ++list)
        EXPECT_EQ(items(config.GetList(ColumnSetPhaseStat, QuoteColumnListKind(list))), list == 0 ? std::vector<uint16_t>{202}
                                                                                                 : std::vector<uint16_t>{});

    // A set emptied by the setters deletes its file on save.
    tree.write_user("QuoteList.xml", doc("QUOTELIST_V1", "<COLUMNS><COL I=\"9\"/></COLUMNS>"));
    ASSERT_TRUE(config.Load());
    // The user file held just this one list, so clearing it leaves the whole set empty. Save then
    // removes the file and still reports success.
    config.SetColumns(ColumnSetQuoteList, {});
    EXPECT_TRUE(config.Save(ColumnSetQuoteList));
    EXPECT_FALSE(std::filesystem::exists(tree.user_path("QuoteList.xml")));

    // Type 2 changes the quote-list user set but has no file of its own.
    config.SetColumns(2, {{7, 80, 1, ""}});
    // Reading through ColumnSetQuoteList shows the change made through type 2, so both types reach
    // the same set. Save(2) nevertheless returns true without creating a file.
    EXPECT_EQ(items(config.GetColumns(ColumnSetQuoteList)), (std::vector<uint16_t>{7}));
    EXPECT_TRUE(config.Save(2));
    EXPECT_FALSE(std::filesystem::exists(tree.user_path("QuoteList.xml")));
}

TEST(QuoteListConfigTest, AFailedSaveReportsFalseAndKeepsTheOldFile) {
    column_tree tree;
    const std::string old = doc("QUOTELIST_V1", "<COLUMNS><COL I=\"9\"/></COLUMNS>");
    tree.write_user("QuoteList.xml", old);
    CQuoteListConfig config;
    ASSERT_TRUE(config.Load());
    config.SetColumns(ColumnSetQuoteList, {{7, 80, 1, ""}});
    // Blocking comes after the old file is written and loaded, so the failure can only arise in
    // Save. The file must then still equal the old text byte for byte.
    tree.block_user_write("QuoteList.xml");
    EXPECT_FALSE(config.Save(ColumnSetQuoteList));
    EXPECT_EQ(read_text(tree.user_path("QuoteList.xml")), old);
}
