// The keyboard wizard's numeric shortcuts as shipped in HotKey.xml, run over the loopback
// server's full market: each list shortcut opens a list of exactly the boards its caption names
// (Shenzhen is market 1, Shanghai market 2), each "…涨幅排名" that list sorted by the change,
// each "…综合排名" the ranking board on the category its caption names, and each index shortcut
// the index of that name.
#include "app/blocks/key_wizard/key_wizard_actions.h"
#include "app/config/config.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/ranking_tables.h"
#include "app/shell/shell_messages.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"
#include "tests/platform/winui/gui_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-server/market_data_generator.h"

#include <boost/serialization/singleton.hpp>

#include <filesystem>
#include <map>
#include <set>

using namespace qen::winui::testing;

namespace wizard_shortcuts_test {

// Hands out the process-wide mutable instance of T. What a test changes through it outlives that
// test, which is why TearDown puts the hot key configuration and the symbol lists back.
template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

std::string gbk(const std::string& utf8) { return XStr::UTF82GBK(utf8); }
// Captions, section names and symbol names arrive in GBK while the literals here are UTF-8, so
// each of them goes through this before it is compared.
std::string utf8(const std::string& text) { return XStr::GBK2UTF8(text); }

// Cuts a suffix off a caption: "沪深A股综合排名" with "综合排名" leaves "沪深A股" in stem. A text that is
// nothing but the suffix does not match, and stem keeps its old value whenever the answer is
// false. Sizes count bytes, which works because the suffixes are whole UTF-8 strings.
bool ends_with(const std::string& text, const std::string& end, std::string& stem)
{
    if (text.size() <= end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0) return false;
    stem = text.substr(0, text.size() - end.size());
    return true;
}

// The boards a list caption names, by the section names of the installation.
const std::map<std::string, std::set<std::string>>& Lists()
{
    // The values are sets because Boards() answers a set: the comparison ignores order and
    // repeats, and fails on a missing board as well as on an extra one.
    static const std::map<std::string, std::set<std::string>> lists = {
        {"深证A股", {"深证主板", "中小板", "创业板"}},
        {"深证B股", {"深证B股"}},
        {"上证A股", {"上证主板", "科创板"}},
        {"上证B股", {"上证B股"}},
        {"上证债券", {"上证债券"}},
        {"深证债券", {"深证债券"}},
        {"沪深A股", {"深证主板", "中小板", "创业板", "上证主板", "科创板"}},
        {"沪深B股", {"深证B股", "上证B股"}},
        {"上证基金", {"上证基金"}},
        {"可转债", {"上证债券", "深证债券"}},
        {"创业板", {"创业板"}},
    };
    return lists;
}

// The ranking board's category a "…综合排名" caption names.
const std::map<std::string, std::string>& Categories()
{
    // The keys are the stems that ends_with leaves once "综合排名" is cut off.
    static const std::map<std::string, std::string> categories = {
        {"沪深A股", "SHSZ.AS"}, {"上证A股", "SH.AS"},  {"深证A股", "SZ.AS"},  {"沪深B股", "SHSZ.BS"}, {"上证B股", "SH.BS"},
        {"深证B股", "SZ.BS"},   {"上证债券", "SH.ND"}, {"深证债券", "SZ.ND"}, {"中小板", "SZ.SME"},
    };
    return categories;
}

// Records the commands posted to it.
class Target : public CWnd {
public:
    std::vector<unsigned long> commands;

protected:
    // An XMessage arrives as a pointer in lParam. Code 1 is the one recorded, with its command
    // number in parameter 0; the others are swallowed.
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override
    {
        if (m == QEN_XWM_XMESSAGE) {
            auto* msg = reinterpret_cast<XMessage*>(lp);
            if (msg->GetCode() == 1) commands.push_back(msg->GetParamAs<XMsgParamULong>(0)->GetValue());
            // The receiver gives up its reference for every code, recorded or not, and only after
            // the parameter has been read.
            msg->Release();
            return 0;
        }
        return CWnd::WindowProc(m, wp, lp);
    }
};

// SetUp writes a server installation, starts QuoApi on it, loads the shipped hot keys and creates
// the window that receives commands. TearDown undoes the process-wide parts, since they would leak
// into the next test.
class WizardShortcutsTest : public GuiTest {
protected:
    void SetUp() override
    {
        quote_server::data_options options;
        // Boards() finds a board through its symbols, so a board without any symbol would be
        // missing from the result.
        options.scale = quote_server::market_scale::full;
        // A fixed day keeps the generated market independent of the day the test runs.
        options.today = qen::xdate(20240315);
        options.day_history_days = 1;
        // The files must be in place before Initialize, which is given the same folder.
        quote_fixture::write_installation(tree.path(), quote_server::server_installation(options));
        ASSERT_TRUE(QuoApi::Initialize(tree.path()));
        for (const uint8_t market : {1, 2, 10}) ASSERT_TRUE(QuoApi::AddMarket(market));
        BuildSectionCmdIds();
        // The lists live in a singleton, so those an earlier test may have left are dropped before
        // this market's are read.
        for (const int page : {1204, 1205, 1210, 1215, 1216, 1235}) single<CSymbolManager>().ResetSymbolList(page);

        const std::string config = tree.path() + "/config";
        // copy_file does not create folders, so the target's folder has to exist first.
        std::filesystem::create_directories(config + "/Sys");
        std::filesystem::copy_file(std::string(QEN_SOURCE_DIR) + "/app/install/Sys/HotKey.xml", config + "/Sys/HotKey.xml");
        // Names a program file in a bin folder beside Sys; nothing creates that file here. The
        // lambda holds its own copy of the path because it is kept after SetUp returns.
        XPath::SetProgramFileSource([config] { return config + "/bin/velmor"; });
        ASSERT_TRUE(single<CConfig>().GetHotKeyConfig().Load());
        ASSERT_TRUE(CreateTop(target, 0, 0, 200, 200));
    }

