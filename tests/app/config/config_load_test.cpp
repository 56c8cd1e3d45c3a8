/*
 * Loads a whole CConfig from a temporary installation and checks the records it fills, from an
 * empty tree through the full one to trees with single files spoilt, removed or blocked. Tests
 * with a case table build a fresh tree for each case, change it through a function stored in the
 * case and then look at the outcome. The colour scheme and the signal catalogue are singletons
 * outside CConfig, so their state outlives a config object and has to be reset between tests.
 */
#include "app/config/color_scheme.h"
#include "app/config/config.h"

#include "base/common/xstr.h"
#include "tests/app/config/config_fixture.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

ColorScheme& scheme() { return boost::serialization::singleton<ColorScheme>::get_mutable_instance(); }

// The colour scheme is the program's one instance: each test starts it afresh.
class ConfigLoadTest : public ::testing::Test {
protected:
    // Reset before and after each test: whatever ran earlier cannot leak in, and later tests in
    // the same process do not see this one's colours.
    void SetUp() override { scheme() = ColorScheme(); }
    void TearDown() override { scheme() = ColorScheme(); }
};

// Reads the first cell of the first row, which is where the fixture puts the telling caption. A
// tree that was not loaded, or lacks that path, gives an empty string instead of an exception.
std::string caption_of(const boost::property_tree::ptree& tree) {
    return tree.empty() ? std::string() : tree.get<std::string>("ROW.CELL.<xmlattr>.T", "");
}

// The order is a contract with the caption lists below, which are compared by index: 0 to 2 are
// the quote layouts, 3 to 5 the extended ones, 6 to 8 the TAYun ones. The pointers lead into the
// config object, so they must not outlive it.
std::vector<boost::property_tree::ptree*> trees(CConfig& c) {
    return {&c.GetQuoteInfo(),   &c.GetQuoteInfoIndex(),   &c.GetQuoteInfoFutures(), &c.GetQuoteInfoEx(),
            &c.GetQuoteInfoExIndex(), &c.GetQuoteInfoExFutures(), &c.GetTAYunInfo(), &c.GetTAYunInfoIndex(),
            &c.GetTAYunInfoFutures()};
}

}  // namespace

TEST_F(ConfigLoadTest, AnEmptyInstallationLoadsWithEverythingEmptyAndBuiltInColours) {
    config_fixture tree;
    CConfig config;
    // Missing files are no failure: Load returns true and each record stays at its defaults.
    EXPECT_TRUE(config.Load());
    for (auto* t : trees(config)) EXPECT_TRUE(t->empty());
    // '*' is the answer for a character the table does not hold, here because there is no table.
    EXPECT_EQ(config.GetPinyinTable().GetInitial(0xB0A1), '*');
    EXPECT_EQ(config.GetItemNoConfig().FindItem(103), nullptr);
    EXPECT_EQ(config.GetNetConfig().GetServerCount(), 0);
    EXPECT_TRUE(config.GetHotKeyConfig().GetHotKeys().empty());
    EXPECT_EQ(config.GetInterfaceConfig().ColorScheme, "Black");
    EXPECT_EQ(config.GetMinConfig().PriceFillMode, 1);
    EXPECT_EQ(config.GetPrivateConfig().ShowConsole, 0);
    EXPECT_TRUE(config.GetDBMatrixConfig().StrokeItems.empty());
    EXPECT_EQ(scheme().GetName(), "Black");
    for (unsigned s = 0; s < kColorSlotCount; ++s) EXPECT_EQ(scheme().GetColor(s), kColorSlots[s].color) << s;
}

