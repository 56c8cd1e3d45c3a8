/*
 * Checks how CInterfaceConfig loads Interface.xml from the system side, lays the user's file over
 * it, and saves the result as the user file. Most tests write documents into a config_fixture
 * tree, load a new record and compare its fields. Where a whole record matters, two records are
 * saved and their texts compared, which also covers saved fields that no check names. Because Save
 * overwrites the user file in the same tree, the order of writing, loading and saving matters.
 * Texts are GBK in the record and UTF-8 in the file.
 */
#include "app/config/interface_config.h"

#include "base/common/xstr.h"
#include "tests/app/config/config_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Wraps a fragment in the declaration and the CONFIG root, so that a case states just the elements
// it is about.
std::string config_doc(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG>" + body + "</CONFIG>\n";
}

// Every saved field, as the record writes them.
std::string saved_form(const CInterfaceConfig& c, const config_fixture& tree) {
    // This replaces the tree's user file. A record that should see the earlier user file must be
    // loaded before this runs, for itself or for any other record in the tree.
    EXPECT_TRUE(c.Save());
    return read_file(tree.user_path("Interface.xml"));
}

std::string gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

}  // namespace

TEST(InterfaceConfigTest, SystemFileAloneAndUserFileOverIt) {
    config_fixture tree;
    tree.write_sys("Interface.xml", fixture_docs::interface_sys());
    CInterfaceConfig sys;
    sys.Load();
    EXPECT_EQ(sys.ColorScheme, "Black");
    EXPECT_EQ(sys.DiaryAutoSave, 1);
    EXPECT_EQ(sys.MultiSymbolNum, 3);
    EXPECT_EQ(sys.MinMultiSymbolNum, 2);  // not in the file: the initial value
    EXPECT_EQ(sys.AutoCloseMarket, 0);
    EXPECT_EQ(sys.F10Mode, 1);
    EXPECT_EQ(sys.BackupPrompt, 1);
    EXPECT_EQ(sys.SelfBlockAddFront, 1);
    // The initial value is true, so false here can only come from the system file.
    EXPECT_FALSE(sys.UseChrome);
    EXPECT_FALSE(sys.AutoLogin);
    EXPECT_EQ(sys.AutoPageSecond, 10);
    EXPECT_EQ(sys.StudyReview.histype, 6);
    EXPECT_EQ(sys.StudyReview.divmode, 1);  // absent children take their defaults
    EXPECT_EQ(sys.StudyReview.days, 500);
    // 250000.5 has an exact binary form, so comparing with == is sound.
    EXPECT_EQ(sys.StudyReview.fund, 250000.5);
    EXPECT_EQ(sys.StudyReview.code, "600000");
    EXPECT_EQ(sys.StudyReview.svcid, 1);
    EXPECT_EQ(sys.StudyReview.study, gbk("均线"));
    EXPECT_EQ(sys.MultiStudyReview.days, 120);
    EXPECT_EQ(sys.MultiStudyReview.fund, 1000000.0);
    EXPECT_EQ(sys.MultiStudyReview.folder, gbk("回测"));
    EXPECT_TRUE(sys.MultiStudyReview.SimulatedBy1Min);
    EXPECT_EQ(sys.MultiStudyReview.Studies, (std::vector<std::string>{"MACD", gbk("趋势")}));
    // Each pair is the service number followed by the code, the reverse of the CODE, SVCID order
    // in which the file writes them.
    EXPECT_EQ(sys.MultiStudyReview.Symbols, (std::vector<symbol_info>{{1, "600000"}, {2, "000001"}}));
    EXPECT_EQ(sys.StudySelSymbol.NoST, 1);
    EXPECT_EQ(sys.StudySelSymbol.DrvmodeBackward, 1);
    EXPECT_EQ(sys.StudySelSymbol.Items, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(sys.YunSelSymbolItems, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(sys.YunFilterItems, (std::vector<int32_t>{9}));
    EXPECT_EQ(sys.MultiSymbolStudies, (std::vector<std::string>{"MACD", gbk("成交量")}));
    EXPECT_EQ(sys.MultiCycleTypes, (std::vector<int32_t>{101, 102}));
    EXPECT_EQ(sys.MultiCycleStudies, (std::vector<std::string>{"KDJ"}));
    EXPECT_EQ(sys.MultiMonitorTypes, (std::vector<int32_t>{1, 2}));

    // A user file holding one element changes that element's field and nothing else.
    tree.write_user("Interface.xml", config_doc(R"(<Login AutoLogin="true"/>)"));
    CInterfaceConfig both;
    both.Load();
    EXPECT_TRUE(both.AutoLogin);
    // Undoing the one value the user file changed should make both records save to identical text.
    // Any other field the user file had disturbed would show up as a difference.
    both.AutoLogin = false;
    EXPECT_EQ(saved_form(both, tree), saved_form(sys, tree));
}

TEST(InterfaceConfigTest, AbsentElementKeepsTheFieldAnElementWithoutValueTakesTheDefault) {
    struct Case {
        const char* body;
        std::function<bool(const CInterfaceConfig&)> holds;
    };
    // MultiSymbolNum shows three outcomes: 2 when the element is absent, 1 when its value is
    // missing or unreadable, and otherwise the number given. A repeated element counts again, so 4
    // followed by 0 ends at 0. UseChrome "false" followed by "yes" ends at true, because the
    // unreadable second value gives the default and does not keep the earlier false.
    const Case cases[] = {
        {"", [](const CInterfaceConfig& c) { return c.MultiSymbolNum == 2 && c.MinMultiSymbolNum == 2 && c.UseChrome; }},
        {"<MultiSymbolNum/>", [](const CInterfaceConfig& c) { return c.MultiSymbolNum == 1; }},
        {R"(<MultiSymbolNum V="x"/>)", [](const CInterfaceConfig& c) { return c.MultiSymbolNum == 1; }},
        {R"(<MultiSymbolNum V="7"/>)", [](const CInterfaceConfig& c) { return c.MultiSymbolNum == 7; }},
        {R"(<MultiSymbolNum V="4"/><MultiSymbolNum V="0"/>)", [](const CInterfaceConfig& c) { return c.MultiSymbolNum == 0; }},
        {R"(<AutoPage AutoPageSecond="99999999999"/>)", [](const CInterfaceConfig& c) { return c.AutoPageSecond == 5; }},
        {R"(<DiaryAutoSave V=" 3 "/>)", [](const CInterfaceConfig& c) { return c.DiaryAutoSave == 3; }},
        {"<ColorScheme/>", [](const CInterfaceConfig& c) { return c.ColorScheme.empty(); }},
        {"<Browser/>", [](const CInterfaceConfig& c) { return c.UseChrome; }},
        {R"(<Browser UseChrome="0"/>)", [](const CInterfaceConfig& c) { return !c.UseChrome; }},
        {R"(<Browser UseChrome="false"/><Browser UseChrome="yes"/>)", [](const CInterfaceConfig& c) { return c.UseChrome; }},
        {R"(<Login AutoLogin="1"/>)", [](const CInterfaceConfig& c) { return c.AutoLogin; }},
        {"<StudyReview/>",
         [](const CInterfaceConfig& c) {
             // An empty element still sets its fields to their defaults. In the next case "12.5"
             // is not a whole number, so days becomes 500 and not 12.
             const StudyReviewInput& r = c.StudyReview;
             return r.histype == 5 && r.divmode == 1 && r.days == 500 && r.fund == 1000000.0 && r.rate == 0 &&
                    r.futures_mode == 1 && r.code.empty() && r.study.empty();
         }},
        {"<StudyReview><fund>abc</fund><days>12.5</days></StudyReview>",
         [](const CInterfaceConfig& c) { return c.StudyReview.fund == 1000000.0 && c.StudyReview.days == 500; }},
        {"<MultiStudyReview><SimulatedBy1Min>x</SimulatedBy1Min><Study/><Symbol><Item/></Symbol></MultiStudyReview>",
         [](const CInterfaceConfig& c) {
             return !c.MultiStudyReview.SimulatedBy1Min && c.MultiStudyReview.Studies.empty() &&
                    c.MultiStudyReview.Symbols == std::vector<symbol_info>{{0, ""}};
         }},
        {"<StudySelSymbol/>",
         [](const CInterfaceConfig& c) { return c.StudySelSymbol.DrvmodeBackward == 1 && c.StudySelSymbol.NoST == 0; }},
        {"<YunFilter><ItemData><I>4</I><I>x</I><Other>5</Other></ItemData></YunFilter>",
         [](const CInterfaceConfig& c) { return c.YunFilterItems == std::vector<int32_t>{4, 0}; }},
        {"<YunFilter><ItemData><I>1</I></ItemData><ItemName><Item>a</Item></ItemName></YunFilter>"
         "<YunFilter><ItemData><I>2</I></ItemData></YunFilter>",
         [](const CInterfaceConfig& c) { return c.YunFilterItems == std::vector<int32_t>{2} && c.YunFilterNames.empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // A new tree per case keeps one case's files from the next. No system file is written, so
        // the initial values show through wherever the user document is silent.
        config_fixture tree;
        tree.write_user("Interface.xml", config_doc(c.body));
        CInterfaceConfig config;
        config.Load();
        EXPECT_TRUE(c.holds(config));
    }
}

TEST(InterfaceConfigTest, AMissingRequiredPartIsSkippedAndTheRestOfTheFileRead) {
    config_fixture tree;
    tree.write_sys("Interface.xml", fixture_docs::interface_sys());
    // The incomplete elements come before AutoPage and Login on purpose: those two are read only
    // if loading goes on past each gap.
    tree.write_user("Interface.xml", config_doc(R"(<SelfBlock/><SelfBlock AddFront="x"/><Browser UseChrome="true"/>)"
                                                R"(<YunSelSymbol><Other/></YunSelSymbol><MultiSymbol/>)"
                                                R"(<MultiCycle><Study><Item>RSI</Item></Study></MultiCycle>)"
                                                R"(<MultiStudyReview><Symbol><Item CODE="1" SVCID="1"/></Symbol></MultiStudyReview>)"
                                                R"(<AutoPage AutoPageSecond="30"/><Login AutoLogin="true"/>)"));
    CInterfaceConfig config;
    config.Load();
    EXPECT_EQ(config.SelfBlockAddFront, 1);                                 // the system file's value
    EXPECT_EQ(config.YunSelSymbolItems, (std::vector<int32_t>{1, 2, 3}));    // container missing: kept
    EXPECT_EQ(config.MultiSymbolStudies, (std::vector<std::string>{"MACD", gbk("成交量")}));
    EXPECT_EQ(config.MultiCycleTypes, (std::vector<int32_t>{101, 102}));    // "HisType" missing: kept,
    EXPECT_EQ(config.MultiCycleStudies, (std::vector<std::string>{"RSI"}));  // while its "Study" is read
    // The user's MultiStudyReview has a Symbol part but no Study part, so the system's studies
    // stay while the symbols are replaced.
    EXPECT_EQ(config.MultiStudyReview.Studies, (std::vector<std::string>{"MACD", gbk("趋势")}));
    EXPECT_EQ(config.MultiStudyReview.Symbols, (std::vector<symbol_info>{{1, "1"}}));
    // The user's settings behind the missing parts are read, so a save keeps them.
    EXPECT_TRUE(config.UseChrome);
    EXPECT_EQ(config.AutoPageSecond, 30);
    EXPECT_TRUE(config.AutoLogin);
    ASSERT_TRUE(config.Save());
    // Save rewrites the user file from the record, so a setting skipped during the first load
    // would be missing here.
    CInterfaceConfig again;
    again.Load();
    EXPECT_EQ(again.AutoPageSecond, 30);
    EXPECT_TRUE(again.AutoLogin);
}

TEST(InterfaceConfigTest, UserListsReplaceTheSystemOnesAndSurviveASave) {
    config_fixture tree;
    tree.write_all();
    CInterfaceConfig config;
    config.Load();
    EXPECT_EQ(config.ColorScheme, "White");
    // The system file's MACD entry is gone: a user list takes the place of the system list and is
    // not appended to it.
    EXPECT_EQ(config.MultiSymbolStudies, (std::vector<std::string>{"KDJ", gbk("布林线")}));
    ASSERT_TRUE(config.Save());
    CInterfaceConfig again;
    again.Load();
    EXPECT_EQ(again.MultiSymbolStudies, config.MultiSymbolStudies);
    EXPECT_EQ(saved_form(again, tree), saved_form(config, tree));
}

TEST(InterfaceConfigTest, SaveWritesEveryFieldThatReadsBackTheSame) {
    config_fixture tree;
    // No file is loaded first, so what is saved comes from the initial values and the assignments
    // below.
    CInterfaceConfig config;
    config.ColorScheme = gbk("经典黑");
    config.MultiSymbolNum = 7;
    config.UseChrome = false;
    config.StudyReview.code = "SH600000";
    config.StudyReview.study = gbk("均线");
    config.MultiStudyReview.Studies = {gbk("趋势"), "MACD"};
    config.MultiStudyReview.Symbols = {{1, "600000"}, {47, gbk("沪深300")}};
    config.MultiStudyReview.SimulatedBy1Min = true;
    // An empty list is a case of its own, since it has to appear in the file as a bare HisType
    // element.
    config.MultiCycleTypes = {};
    config.MultiMonitorTypes = {3, 1};
    // The leading 0 goes with an empty name. If empty texts were dropped on saving or loading, the
    // name meant for 20003 would move to index 0.
    config.YunFilterItems = {0, 20003};
    config.YunFilterNames = {"", gbk("行业板块银行")};
    config.YunSelSymbolItems = {20001};
    config.YunSelSymbolNames = {gbk("概念板块芯片")};
    config.StudySelSymbol.Items = {0, 10002};
    config.StudySelSymbol.Names = {"", gbk("深证A股")};
    // These three fields are not saved. They get values other than the initial ones, so that the
    // checks after loading can tell whether any of them leaked into the file.
    config.PendingRestore = "backup-1";
    config.AddToBlockRow[0] = 4;
    config.ExportDialogFlags[1] = 1;
    // Values such as 0.1 and 1.0 / 3.0 have no exact binary form, and 1e300 and 1e-7 stretch the
    // range. Reading back the identical double needs enough digits in the text; 17 significant
    // ones suffice for any double.
    for (const double fund : {0.1, 1234567.891, 1e-7, 1.0 / 3.0, 1e300, -2.5}) {
        SCOPED_TRACE(fund);
        config.StudyReview.fund = fund;
        // Dividing by 7 gives a second field a different long fraction, so a mix-up between the
        // two fields would show.
        config.MultiStudyReview.rate = fund / 7;
        ASSERT_TRUE(config.Save());
        CInterfaceConfig back;
        back.Load();
        EXPECT_EQ(back.StudyReview.fund, fund);
        EXPECT_EQ(back.MultiStudyReview.rate, fund / 7);
        EXPECT_EQ(back.ColorScheme, config.ColorScheme);
        EXPECT_EQ(back.MultiSymbolNum, 7);
        EXPECT_FALSE(back.UseChrome);
        EXPECT_EQ(back.StudyReview.study, config.StudyReview.study);
        EXPECT_EQ(back.MultiStudyReview.Studies, config.MultiStudyReview.Studies);
        EXPECT_EQ(back.MultiStudyReview.Symbols, config.MultiStudyReview.Symbols);
        EXPECT_TRUE(back.MultiStudyReview.SimulatedBy1Min);
        EXPECT_EQ(back.MultiMonitorTypes, config.MultiMonitorTypes);
        EXPECT_EQ(back.YunFilterItems, config.YunFilterItems);
        EXPECT_EQ(back.YunFilterNames, config.YunFilterNames);
        EXPECT_EQ(back.YunSelSymbolNames, config.YunSelSymbolNames);
        EXPECT_EQ(back.StudySelSymbol.Items, config.StudySelSymbol.Items);
        EXPECT_EQ(back.StudySelSymbol.Names, config.StudySelSymbol.Names);
        // The loaded record shows initial values here, not the ones set before saving.
        EXPECT_TRUE(back.PendingRestore.empty());
        EXPECT_EQ(back.AddToBlockRow[0], 0);
        EXPECT_EQ(back.ExportDialogFlags[1], 0);
        // Saving the loaded record must give the same text again, which covers the fields not
        // compared above.
        EXPECT_EQ(saved_form(back, tree), saved_form(config, tree));
    }
    // The elements in their order, texts in UTF-8, an empty list as its bare container.
    const std::string file = read_file(tree.user_path("Interface.xml"));
    // The search position moves behind each match, so an element that is present but out of order
    // fails just like a missing one.
    size_t at = 0;
    for (const char* element :
         {"<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<CONFIG>", "\t<ColorScheme N=\"经典黑\"/>", "<DiaryAutoSave V=",
          "<MultiSymbolNum V=\"7\"/>", "<MinMultiSymbolNum", "<MultiCycleNum", "<AutoCloseMarket", "<MMSymbolSync", "<F10Mode",
          "<Backup Prompt=", "<SelfBlock AddFront=", "<Browser UseChrome=\"false\"/>", "<Login AutoLogin=\"false\"/>",
          "<AutoPage AutoPageSecond=\"5\"/>", "<StudyReview>", "<histype>", "<code>SH600000</code>", "<study>均线</study>",
          "<MultiStudyReview>", "<folder/>", "<SimulatedBy1Min>1</SimulatedBy1Min>", "<Item>趋势</Item>",
          "<Item CODE=\"沪深300\" SVCID=\"47\"/>", "<StudySelSymbol>", "<NoST>", "<DrvmodeBackward>1</DrvmodeBackward>",
          "<NoSuspension>", "<ItemData>", "<ItemName>", "<YunSelSymbol>", "<YunFilter>", "<MultiSymbol>", "<MultiCycle>", "<HisType/>",
          "<MultiMonitor>", "\t\t<SpType>\n\t\t\t<Item>3</Item>"}) {
        const size_t next = file.find(element, at);
        // The assertion has to leave the test here. Adding a length to npos would wrap around: for
        // the 8 characters of "<CONFIG>" the position would become 7, and the search would go on
        // from there.
        ASSERT_NE(next, std::string::npos) << element << "\n" << file;
        at = next + std::strlen(element);
    }
    // The text itself is looked for, because a value that was written but ignored on loading would
    // pass the earlier check.
    EXPECT_EQ(file.find("backup-1"), std::string::npos);
}

TEST(InterfaceConfigTest, BrokenFilesLeaveTheRecordAsItWas) {
    const std::string user = fixture_docs::interface_user();
    // In the last document AutoLogin="true" stands ahead of the mismatched closing tag. It must
    // still not reach the record, so a file that fails to parse has no partial effect.
    for (const std::string& doc : {fixture_docs::truncated(user), fixture_docs::with_root(user, "CONFIG_V2"), std::string(),
                                   std::string("<CONFIG><Login AutoLogin=\"true\"></CONFIG>")}) {
        SCOPED_TRACE(doc);
        config_fixture tree;
        tree.write_sys("Interface.xml", fixture_docs::interface_sys());
        CInterfaceConfig sys;
        // This load must come before the user document is written, as it supplies the system-only
        // record to compare with.
        sys.Load();
        tree.write_user("Interface.xml", doc);
        CInterfaceConfig config;
        config.Load();
        // Both records are already loaded, so it does no harm that each call overwrites the broken
        // user file.
        EXPECT_EQ(saved_form(config, tree), saved_form(sys, tree));
    }
}
