/*
 * Checks how CHotKeyConfig merges a user HotKey.xml over the system one, and what it writes back.
 * The tests put XML documents into a config_fixture tree, call Load, and compare the whole key
 * list, so order counts as well as content. Save writes the merged list to the user file, and the
 * next Load merges that file over the system keys again. Several tests therefore run Load, Save
 * and Load in turn to show that the list stays stable.
 */
#include "app/config/hotkey_config.h"

#include "base/common/xstr.h"
#include "tests/app/config/config_fixture.h"

#include <gtest/gtest.h>

namespace {

// The defaults for svc and symbol give a key without a symbol, so command keys can leave both out.
HotKeyItem key(uint8_t ch, bool alt, bool ctrl, bool shift, int32_t page, int32_t cmd, uint8_t svc = 0, std::string symbol = "") {
    return HotKeyItem{ch, alt, ctrl, shift, page, cmd, svc, std::move(symbol)};
}

}  // namespace

TEST(HotKeyConfigTest, UserKeysTakeTheSystemPlacesOrFollowThem) {
    config_fixture tree;
    tree.write_all();
    CHotKeyConfig config;
    EXPECT_TRUE(config.Load());
    // A replaced key keeps the system key's position, and a user key without a match goes to the
    // end.
    const std::vector<HotKeyItem> expected = {
        key(88, true, false, false, 0, 1129),
        key(120, false, true, false, 0, 1123),          // the user's key, in the system's place
        key(114, false, true, false, 5, 0, 1, "600000"),  // a page key merged on page and symbol
        key(113, false, false, false, 6, 0),
        key(65, false, true, true, 0, 2000),  // appended
        key(0, false, false, false, 0, 2001),  // "A" is not a number
    };
    EXPECT_EQ(config.GetHotKeys(), expected);
    const std::vector<WizardCommandItem> wizard = {{1001, "60", XStr::UTF82GBK("分时图")},
                                                   {1002, "61", XStr::UTF82GBK("上证A股")},
                                                   {3000, "99", XStr::UTF82GBK("自选股")}};
    EXPECT_EQ(config.GetWizardCommands(), wizard);

    HotKeyItem found;
    ASSERT_TRUE(config.FindHotKey(1129, found));
    EXPECT_EQ(found, expected[0]);
    // The marker value 7 shows that a failed lookup leaves the caller's item untouched.
    found = key(1, false, false, false, 0, 7);
    EXPECT_FALSE(config.FindHotKey(4242, found));
    EXPECT_EQ(found.CmdId, 7);
}

TEST(HotKeyConfigTest, PageKeysDoNotGrowTheFileFromLoadToLoad) {
    config_fixture tree;
    tree.write_all();
    CHotKeyConfig config;
    config.Load();
    const std::vector<HotKeyItem> first = config.GetHotKeys();
    // If a saved page key failed to match its system entry, each round would append it again and
    // the list would grow.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(config.Save());  // what the shortcut page's OK does
        config.Load();
        EXPECT_EQ(config.GetHotKeys(), first) << round;
    }
}

