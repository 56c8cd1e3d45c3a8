/*
 * Checks the option records CTAConfig and CTradeConfig through files in a fixture tree. CTAConfig
 * reads the system TA.xml and then the user's, so a later value replaces an earlier one option by
 * option; CTradeConfig holds one program path from the user's Trade.xml. Both are also saved and
 * read back by a fresh object, which shows that text survives the change between UTF-8 in the file
 * and code page 936 in memory.
 */
#include "app/config/ta_config.h"
#include "app/config/trade_config.h"

#include "tests/app/config/config_fixture.h"

#include <gtest/gtest.h>

namespace {

std::string ta_doc(const std::string& body) { return "<?xml version=\"1.0\" encoding=\"utf-8\"?><CONFIG>" + body + "</CONFIG>"; }

// The literal is split because a hex escape takes in as many hex digits as follow, and "A" is one;
// joined, it would become part of the last escape.
const std::string kLongDefault = "\xc0\xa7\xc1\xfa\xb5\xc3\xcb\xae" "A";  // "困龙得水A"

}  // namespace

TEST(TAConfigTest, UserFileOverridesOptionByOption) {
    struct Case {
        const char* what;
        const char* sys;   // null: no file
        const char* user;  // null: no file
        int32_t showGap, showKNum, exdata, ding;
        std::string longStudy;
    };
    // An absent element keeps the initial value, while a bare element or a text that is no number
    // gives the file default. So ExdataNum stays 120 when it is not mentioned but becomes 0 for an
    // empty element, and ShowGap likewise goes from 3 to 0. Ding is 1 in both cases.
    const Case cases[] = {
        {"no files", nullptr, nullptr, 3, 0, 120, 1, kLongDefault},
        {"user sets one option", "<ShowGap NUM=\"4\"/><ExdataNum NUM=\"300\"/>", "<ShowKNum NUM=\"200\"/>", 4, 200, 300, 1,
         kLongDefault},
        {"bare elements take the file defaults", nullptr, "<ShowGap/><ExdataNum/><Ding/><LongDefaultStudy/>", 0, 0, 0, 1,
         kLongDefault},
        {"letters take the file default", "<ShowGap NUM=\"abc\"/><Ding ON=\"abc\"/>", nullptr, 0, 0, 120, 1, kLongDefault},
        {"the later element wins", "<ShowGap NUM=\"1\"/><ShowGap NUM=\"5\"/>", nullptr, 5, 0, 120, 1, kLongDefault},
        {"a malformed user file is ignored whole", "<ShowGap NUM=\"2\"/>", "<ShowKNum NUM=\"9\"", 2, 0, 120, 1,
         kLongDefault},
        {"Chinese study name", nullptr, "<LongDefaultStudy Name=\"蛟龙出海\"/><Ding ON=\"0\"/>", 3, 0, 120, 0,
         "\xf2\xd4\xc1\xfa\xb3\xf6\xba\xa3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config_fixture tree;
        if (c.sys) tree.write_sys("TA.xml", ta_doc(c.sys));
        // A user text that does not end in '>' is the broken one and is written without a root, so
        // that the parser rejects the file.
        if (c.user) tree.write_user("TA.xml", std::string(c.user).back() == '>' ? ta_doc(c.user) : c.user);
        CTAConfig ta;
        ta.Load();
        EXPECT_EQ(ta.ShowGap, c.showGap);
        EXPECT_EQ(ta.ShowKNum, c.showKNum);
        EXPECT_EQ(ta.ExdataNum, c.exdata);
        EXPECT_EQ(ta.Ding, c.ding);
        EXPECT_EQ(ta.Alert, 1);
        EXPECT_EQ(ta.LongDefaultStudy, c.longStudy);
    }
}

TEST(TAConfigTest, SavedOptionsReadBackAndAFailedSaveKeepsTheFile) {
    config_fixture tree;
    CTAConfig ta;
    ta.ShowGap = 5;
    ta.ShowKNum = -1;
    ta.LhzbTj1 = 1;
    ta.LongDefaultStudy = "\xc5\xcc\xc1\xfa\xd4\xd9\xc6\xf0";  // "盘龙再起"
    ASSERT_TRUE(ta.Save());
    CTAConfig loaded;
    loaded.Load();
    EXPECT_EQ(loaded.ShowGap, 5);
    EXPECT_EQ(loaded.ShowKNum, -1);
    EXPECT_EQ(loaded.LhzbTj1, 1);
    EXPECT_EQ(loaded.LongDefaultStudy, ta.LongDefaultStudy);

    // Blocking after the first save leaves a file with ShowGap 5 in place. The value 1 exists in
    // memory alone, and a new object must still read 5.
    tree.block_user_write("TA.xml");
    ta.ShowGap = 1;
    EXPECT_FALSE(ta.Save());
    CTAConfig again;
    again.Load();
    EXPECT_EQ(again.ShowGap, 5);
}

TEST(TradeConfigTest, ProgramPath) {
    struct Case {
        const char* what;
        const char* file;
        bool read;
        std::string program;
    };
    const Case cases[] = {
        {"no file", nullptr, false, ""},
        {"the second element wins", "<Setting><Trade F=\"/opt/a\"/><Trade F=\"/opt/交易\"/></Setting>", true,
         "/opt/\xbd\xbb\xd2\xd7"},
        {"another root", "<Settings><Trade F=\"/opt/a\"/></Settings>", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config_fixture tree;
        if (c.file) tree.write_user("Trade.xml", c.file);
        CTradeConfig trade;
        EXPECT_EQ(trade.ReadFile(tree.user_path("Trade.xml")), c.read);
        // The string starts out filled, so an empty result shows that GetProgram overwrites its
        // argument even when nothing was read.
        std::string program = "x";
        trade.GetProgram(program);
        EXPECT_EQ(program, c.program);
        if (!c.read) continue;
        // The appended character makes the saved path differ from the one already in the file, so
        // the second object can only match if Save really wrote it.
        trade.Program += "2";
        ASSERT_TRUE(trade.Save());
        CTradeConfig loaded;
        loaded.Load();
        EXPECT_EQ(loaded.Program, c.program + "2");
    }
}