TEST_F(ConfigLoadTest, TheFullTreeFillsEveryRecordAndTheUsersSchemeWins) {
    config_fixture tree;
    tree.write_all();
    CConfig config;
    EXPECT_TRUE(config.Load());
    // These captions are compared as UTF-8, since the layout trees keep the text of the file,
    // unlike the records that convert theirs to code page 936.
    const char* captions[] = {"现价", "指数", "结算", "扩展", "扩展指数", "扩展期货", "主力", "指数", "期货"};
    const auto all = trees(config);
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(caption_of(*all[i]), captions[i]) << i;
    EXPECT_EQ(config.GetPinyinTable().GetInitial(0xD0D0), 'x');  // 行
    EXPECT_NE(config.GetItemNoConfig().FindItem(103), nullptr);
    // Four of the six servers in the document lack a name, an address or a usable port and are
    // dropped.
    EXPECT_EQ(config.GetNetConfig().GetServerCount(), 2);
    EXPECT_EQ(config.GetNetConfig().GetProxyType(), 3);
    // Four system keys and four user keys, less the two targets that appear in both files.
    EXPECT_EQ(config.GetHotKeyConfig().GetHotKeys().size(), 6u);
    EXPECT_TRUE(config.GetInterfaceConfig().AutoLogin);
    EXPECT_EQ(config.GetMinConfig().ColorVolume, 1);
    EXPECT_EQ(config.GetPrivateConfig().ShowConsole, 1);
    EXPECT_EQ(config.GetDBMatrixConfig().FractalItems.size(), 3u);
    // The interface record names "White" in the user file: that scheme is made current last.
    EXPECT_EQ(scheme().GetName(), "White");
    EXPECT_EQ(scheme().GetColor(1), RGB(0xF0, 0xF0, 0xF0));
    // The network record fills its placeholder from the login record the singleton holds.
    config.GetUserInfo().SetUserName("abc");
    // The name was set after the load, so the placeholder is filled when the address is asked for,
    // not when the file is read. Both places receive the encoded name.
    EXPECT_EQ(config.GetNetConfig().GetVideoUrl(), "http://127.0.0.1:8080/video?u=YWJj&again=YWJj");
}