    void TearDown() override
    {
        target.DestroyWindow();
        single<CConfig>().GetHotKeyConfig() = CHotKeyConfig();
        XPath::SetProgramFileSource(nullptr);
        for (const int page : {1204, 1205, 1210, 1215, 1216, 1235}) single<CSymbolManager>().ResetSymbolList(page);
        QuoApi::Uninitialize();
        GuiTest::TearDown();
    }

    // The names of the boards of the list a page command shows.
    static std::set<std::string> Boards(unsigned long page)
    {
        std::vector<symbol_info> symbols;
        single<CSymbolManager>().GetSymbolList(static_cast<int>(page), symbols);
        std::set<std::string> boards;
        // Many symbols share a board, and the set reduces them to the distinct section names.
        for (const symbol_info& s : symbols) boards.insert(utf8(QuoApi::GetSectionName(QuoApi::GetSymbolSecid(s))));
        return boards;
    }

    temp_folder tree;
    Target target;
};

TEST_F(WizardShortcutsTest, EachShortcutOpensWhatItsCaptionNames)
{
    const auto& commands = single<CConfig>().GetHotKeyConfig().GetWizardCommands();
    // With no commands the loop below would pass without having checked anything.
    ASSERT_FALSE(commands.empty());
    for (const WizardCommandItem& command : commands) {
        const std::string caption = utf8(command.Caption);
        SCOPED_TRACE(std::to_string(command.HKCmd) + " " + caption);
        target.commands.clear();
        std::vector<symbol_info> shown;
        // Symbols the action opens come through the callback, while its commands are posted to the
        // target window. Both are collected because an index shortcut uses the two together.
        KeyWizardActions(XMsgSender(&target), [&](const symbol_info& s, unsigned char) { shown.push_back(s); })
            .RunFunctionItem(command.HKCmd);
        // Posted messages reach Target only when the queue is pumped, so the commands may be read
        // from here on and not before.
        Pump();
        const std::vector<unsigned long>& posted = target.commands;

        std::string stem;
        // A ranking caption posts exactly two commands, 4419 and then a category. For "沪深A股综合排名"
        // the second must look up to the class code "SHSZ.AS".
        if (ends_with(caption, "综合排名", stem)) {
            ASSERT_TRUE(Categories().count(stem));
            ASSERT_EQ(posted.size(), 2u);
            EXPECT_EQ(posted[0], 4419u);
            const MarketClassRow* category = FindMarketClass(static_cast<int32_t>(posted[1]));
            ASSERT_NE(category, nullptr);
            EXPECT_EQ(category->class_code, Categories().at(stem));
        } else if (Lists().count(caption) || (ends_with(caption, "涨幅排名", stem) && Lists().count(stem))) {
            // A caption found in Lists() stands for itself; otherwise the stem names the list, so
            // "沪深A股涨幅排名" is checked against the boards of "沪深A股".
            const std::string list = Lists().count(caption) ? caption : stem;
            ASSERT_GE(posted.size(), 2u);
            EXPECT_EQ(posted[0], 4401u);
            EXPECT_EQ(Boards(posted[1]), Lists().at(list));
            // The sort must be the last command posted, and its number follows from the
            // shortcut's: a shortcut n ends with 3100 + n.
            if (list != caption) EXPECT_EQ(posted.back(), static_cast<unsigned long>(3100 + command.HKCmd)) << "the change sort";
        } else if (!shown.empty()) {
            // One symbol must have been opened, with 4402 as the sole command, and the symbol has
            // to be an index whose name is the caption itself.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(posted, (std::vector<unsigned long>{4402}));
            EXPECT_TRUE(QuoApi::SymbolIsIndex(shown[0])) << shown[0].code;
            EXPECT_EQ(utf8(QuoApi::GetSymbolName(shown[0])), caption) << int(shown[0].market) << ":" << shown[0].code;
        }
        // The others open pages and periods: their texts name no list.
    }
}

}  // namespace wizard_shortcuts_test