TEST(HotKeyConfigTest, MergeRules) {
    struct Case {
        const char* what;
        std::vector<HotKeyItem> held;
        HotKeyItem added;
        std::vector<HotKeyItem> result;
    };
    const HotKeyItem cmd = key(1, false, false, false, 0, 10);
    const HotKeyItem page = key(2, false, false, false, 5, 0, 1, "600000");
    // SetHotKey replaces on a match and appends otherwise. Command 10 on page 0 is replaced, but
    // command 10 on page 4 is added. Page keys all have CmdId 0 here, so the service number and
    // symbol must also match.
    const Case cases[] = {
        {"same command", {cmd}, key(3, true, false, false, 0, 10), {key(3, true, false, false, 0, 10)}},
        {"same command, other page", {cmd}, key(3, false, false, false, 4, 10), {cmd, key(3, false, false, false, 4, 10)}},
        {"same page and symbol", {page}, key(9, false, false, false, 5, 0, 1, "600000"), {key(9, false, false, false, 5, 0, 1, "600000")}},
        {"same page, other market", {page}, key(9, false, false, false, 5, 0, 2, "600000"),
         {page, key(9, false, false, false, 5, 0, 2, "600000")}},
        {"same page, other symbol", {page}, key(9, false, false, false, 5, 0, 1, "600001"),
         {page, key(9, false, false, false, 5, 0, 1, "600001")}},
        {"same page, no symbol", {page}, key(9, false, false, false, 5, 0), {page, key(9, false, false, false, 5, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHotKeyConfig config;
        for (const HotKeyItem& k : c.held) config.SetHotKey(k);
        config.SetHotKey(c.added);
        EXPECT_EQ(config.GetHotKeys(), c.result);
    }
}

TEST(HotKeyConfigTest, RestoreDefaultsLeavesTheSystemKeysAndAnEmptyUserList) {
    config_fixture tree;
    tree.write_all();
    CHotKeyConfig system_only;
    // An empty user document makes this load the baseline of system keys alone.
    tree.write_user("HotKey.xml", "");
    system_only.Load();

    CHotKeyConfig config;
    // The user keys have to be back on disk before the load, or there would be nothing to clear.
    tree.write_user("HotKey.xml", fixture_docs::hotkey_user());
    config.Load();
    config.SetHotKeys({});
    ASSERT_TRUE(config.Save());
    config.Load();
    EXPECT_EQ(config.GetHotKeys(), system_only.GetHotKeys());
    const std::string file = read_file(tree.user_path("HotKey.xml"));
    EXPECT_NE(file.find("<Config>\n\t<HotKey/>\n</Config>"), std::string::npos) << file;
}

TEST(HotKeyConfigTest, SavedKeysReadBackAndCarryASymbolOnlyWhenTheyHaveOne) {
    config_fixture tree;
    CHotKeyConfig config;
    const std::vector<HotKeyItem> keys = {key(255, true, true, true, 0, 1129), key(112, false, true, false, 5, 0, 47, XStr::UTF82GBK("沪深300"))};
    config.SetHotKeys(keys);
    ASSERT_TRUE(config.Save());
    const std::string file = read_file(tree.user_path("HotKey.xml"));
    // The tag closes right after CmdId, which shows that SymbolId and SvcId are left out for a key
    // without a symbol.
    EXPECT_NE(file.find(R"(<Item Char="255" Alt="true" Ctrl="true" Shift="true" PageId="0" CmdId="1129"/>)"), std::string::npos) << file;
    EXPECT_NE(file.find(R"(<Item Char="112" Alt="false" Ctrl="true" Shift="false" PageId="5" CmdId="0" SymbolId="沪深300" SvcId="47"/>)"),
              std::string::npos);
    EXPECT_EQ(file.find("KeyWizzard"), std::string::npos);
    CHotKeyConfig back;
    back.Load();
    EXPECT_EQ(back.GetHotKeys(), keys);
}

TEST(HotKeyConfigTest, NumbersOutOfRangeAndBrokenFiles) {
    config_fixture tree;
    // Values that don't fit become 0, not a truncated number: SvcId 300 cut to 8 bits would be 44.
    // Alt "yes" reads as false, and elements not named Item are skipped.
    tree.write_sys("HotKey.xml", R"(<Config><HotKey>
        <Item Char="256" Alt="yes" PageId="99999999999" CmdId="5" SvcId="300" SymbolId="X"/>
        <Other Char="1" CmdId="6"/>
    </HotKey><KeyWizzard><Item HKCmd="z"/><Entry HKCmd="1"/></KeyWizzard></Config>)");
    // An unusable user file leaves the system keys standing. The root name is case-sensitive, so
    // CONFIG does not pass for Config.
    for (const std::string& user : {fixture_docs::truncated(fixture_docs::hotkey_user()),
                                    fixture_docs::with_root(fixture_docs::hotkey_user(), "CONFIG"), std::string()}) {
        tree.write_user("HotKey.xml", user);
        CHotKeyConfig config;
        config.Load();
        EXPECT_EQ(config.GetHotKeys(), (std::vector<HotKeyItem>{key(0, false, false, false, 0, 5, 0, "X")}));
        EXPECT_EQ(config.GetWizardCommands(), (std::vector<WizardCommandItem>{{0, "", ""}}));
    }
}