TEST_F(ConfigLoadTest, LayoutTrees) {
    struct Case {
        const char* what;
        // Runs after write_all(), so each case differs from the full tree in a single file, and
        // the other files' captions prove that the damage does not spread.
        std::function<void(const config_fixture&)> spoil;
        std::vector<std::string> captions;
        bool tayun_loaded;
    };
    const std::string tayun = fixture_docs::tayun_info();
    const Case cases[] = {
        {"QuoteInfo.xml missing", [](const config_fixture& t) { std::filesystem::remove(t.sys_path("QuoteInfo.xml")); },
         {"", "指数", "结算", "扩展", "扩展指数", "扩展期货", "主力", "指数", "期货"}, true},
        {"an older version tag",
         [](const config_fixture& t) { t.write_sys("QuoteInfoEx_I.xml", fixture_docs::with_root(fixture_docs::quote_info("x"), "QUOTEINFO_V0")); },
         {"现价", "指数", "结算", "扩展", "", "扩展期货", "主力", "指数", "期货"}, true},
        {"truncated",
         [](const config_fixture& t) { t.write_sys("QuoteInfo_CHF.xml", fixture_docs::truncated(fixture_docs::quote_info("x"))); },
         {"现价", "指数", "", "扩展", "扩展指数", "扩展期货", "主力", "指数", "期货"}, true},
        {"no TAYUNINFO_CHF",
         [&tayun](const config_fixture& t) {
             // A copy is cut, because the document captured by reference is shared with the other
             // cases.
             std::string doc = tayun;
             // The second argument of erase is a length, hence the difference of the two
             // positions: it removes the text from this section's tab up to the closing root tag.
             doc.erase(doc.find("\t<TAYUNINFO_CHF>"), doc.find("</CONFIG_V1>") - doc.find("\t<TAYUNINFO_CHF>"));
             t.write_sys("TAYunInfo.xml", doc);
         },
         {"现价", "指数", "结算", "扩展", "扩展指数", "扩展期货", "主力", "指数", ""}, false},
        {"no TAYUNINFO_I: the load ends there",
         [&tayun](const config_fixture& t) {
             std::string doc = tayun;
             // Only the middle section goes. The futures section is still in the file, yet its
             // tree is expected empty because reading stops at the first section it misses.
             doc.erase(doc.find("\t<TAYUNINFO_I>"), doc.find("\t<TAYUNINFO_CHF>") - doc.find("\t<TAYUNINFO_I>"));
             t.write_sys("TAYunInfo.xml", doc);
         },
         {"现价", "指数", "结算", "扩展", "扩展指数", "扩展期货", "主力", "", ""}, false},
        {"TAYunInfo.xml without CONFIG_V1",
         [&tayun](const config_fixture& t) { t.write_sys("TAYunInfo.xml", fixture_docs::with_root(tayun, "CONFIG_V2")); },
         {"现价", "指数", "结算", "扩展", "扩展指数", "扩展期货", "", "", ""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config_fixture tree;
        tree.write_all();
        c.spoil(tree);
        CConfig config;
        config.Load();
        const auto all = trees(config);
        for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(caption_of(*all[i]), c.captions[i]) << i;
        // The layout file is loaded a second time by itself, to see the result of this one step;
        // the trees have been compared before, so this call cannot disturb them.
        EXPECT_EQ(config.LoadTAYunInfo(), c.tayun_loaded);
    }
}

TEST_F(ConfigLoadTest, AFailedWriteReturnsFalseAndKeepsTheOldFile) {
    struct Case {
        const char* file;
        std::function<bool(CConfig&)> save;
    };
    const Case cases[] = {
        {"Interface.xml", [](CConfig& c) { return c.GetInterfaceConfig().Save(); }},
        {"HotKey.xml", [](CConfig& c) { return c.GetHotKeyConfig().Save(); }},
        {"MinConfig.xml", [](CConfig& c) { return c.GetMinConfig().Save(); }},
        {"NetSetting.xml", [](CConfig& c) { return c.GetNetConfig().Save(); }},
        {"ColorScheme.White.xml", [](CConfig&) { return scheme().Save("White"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        config_fixture tree;
        tree.write_all();
        // Well-formed, so that the load keeps it where it is (a damaged file would go aside).
        const std::string old_contents = "<?xml version=\"1.0\"?>\n<OLD/>\n";
        // Replaces the user copy from write_all() with contents no save would produce, so both an
        // untouched file and a rewritten one can be told apart below.
        tree.write_user(c.file, old_contents);
        CConfig config;
        config.Load();
        // The block comes after the load, so only the save meets it.
        tree.block_user_write(c.file);
        EXPECT_FALSE(c.save(config));
        EXPECT_EQ(read_file(tree.user_path(c.file)), old_contents);
        // With the folder gone the same save must succeed, which shows that the block alone made
        // it fail and that the failed try left the record fit for another.
        std::filesystem::remove(tree.user_path(c.file) + ".tmp");
        EXPECT_TRUE(c.save(config));
        EXPECT_NE(read_file(tree.user_path(c.file)), old_contents);
    }
}

// The column sets, thumbnails, marks and the signal catalogue load with the rest.
TEST_F(ConfigLoadTest, TheColumnSetsMarksThumbnailsAndSignalsLoadWithTheRest) {
    config_fixture tree;
    tree.write_sys("QuoteList.xml", "<QUOTELIST_V1><COLUMNS><COL I=\"2\"/></COLUMNS></QUOTELIST_V1>");
    tree.write_sys("TAYunList.xml", "<QUOTELIST_V2/>");
    tree.write_sys("PhaseStatList.xml", "<QUOTELIST_V2/>");
    // The system list has column 2 and the user's has column 3. One column with number 3 is
    // expected, so the user's list replaces the system's and is not appended to it.
    tree.write_user("QuoteList.xml", "<QUOTELIST_V1><COLUMNS><COL I=\"3\"/></COLUMNS></QUOTELIST_V1>");
    tree.write_sys("StudyThumb.xml", "<CONFIG><Item id=\"MACD\" img=\"macd.png\"/></CONFIG>");
    tree.write_user("SymbolMark.xml", "<CONFIG><SymbolMark><Item Mark=\"A\" SvcId=\"1\" SymbolId=\"600000\"/></SymbolMark><LastMark/></CONFIG>");
    tree.write_sys("SigNo.xml", "<SIGNO_V1><ITEMS><ITEM SIGID=\"7\" SIGNAL=\"1\" S=\"s\" N=\"n\"/></ITEMS><HIS_TYPE/><SECTIONS/><SYMBOLS/></SIGNO_V1>");
    CConfig config;
    EXPECT_TRUE(config.Load());
    ASSERT_EQ(config.GetQuoteListConfig().GetColumns(ColumnSetQuoteList).size(), 1u);
    EXPECT_EQ(config.GetQuoteListConfig().GetColumns(ColumnSetQuoteList)[0].ItemNo, 3);
    EXPECT_EQ(config.GetStudyThumbConfig().GetImage("MACD"), "macd.png");
    SymbolMarkItem mark;
    EXPECT_TRUE(config.GetSymbolMarkConfig().FindMark(symbol_info{1, "600000"}, mark));
    // The signal catalogue is read from its singleton, which the load of this config has filled;
    // the key is made of SIGID 7 and SIGNAL 1.
    EXPECT_TRUE(boost::serialization::singleton<CSigNoConfig>::get_const_instance().IsSignalWatched(SigNoKey(7, 1)));
}

// A second load of the same object reads the files as they are now: what a file no longer holds
// is back at its default, not left over from the first load.
TEST_F(ConfigLoadTest, ASecondLoadForgetsWhatTheFilesNoLongerHold) {
    struct Case {
        const char* what;
        std::function<void(const config_fixture&)> change;
        // Must be false while the files hold the value and true once the change is loaded; the
        // test asks both times.
        std::function<bool(CConfig&)> at_default;
    };
    const Case cases[] = {
        {"the user's interface file removed",
         [](const config_fixture& t) { std::filesystem::remove(t.user_path("Interface.xml")); },
         [](CConfig& c) { return !c.GetInterfaceConfig().AutoLogin; }},
        {"Net.xml without its update address",
         [](const config_fixture& t) {
             std::string doc = fixture_docs::net();
             // Cuts from the tab before UPDATE to the tab before VIDEO, so the document stays
             // well-formed and lacks just that element.
             doc.erase(doc.find("\t<UPDATE"), doc.find("\t<VIDEO") - doc.find("\t<UPDATE"));
             t.write_sys("Net.xml", doc);
         },
         [](CConfig& c) { return c.GetNetConfig().GetUpdateUrl().empty(); }},
        {"NetSetting.xml removed",
         [](const config_fixture& t) { std::filesystem::remove(t.user_path("NetSetting.xml")); },
         [](CConfig& c) { return c.GetNetConfig().GetProxyType() == 0 && c.GetNetConfig().GetProxyAddr().empty(); }},
        {"the user's MinConfig.xml removed",
         [](const config_fixture& t) { std::filesystem::remove(t.user_path("MinConfig.xml")); },
         [](CConfig& c) { return c.GetMinConfig().ColorVolume == CMinConfig().ColorVolume; }},
        {"Private.xml removed", [](const config_fixture& t) { std::filesystem::remove(t.sys_path("Private.xml")); },
         [](CConfig& c) { return c.GetPrivateConfig().ShowConsole == 0; }},
        {"SysConfig.xml without its company",
         [](const config_fixture& t) { t.write_sys("SysConfig.xml", "<CONFIG_V1/>"); },
         [](CConfig& c) { return c.GetSysConfig().CompanyName.empty(); }},
        {"the user's hot keys removed",
         [](const config_fixture& t) {
             // Both files have to go: with only the user's removed, the system's keys would still
             // fill the list.
             std::filesystem::remove(t.user_path("HotKey.xml"));
             std::filesystem::remove(t.sys_path("HotKey.xml"));
         },
         [](CConfig& c) { return c.GetHotKeyConfig().GetHotKeys().empty(); }},
        {"user.bin removed", [](const config_fixture& t) { std::filesystem::remove(t.sys_path("user.bin")); },
         [](CConfig& c) { return c.GetUserInfo().GetUserName().empty(); }},
        {"the user's signal settings removed",
         [](const config_fixture& t) { std::filesystem::remove(t.user_path("SigNoV2.xml")); },
         [](CConfig&) {
             return !boost::serialization::singleton<CSigNoConfig>::get_const_instance().IsSymbolWatched(symbol_info{2, "000001"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config_fixture tree;
        tree.write_all();
        // write_all() leaves out this file and the signal settings, so they are added here for the
        // cases that remove them.
        tree.write_sys("SysConfig.xml", "<CONFIG_V1><Company name=\"c\" sname=\"s\" phone=\"1\"/></CONFIG_V1>");
        tree.write_user("SigNoV2.xml",
                        "<SIGNO_V1><ITEMS/><HIS_TYPE/><SECTIONS/><SYMBOLS><SYM S=\"2\" N=\"000001\"/></SYMBOLS></SIGNO_V1>");
        CConfig config;
        config.Load();
        config.GetUserInfo().SetUserName("abc");
        // The login file is not among the fixture's documents, so the record writes it itself. The
        // load that follows then takes the name from the file and not from the value just set in
        // memory.
        ASSERT_TRUE(config.GetUserInfo().Save());
        config.Load();
        // Without this check a case would pass even if its value had never been read, since the
        // record would be at its default from the start.
        ASSERT_FALSE(c.at_default(config)) << "the first load did not read the value";
        c.change(tree);
        // The same config object loads again on purpose: a new one would start at the defaults and
        // could not show leftovers.
        EXPECT_TRUE(config.Load());
        EXPECT_TRUE(c.at_default(config));
    }
    // The fixture class resets only the colour scheme, so the signal catalogue is put back here
    // for the tests that follow.
    boost::serialization::singleton<CSigNoConfig>::get_mutable_instance() = CSigNoConfig();
}
