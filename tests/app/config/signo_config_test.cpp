/*
 * Checks how CSigNoConfig joins the system file SigNo.xml with the user file SigNoV2.xml. The
 * system file supplies the catalogue of signals and the period list; the user file supplies which
 * of them are watched, plus symbols and sections. The tests write the files first, then call Load
 * and query the object, and the save tests read the result back through the file text and a second
 * object. Without a catalogue Save refuses to write.
 */
#include "app/config/signo_config.h"

#include "tests/app/config/config_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// "上证" in code page 936.
const std::string kShanghai = "\xc9\xcf\xd6\xa4";

// Builds a whole SIGNO_V1 document. The default rest carries empty SECTIONS and SYMBOLS elements
// because a user file without SECTIONS is rejected; a test passes its own rest to leave that
// element out.
std::string signo(const std::string& items, const std::string& periods, const std::string& rest = "<SECTIONS/><SYMBOLS/>") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><SIGNO_V1><ITEMS>" + items + "</ITEMS><HIS_TYPE>" + periods + "</HIS_TYPE>" + rest +
           "</SIGNO_V1>";
}

// Signals 1/1 (watched), 1/2 (no "C": watched), 2/5 (listed, not watched); 3/1 has no text and
// is dropped. Periods 1 and 101 watched, 5 not.
std::string system_catalogue() {
    return signo("<ITEM SIGID=\"1\" SIGNAL=\"1\" S=\"金叉\" N=\"均线金叉\" C=\"1\"/><ITEM SIGID=\"1\" SIGNAL=\"2\" S=\"b\" N=\"死叉\"/>"
                 "<ITEM SIGID=\"2\" SIGNAL=\"5\" S=\"c\" N=\"突破\" C=\"0\"/><ITEM SIGID=\"3\" SIGNAL=\"1\" S=\"\" N=\"x\" C=\"1\"/><other/>",
                 "<HIS_T H=\"1\" C=\"1\"/><HIS_T H=\"5\" C=\"0\"/><HIS_T H=\"101\"/>",
                 "<SECTIONS><SEC N=\"系统\" P=\"1\"/></SECTIONS><SYMBOLS><SYM S=\"1\" N=\"600000\"/></SYMBOLS>");
}

// Returns the watched periods by value so that they can be compared in one expression.
std::vector<uint16_t> watched_periods(const CSigNoConfig& config) {
    std::vector<uint16_t> periods;
    config.GetWatchedPeriods(periods);
    return periods;
}

struct signo_tree : config_fixture {
    signo_tree() { write_sys("SigNo.xml", system_catalogue()); }
};

}  // namespace

TEST(SigNoConfigTest, AFirstRunTakesTheSystemSettings) {
    signo_tree tree;
    CSigNoConfig config;
    // The flag is true before any file has been read.
    EXPECT_TRUE(config.GetAutoRefresh());
    ASSERT_TRUE(config.Load());
    std::vector<SigNoItem> signals;
    config.GetSignals(signals);
    ASSERT_EQ(signals.size(), 3u);
    EXPECT_EQ(signals[0].Text, "\xbd\xf0\xb2\xe6");  // 金叉
    EXPECT_EQ(signals[1].Watched, 1);
    EXPECT_EQ(signals[2].Watched, 0);
    EXPECT_TRUE(config.IsSignalWatched(SigNoKey(1, 1)));
    // 100002 is the key of signal 1/2 written out as 1 * 100000 + 2, which ties the test to the
    // layout SigNoKey uses.
    EXPECT_TRUE(config.IsSignalWatched(100002));
    EXPECT_FALSE(config.IsSignalWatched(SigNoKey(2, 5)));
    EXPECT_FALSE(config.IsSignalWatched(SigNoKey(3, 1)));  // no text: not in the catalogue
    EXPECT_EQ(config.GetPeriodList(), (std::vector<uint16_t>{1, 5, 101}));
    EXPECT_EQ(watched_periods(config), (std::vector<uint16_t>{1, 101}));
    // The system file's range is never the user's.
    EXPECT_FALSE(config.IsSymbolWatched(symbol_info{1, "600000"}));
    std::map<std::string, int32_t> sections;
    config.GetSections(sections);
    EXPECT_TRUE(sections.empty());
}

