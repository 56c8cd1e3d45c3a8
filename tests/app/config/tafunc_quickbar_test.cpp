/*
 * Checks two loaders against documents written into a config fixture: the function list of
 * TAFunc.xml and the button rows of TAQuickBar.xml. The function test reads categories, their
 * functions and the lookup by name, then loads a second document into the same object to see what
 * stays. The button tests merge a system file with a user file, where ids from 1000 up belong to
 * the user, and then add, save, reload and clear user buttons. A saved row is read through a new
 * object, so the values come from the file.
 */
#include "app/config/quickbar_config.h"
#include "app/config/tafunc_config.h"

#include "tests/app/config/config_fixture.h"

#include <gtest/gtest.h>

namespace {

// The QBar elements stand side by side without an enclosing root. Names go in unescaped, so they
// must hold no XML special characters.
std::string bars(const std::vector<std::pair<int, const char*>>& items) {
    std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    for (const auto& [cmd, name] : items)
        doc += "<QBar Cmd=\"" + std::to_string(cmd) + "\" Name=\"" + name + "\" Group=\"" + (cmd >= 1000 ? "5" : "0") + "\"/>";
    return doc;
}

// The accessor takes the item index first and the row second; both are plain ints, so swapping
// them would still compile.
std::vector<int32_t> row_cmds(const CQuickBarConfig& config, int row) {
    std::vector<int32_t> cmds;
    for (int i = 0; i < config.GetItemCount(row); ++i) cmds.push_back(config.GetItemCmd(i, row));
    return cmds;
}

}  // namespace

