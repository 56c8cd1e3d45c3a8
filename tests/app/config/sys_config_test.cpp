/*
 * Checks CSysConfig, which fills its public fields from SysConfig.xml, and one use of its product
 * kind by CConfig. Fields have one set of initial values, kept when the file can't be used, and
 * another set of defaults, applied when the file is read but an element is absent. The tests
 * therefore compare fields both after failed loads and after loads of sparse or full files. The
 * information bar test reads no file and sets the fields directly.
 */
#include "app/config/config.h"
#include "app/config/sys_config.h"

#include "tests/app/config/config_fixture.h"

#include <gtest/gtest.h>


namespace {

std::string sys_doc(const std::string& body) { return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG_V1>" + body + "</CONFIG_V1>"; }

}  // namespace

TEST(SysConfigTest, MissingFileKeepsInitialValuesAndAnEmptyRootGivesTheFileDefaults) {
    struct Case {
        const char* what;
        const char* file;  // null: no file
        bool loaded;
        int32_t mx;
        bool show;
    };
    // MX is 31 and the caption is shown in a fresh object, but a readable file without a Caption
    // element gives 0 and false. The malformed row has MX="3" before the text breaks off, and 31
    // remains, so a failed load leaves no partial values.
    const Case cases[] = {
        {"no file", nullptr, false, 31, true},
        {"empty root", "", true, 0, false},
        {"wrong root", "<CONFIG_V2/>", false, 31, true},
        {"malformed", "<CONFIG_V1><Caption MX=\"3\"", false, 31, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config_fixture tree;
        // A text that begins with "<CONFIG" is written as it stands, so a row can supply a wrong
        // root or broken XML. Anything else, including the empty string, is put inside a valid
        // root; a null pointer writes no file.
        if (c.file) tree.write_sys("SysConfig.xml", std::string(c.file).rfind("<CONFIG", 0) == 0 ? c.file : sys_doc(c.file));
        CSysConfig sys;
        EXPECT_EQ(sys.Load(), c.loaded);
        EXPECT_EQ(sys.CaptionMX, c.mx);
        EXPECT_EQ(sys.ShowCaption, c.show);
        // Both margins are -1 in all four rows, as their initial value and their file default are
        // the same.
        EXPECT_EQ(sys.CaptionLeftMargin, -1);
        EXPECT_EQ(sys.CaptionBottomMargin, -1);
        EXPECT_TRUE(sys.DefaultShSzL1);
        EXPECT_EQ(sys.Product, 0);
        EXPECT_EQ(sys.InfoControlBarMode, 0);
        EXPECT_TRUE(sys.MainCtrlBar.empty() && sys.MainToolBar.empty() && sys.ColorSchemes.empty());
    }
}

TEST(SysConfigTest, ValuesAndItemsAreRead) {
    config_fixture tree;
    tree.write_sys("SysConfig.xml",
                   sys_doc("<Company name=\"行情软件公司\" sname=\"行情\" phone=\"400-1\"/><Partner name=\"合作方\"/>"
                           "<AdviseTip txt=\"投资有风险\"/><Market defaultShSzL1=\"0\"/>"
                           "<Caption MX=\"28\" menuLM=\"4\" toolbarLM=\"x\" capLM=\"6\" capBM=\"7\" show=\"2\"/>"
                           "<Release SlowDownEvent=\"1\" Product=\"3\"/><InfoControlBar Mode=\"2\"/>"
                           "<MainCtrlBar><Item id=\"4401\" name=\"报价\" tip=\"报价列表\" img1=\"a.png\" img2=\"b.png\"/>"
                           "<Sep/><Item id=\"4402\" name=\"分时\"/></MainCtrlBar>"
                           "<MainToolBar><Item name=\"分隔\"/><Item id=\"1014\" name=\"选项\" img=\"opt.png\"/></MainToolBar>"
                           "<MainQuickBar><Item id=\"1101\" name=\"公式\" tip=\"公式管理\"/></MainQuickBar>"
                           "<ColorScheme><Item id=\"007\" name=\"黑色\"/></ColorScheme>"));
    CSysConfig sys;
    ASSERT_TRUE(sys.Load());
    EXPECT_EQ(sys.CompanyName, "\xd0\xd0\xc7\xe9\xc8\xed\xbc\xfe\xb9\xab\xcb\xbe");  // code page 936
    EXPECT_EQ(sys.PartnerName, "\xba\xcf\xd7\xf7\xb7\xbd");
    EXPECT_FALSE(sys.DefaultShSzL1);
    EXPECT_EQ(sys.CaptionMX, 28);
    EXPECT_EQ(sys.MenuLeftMargin, 4);
    EXPECT_EQ(sys.ToolBarLeftMargin, 0);  // not a number: the default
    EXPECT_EQ(sys.CaptionLeftMargin, 6);
    // The file says show="2", so a number other than 1 also counts as true.
    EXPECT_TRUE(sys.ShowCaption);
    EXPECT_TRUE(sys.SlowDownEvent);
    ASSERT_EQ(sys.MainCtrlBar.size(), 2u);  // the non-"Item" child is skipped
    EXPECT_EQ(sys.MainCtrlBar[0].img2, "b.png");
    EXPECT_EQ(sys.MainCtrlBar[1].id, 4402);
    ASSERT_EQ(sys.MainToolBar.size(), 2u);
    EXPECT_EQ(sys.MainToolBar[0].id, 0);  // a separator
    EXPECT_EQ(sys.MainQuickBar.at(0).tip, "\xb9\xab\xca\xbd\xb9\xdc\xc0\xed");
    ASSERT_EQ(sys.ColorSchemes.size(), 1u);
    EXPECT_EQ(sys.ColorSchemes[0].id, "007");  // text, not a number

    SysBarItem item;
    // The lookup covers more than one bar: 1014 is in the tool bar and 4402 in the control bar.
    // The img attribute of a tool bar item is read into img1.
    ASSERT_TRUE(sys.FindBarItem(1014, item));
    EXPECT_EQ(item.img1, "opt.png");
    ASSERT_TRUE(sys.FindBarItem(4402, item));
    EXPECT_EQ(item.name, "\xb7\xd6\xca\xb1");
    EXPECT_FALSE(sys.FindBarItem(9999, item));
}

TEST(SysConfigTest, InformationBarModeFollowsTheProductKind) {
    struct Case {
        int32_t product, mode;
        bool mainFrame;
        int32_t expected;
    };
    // A mode other than 0 is returned as it is: product 3 with mode 2 gives 2. With mode 0 the
    // product decides: kind 3 gives 1 in the main frame, while kind 0 gives 3 there and 2
    // elsewhere.
    const Case cases[] = {
        {3, 0, true, 1}, {3, 2, true, 2}, {0, 0, true, 3}, {0, 0, false, 2}, {1, 0, true, 3}, {2, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.product << "/" << c.mode);
        CSysConfig sys;
        sys.Product = c.product;
        sys.InfoControlBarMode = c.mode;
        EXPECT_EQ(sys.InfoBarMode(c.mainFrame), c.expected);
    }
}

TEST(SysConfigTest, TheLoginRecordTakesItsDefaultMarketsFromTheLoadedProductKind) {
    config_fixture tree;
    std::string key;
    // The key is the sixteen bytes 0 to 15. It belongs with the user.bin text below; changing one
    // without the other breaks the user name check.
    for (int i = 0; i < 16; ++i) key.push_back(static_cast<char>(i));
    tree.write_sys("Cipher.key", key);
    tree.write_sys("user.bin", "B0b4vgcEHHV9EKR7Qrw7gg==");  // saved before the market list existed
    tree.write_sys("SysConfig.xml", sys_doc("<Release Product=\"3\"/>"));
    CConfig config;
    // The product kind has to be known before the login record fills in its markets. Here kind 3
    // yields the single market 16.
    config.Load();
    EXPECT_EQ(config.GetUserInfo().GetUserName(), "ab");
    EXPECT_EQ(config.GetUserInfo().GetMarkets(), std::vector<uint8_t>{16});
}