TEST(SigNoConfigTest, UserFilesOverTheCatalogue) {
    struct Case {
        const char* what;
        std::string user;
        std::vector<int32_t> watched;  // among 1/1, 1/2, 2/5, 9/9
        std::vector<uint16_t> periods;
        bool symbol;
    };
    // Watched keys are collected in this order, so the expected lists must follow it. Key 9/9 is
    // in no system file and should never be reported as watched.
    const std::vector<int32_t> all = {SigNoKey(1, 1), SigNoKey(1, 2), SigNoKey(2, 5), SigNoKey(9, 9)};
    // A user file that is accepted replaces the system's choices as a whole. In the first row
    // signal 1/2 is not named, so it ends up unwatched although the catalogue watches it, and the
    // same goes for period 101. In the rejected rows nothing is taken from the file, not even its
    // well-formed items, periods or symbols.
    const Case cases[] = {
        {"user choices; a signal the catalogue dropped is forgotten",
         signo("<ITEM SIGID=\"1\" SIGNAL=\"1\" S=\"a\" N=\"a\" C=\"0\"/><ITEM SIGID=\"2\" SIGNAL=\"5\" S=\"c\" N=\"c\" C=\"1\"/>"
               "<ITEM SIGID=\"9\" SIGNAL=\"9\" S=\"z\" N=\"z\" C=\"1\"/>",
               "<HIS_T H=\"5\" C=\"1\"/><HIS_T H=\"102\" C=\"1\"/><HIS_T H=\"1\" C=\"0\"/>",
               "<SECTIONS/><SYMBOLS><SYM S=\"2\" N=\"000001\"/></SYMBOLS>"),
         {SigNoKey(2, 5)},
         {5},
         true},
        {"no SECTIONS: the file counts as not read",
         signo("<ITEM SIGID=\"2\" SIGNAL=\"5\" S=\"c\" N=\"c\" C=\"1\"/>", "<HIS_T H=\"5\" C=\"1\"/>", "<SYMBOLS><SYM S=\"2\" N=\"000001\"/></SYMBOLS>"),
         {SigNoKey(1, 1), SigNoKey(1, 2)},
         {1, 101},
         false},
        {"malformed", fixture_docs::truncated(signo("<ITEM SIGID=\"2\" SIGNAL=\"5\" S=\"c\" N=\"c\"/>", "")), {SigNoKey(1, 1), SigNoKey(1, 2)}, {1, 101}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        signo_tree tree;
        tree.write_user("SigNoV2.xml", c.user);
        CSigNoConfig config;
        ASSERT_TRUE(config.Load());
        std::vector<int32_t> watched;
        for (int32_t key : all)
            if (config.IsSignalWatched(key)) watched.push_back(key);
        EXPECT_EQ(watched, c.watched);
        // Periods come from the system list; a user period it lacks stays watched unlisted.
        EXPECT_EQ(config.GetPeriodList(), (std::vector<uint16_t>{1, 5, 101}));
        // In the first row the user watches 5 and 102, but the result is {5}, since 102 is not in
        // the system's period list.
        EXPECT_EQ(watched_periods(config), c.periods);
        EXPECT_EQ(config.IsSymbolWatched(symbol_info{2, "000001"}), c.symbol);
        std::vector<SigNoItem> signals;
        config.GetSignals(signals);
        EXPECT_EQ(signals.size(), 3u);  // always the catalogue's entries
    }
}

TEST(SigNoConfigTest, SettingsSurviveASaveAndARestart) {
    signo_tree tree;
    // Starts from a user file with a signal and a period the system file lacks, to see that saving
    // drops both even though the setters below name them again.
    tree.write_user("SigNoV2.xml", signo("<ITEM SIGID=\"9\" SIGNAL=\"9\" S=\"z\" N=\"z\" C=\"1\"/>", "<HIS_T H=\"102\" C=\"1\"/>"));
    {
        // The inner scope ends this object before the next one loads, so what the second one knows
        // comes from the file.
        CSigNoConfig config;
        config.Load();
        config.SetWatchedSignals({SigNoKey(2, 5), SigNoKey(9, 9)});
        config.SetWatchedPeriods({5, 102});
        config.SetSymbols({symbol_info{1, "600000"}, symbol_info{2, "000001"}});
        config.SetSections({{kShanghai, 3}, {"B", 1}});
        config.SetAutoRefresh(false);
        ASSERT_TRUE(config.Save());
    }
    const std::string text = read_text(tree.user_path("SigNoV2.xml"));
    EXPECT_EQ(text.find("SIGID=\"9\""), std::string::npos) << text;  // not in the catalogue
    EXPECT_EQ(text.find("H=\"102\""), std::string::npos);             // not a system period
    // The user chose only the key; the texts come from the catalogue, and C turns from the
    // system's 0 into 1.
    EXPECT_NE(text.find("<ITEM SIGID=\"2\" SIGNAL=\"5\" S=\"c\" N=\"突破\" C=\"1\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<SEC N=\"上证\" P=\"3\"/>"), std::string::npos);
    // Names are ordered by their code page 936 bytes: "B" is 0x42 and the other name begins with
    // 0xc9, so "B" comes first.
    EXPECT_LT(text.find("N=\"B\""), text.find("N=\"上证\""));  // sections in name order

    CSigNoConfig restarted;
    ASSERT_TRUE(restarted.Load());
    // The flag was set to false before the save but is true here, so it is not kept in the file.
    EXPECT_TRUE(restarted.GetAutoRefresh());
    EXPECT_TRUE(restarted.IsSignalWatched(SigNoKey(2, 5)));
    EXPECT_FALSE(restarted.IsSignalWatched(SigNoKey(1, 1)));
    EXPECT_EQ(watched_periods(restarted), (std::vector<uint16_t>{5}));
    EXPECT_TRUE(restarted.IsSymbolWatched(symbol_info{1, "600000"}));
    EXPECT_TRUE(restarted.IsSymbolWatched(symbol_info{2, "000001"}));
    EXPECT_FALSE(restarted.IsSymbolWatched(symbol_info{1, "000001"}));
    std::map<std::string, int32_t> sections;
    restarted.GetSections(sections);
    EXPECT_EQ(sections, (std::map<std::string, int32_t>{{kShanghai, 3}, {"B", 1}}));

    // A second load adds the file's symbols and sections to those held.
    restarted.SetSymbols({symbol_info{3, "X"}});
    // 3/X was set in memory alone and 1/600000 is in the file; finding both afterwards shows that
    // Load merges and does not clear.
    restarted.Load();
    EXPECT_TRUE(restarted.IsSymbolWatched(symbol_info{3, "X"}));
    EXPECT_TRUE(restarted.IsSymbolWatched(symbol_info{1, "600000"}));
}

TEST(SigNoConfigTest, SavesWithoutACatalogueOrWithAFailedWrite) {
    config_fixture tree;  // no system file
    CSigNoConfig empty;
    empty.Load();
    EXPECT_FALSE(empty.Save());
    EXPECT_FALSE(std::filesystem::exists(tree.user_path("SigNoV2.xml")));

    // The catalogue must exist for this second half. Without it Save would return false before
    // trying to write, and the blocked file would prove nothing.
    tree.write_sys("SigNo.xml", system_catalogue());
    const std::string old = signo("", "");
    tree.write_user("SigNoV2.xml", old);
    CSigNoConfig config;
    config.Load();
    tree.block_user_write("SigNoV2.xml");
    EXPECT_FALSE(config.Save());
    EXPECT_EQ(read_text(tree.user_path("SigNoV2.xml")), old);
}