TEST(TAFuncConfigTest, CategoriesInCodePageByteOrder) {
    config_fixture tree;
    // 均线 (BE F9) < 所有函数 (CB F9) < 引用 (D2 FD) in code page 936, though not in file order.
    tree.write_sys("TAFunc.xml",
                   "<CONFIG_V1><Category N=\"引用\"><Func N=\"收盘价\" F=\"CLOSE\" P=\"2\"><Desc>当日收盘价</Desc></Func>"
                   "<Func N=\"开盘价\" F=\"OPEN\"/></Category><Category N=\"均线\"><Func N=\"均线\" F=\"MA\"/></Category>"
                   "<Category N=\"空\"/></CONFIG_V1>");
    CTAFuncConfig funcs;
    ASSERT_TRUE(funcs.Load());
    std::vector<std::string> names;
    ASSERT_TRUE(funcs.GetCategories(names));
    // The file holds three categories; the loader adds 所有函数, which collects the functions of all
    // of them.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0], "\xbe\xf9\xcf\xdf");          // 均线
    EXPECT_EQ(names[1], "\xbf\xd5");                  // 空
    EXPECT_EQ(names[2], "\xcb\xf9\xd3\xd0\xba\xaf\xca\xfd");  // 所有函数
    EXPECT_EQ(names[3], "\xd2\xfd\xd3\xc3");          // 引用
    std::vector<TAFuncEntry> list;
    ASSERT_TRUE(funcs.GetCategoryFuncs(names[2], list));
    // Two functions from 引用 and one from 均线; the empty category adds none.
    EXPECT_EQ(list.size(), 3u);
    // An empty category is found and empties the list left by the call before, whereas an unknown
    // name returns false.
    ASSERT_TRUE(funcs.GetCategoryFuncs(names[1], list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(funcs.GetCategoryFuncs("none", list));
    TAFuncEntry entry;
    ASSERT_TRUE(funcs.FindFunc("CLOSE", entry));
    EXPECT_EQ(entry.P, 2);
    EXPECT_EQ(entry.Desc, "\xb5\xb1\xc8\xd5\xca\xd5\xc5\xcc\xbc\xdb");
    // The entry names the category it was read from, not 所有函数, although it is listed under both.
    EXPECT_EQ(entry.Category, names[3]);
    EXPECT_FALSE(funcs.FindFunc("", entry));

    tree.write_sys("TAFunc.xml", "<CONFIG_V1/>");
    ASSERT_TRUE(funcs.Load());
    names.clear();
    EXPECT_FALSE(funcs.GetCategories(names));  // no "所有函数" either
    EXPECT_TRUE(funcs.FindFunc("MA", entry));   // the name index keeps earlier names
}

TEST(QuickBarConfigTest, RowsMergeSystemAndUserButtons) {
    struct Case {
        const char* what;
        std::string sys, user;  // empty: no file
        std::vector<int32_t> cmds;
    };
    // Once the user file brings buttons of its own, user ids in the system file are dropped: 1200
    // gives way to 1001. System ids in the user file, such as 9 and 3, are ignored. In the last
    // case "7x" is read as 7, while an id of 0, a missing Cmd and a missing Name each drop the
    // button.
    const Case cases[] = {
        {"system file alone keeps its user ids", bars({{1, "a"}, {1200, "u"}}), "", {1, 1200}},
        {"user file of system buttons only", bars({{1, "a"}, {2, "b"}}), bars({{9, "x"}}), {1, 2}},
        {"user buttons after the system ones", bars({{1, "a"}, {1200, "u"}}), bars({{1001, "用户"}, {3, "c"}}), {1, 1001}},
        {"invalid buttons are skipped", "<QBar Cmd=\"0\" Name=\"a\"/><QBar Name=\"b\"/><QBar Cmd=\"7x\" Name=\"c\"/><QBar Cmd=\"8\"/>",
         "", {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config_fixture tree;
        if (!c.sys.empty()) tree.write_sys("TAQuickBar.xml", c.sys);
        if (!c.user.empty()) tree.write_user("TAQuickBar.xml", c.user);
        CQuickBarConfig config;
        EXPECT_TRUE(config.LoadRow(0));
        EXPECT_EQ(row_cmds(config, 0), c.cmds);
    }
}

TEST(QuickBarConfigTest, UserButtonsTakeTheNextIdsAndSurviveASave) {
    config_fixture tree;
    std::vector<std::pair<int, const char*>> system;
    // The row list keeps bare pointers into these strings, so the array has to outlive it.
    static const std::string names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                                        "k", "l", "m", "n", "o", "p", "q", "r", "s", "t"};
    for (int i = 0; i < 20; ++i) system.push_back({i + 1, names[i].c_str()});
    tree.write_sys("TAQuickBar.xml", bars(system));
    CQuickBarConfig config;
    ASSERT_TRUE(config.LoadRow(0));
    // The literal is split because a hex escape takes every hex digit after it, and the 1 would
    // become part of the last byte.
    config.AddUserItem("\xd6\xb8\xb1\xea" "1", 0);  // "指标1"
    config.AddUserItem("MACD", 0);
    config.AddUserItem("a", 0);  // a caption of the row: nothing added
    ASSERT_EQ(config.GetItemCount(0), 22);
    // User buttons follow the 20 system ones, so index 20 is the first of them. It gets 1000 as no
    // user id is taken yet, and the next gets 1001.
    EXPECT_EQ(config.GetItemCmd(20, 0), 1000);
    EXPECT_EQ(config.GetItemCmd(21, 0), 1001);
    EXPECT_EQ(config.GetItemGroup(21, 0), 5);
    ASSERT_TRUE(config.SaveRow(0));

    CQuickBarConfig reloaded;
    ASSERT_TRUE(reloaded.LoadRow(0));
    EXPECT_EQ(reloaded.FindItemName(1000, 0), "\xd6\xb8\xb1\xea" "1");
    reloaded.AddUserItem("KDJ", 0);
    // The next id goes on from the reloaded buttons: 1001 was the highest, so this one gets 1002.
    EXPECT_EQ(reloaded.FindItemCmd("KDJ", 0), 1002);
    reloaded.ClearUserItems(0);
    EXPECT_EQ(reloaded.GetItemCount(0), 20);

    EXPECT_FALSE(reloaded.SaveRow(2));  // no user file
    // Row 4 is refused: saving fails and reading an item gives 0. An index past the end of a valid
    // row gives an empty name in the same way.
    EXPECT_FALSE(reloaded.SaveRow(4));
    EXPECT_EQ(reloaded.GetItemCmd(0, 4), 0);
    EXPECT_EQ(reloaded.GetItemName(99, 0), "");
    tree.block_user_write("TAQuickBar.xml");
    EXPECT_FALSE(reloaded.SaveRow(0));
}
