// A screening of the full market as a trader runs it, by mouse and keyboard through the window
// system, its result checked against the server's own bars:
// - the info bar's 下载 opens 盘后数据下载; 日线数据 of 所有A股 ticked, 开始, and its end waited for
//   (a formula condition reads each stock's history held on this machine);
// - 选股 → 条件选股: the range 沪深A股 ticked, 添加条件 → 选股指标 → 技术指标 → 均线金叉, 执行;
// - among the stocks told here (a sample of the range), it finds those whose day closes (the
//   server's history up to the last trading day, and today's price as the server's snapshot has
//   it) see the short average cross above the long one within the condition's window, computed
//   here;
// - 导出板块 puts what it found into a block made by 新建板块 with a name typed by keys: the block
//   file then holds as many as the log counts, the sample's exactly as computed.
#include "tests/app/journeys/desktop/shown_values.h"
#include "tests/app/journeys/desktop/trading_session.h"
#include "tests/app/journeys/moving_average_cross.h"
#include "tests/app/journeys/user_blocks_file.h"
#include "tools/quote-server/ex_rights.h"
#include "tools/quote-server/exchange_calendar.h"
#include "tools/quote-server/universe/security_universe.h"

#include <regex>
#include <set>

namespace screening_journey {

using namespace desktop;
using namespace std::chrono_literals;

constexpr unsigned kInfoBarDownload = 104;
constexpr unsigned kTypeTree = 28000, kAllShares = 28005, kStartStop = 28001, kDownloadStatus = 28009, kHide = 2;
constexpr unsigned kRangeTree = 1025, kRangeCount = 1043, kAddCondition = 1026, kConditions = 1029, kLog = 1035,
                   kRun = 1039, kExportBlock = 1040, kCloseScreening = 2;
constexpr unsigned kFormulaTree = 1000, kOk = 1;
constexpr unsigned kChoiceList = 1058, kChoiceNew = 1024, kNameField = 1126;
constexpr const char* kScreening = "条件选股";
constexpr const char* kDownload = "盘后数据下载";
constexpr const char* kChooseBlock = "添加到自定义板块";
constexpr const char* kNewBlockDialog = "新建自定义板块";
constexpr const char* kBlockName = "cross";

class ScreeningJourney : public trading_session {
protected:
    // The shown row of a tree whose text starts with `text`: its place on the screen.
    std::optional<window_info> tree_row(const window_info& dialog, unsigned tree, const std::string& text) const
    {
        const std::optional<window_info> t = child(dialog.handle, tree);
        if (!t) return std::nullopt;
        for (const std::string& row : rows(t->handle)) {
            const std::vector<std::string> f = split(row, '\t');
            if (f.size() != 2 || !f[0].starts_with(text)) continue;
            window_info place;
            place.text = f[0];
            std::istringstream(f[1]) >> place.x >> place.y >> place.width >> place.height;
            return place;
        }
        return std::nullopt;
    }
    // A message box is the toolkit's own window: the window system tells whether one is up.
    long shown_named(const std::string& caption) const
    {
        const std::string named = x.run_output({"xdotool", "search", "--onlyvisible", "--name", "^" + caption + "$"});
        return std::count(named.begin(), named.end(), '\n');
    }
    std::string text(const window_info& dialog, unsigned id) const { return text_of(dialog.handle, id).value_or(""); }
    // The user's block file of the installation.
    std::string block_file() const
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(install_tree.path()))
            if (entry.path().filename() == "SelfSymbol.xml") return entry.path().string();
        return {};
    }
};

TEST_F(ScreeningJourney, TheCrossOfAveragesOverTheASharesFindsWhatTheServersBarsSayAndFillsABlock)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(wait_until([&] { return shown_sheet().has_value(); }, 60s)) << "a quote list on the first page";

    // 盘后数据下载 of every A share's day bars, from the info bar.
    const std::optional<window_info> download_button = child(main->handle, kInfoBarDownload);
    ASSERT_TRUE(download_button.has_value()) << "the info bar's 下载";
    x.click(download_button->center_x(), download_button->center_y());
    const std::optional<window_info> download = wait_for_window(kDownload, 60s);
    ASSERT_TRUE(download.has_value()) << "下载 opens " << kDownload << "; shown: " << shown_captions();
    std::optional<window_info> day_bars;
    ASSERT_TRUE(wait_until([&] { return (day_bars = tree_row(*download, kTypeTree, "日线数据")).has_value(); }, 30s));
    x.click(day_bars->x - 10, day_bars->center_y());  // its check box, left of the text
    const std::optional<window_info> all_shares = child(download->handle, kAllShares);
    ASSERT_TRUE(all_shares.has_value());
    x.click(all_shares->x + 8, all_shares->center_y());
    const size_t windows_before = program_windows().size();
    press(*download, kStartStop);
    ASSERT_TRUE(wait_until([&] { return text(*download, kDownloadStatus) == "下载完毕"; }, 600s))
        << "the download ends: " << text(*download, kDownloadStatus);
    // Its 已经完成 message comes after the status: Enter before the box is up would be lost.
    ASSERT_TRUE(wait_until([&] { return program_windows().size() > windows_before; }, 30s)) << "the 已经完成 message";
    x.key("Return");
    ASSERT_TRUE(wait_until([&] { return program_windows().size() <= windows_before; }, 30s)) << "Enter closes it";
    press(*download, kHide);
    ASSERT_TRUE(wait_until([&] { return !shown_window(kDownload); }, 30s)) << "隐藏 hides " << kDownload;

    // 条件选股 over 沪深A股.
    ASSERT_TRUE(open_band_menu_with(kScreening)) << "the band's 选股 menu";
    ASSERT_TRUE(choose_menu_item(kScreening));
    const std::optional<window_info> screening = wait_for_window(kScreening, 60s);
    ASSERT_TRUE(screening.has_value()) << kScreening << " opens; shown: " << shown_captions();
    std::optional<window_info> range;
    ASSERT_TRUE(wait_until([&] { return (range = tree_row(*screening, kRangeTree, "沪深A股")).has_value(); }, 30s));
    x.click(range->x - 12, range->center_y());
    std::string count;
    ASSERT_TRUE(wait_until([&] { return (count = text(*screening, kRangeCount)) != "0 支" && !count.empty(); }, 30s))
        << "ticking 沪深A股 counts its stocks";

    press(*screening, kAddCondition);
    const std::optional<window_info> add = wait_for_window("添加选股指标", 60s);
    ASSERT_TRUE(add.has_value()) << "添加条件 opens the formulas; shown: " << shown_captions();
    // 选股指标 → 技术指标 → 均线金叉, each group chosen and opened by Right where it is closed.
    for (const char* group : {"选股指标", "技术指标"}) {
        if (tree_row(*add, kFormulaTree, "均线金叉")) break;
        std::optional<window_info> row;
        ASSERT_TRUE(wait_until([&] { return (row = tree_row(*add, kFormulaTree, group)).has_value(); }, 30s)) << group;
        x.click(row->center_x(), row->center_y());
        x.key("Right");
        wait_until([&] { return tree_row(*add, kFormulaTree, "均线金叉").has_value(); }, 5s);
    }
    std::optional<window_info> formula;
    ASSERT_TRUE(wait_until([&] { return (formula = tree_row(*add, kFormulaTree, "均线金叉")).has_value(); }, 30s));
    x.click(formula->center_x(), formula->center_y());
    keep_screen("screening-condition");
    press(*add, kOk);
    std::vector<std::string> conditions;
    ASSERT_TRUE(wait_until([&] {
        const std::optional<window_info> list = child(screening->handle, kConditions);
        return list && !(conditions = rows(list->handle)).empty();
    }, 30s)) << "确定 adds the condition";
    // "[指标] 均线金叉 (5,20) 日 近1周期内满足 ...": the averages' days and the window, of day bars.
    std::smatch days, within;
    ASSERT_EQ(conditions.size(), 1u);
    ASSERT_TRUE(conditions[0].starts_with("[指标] 均线金叉 (") && conditions[0].find(") 日 ") != std::string::npos &&
                std::regex_search(conditions[0], days, std::regex(R"(\((\d+),(\d+)\))")) &&
                std::regex_search(conditions[0], within, std::regex(R"(近(\d+)周期内满足)")))
        << conditions[0];
    const int short_days = std::stoi(days[1]), long_days = std::stoi(days[2]), window = std::stoi(within[1]);

    press(*screening, kRun);
    std::string log;
    ASSERT_TRUE(wait_until([&] { return (log = text(*screening, kLog)).find("选股结束") != std::string::npos; }, 600s))
        << "the screening ends: " << log.substr(log.size() > 300 ? log.size() - 300 : 0) << "; shown: " << shown_captions();
    keep_screen("screening");

    // What the condition says of the A shares of both exchanges on the day bars the server
    // serves up to the last trading day and the day's bar so far: at ten in the morning the
    // day's own bar is not among the downloaded ones, and the screening makes it of the snapshots
    // it fetches before its run (the server's clock stands still, so its snapshot is the one the
    // run saw). Every 20th share in code order is told here; the screening's result must hold
    // exactly those of them that meet the condition.
    const auto universe = quote_server::universe_of(desktop_market_data());
    std::vector<const quote_server::listed_security*> shares;
    for (const quote_server::listed_security& s : universe->securities)
        if (s.kind == quote_server::security_kind::a_share && (s.market == 1 || s.market == 2)) shares.push_back(&s);
    EXPECT_EQ(count, std::to_string(shares.size()) + " 支") << "the range is the A shares of both exchanges";
    constexpr size_t kEvery = 20;
    // A stock whose averages' days hold an ex-rights day (where the program's adjusted closes are
    // not the server's) is not told.
    const std::vector<qen::xdate> recent = quote_server::trading_days_before(market_day(), long_days + window + 1);
    const uint32_t served = market_day().get_date();
    std::vector<symbol_info> sample;
    std::map<std::string, std::vector<double>> closes_of;
    std::set<std::string> told, expected;
    for (size_t i = 0; i < shares.size(); i += kEvery) sample.push_back({shares[i]->market, shares[i]->code});
    std::map<symbol_info, std::vector<double>> now = witness().items(sample, {103});
    ASSERT_EQ(now.size(), sample.size()) << "the server's snapshots of the sample";
    for (size_t i = 0; i < shares.size(); i += kEvery) {
        const quote_server::listed_security& s = *shares[i];
        const symbol_info symbol{s.market, s.code};
        const auto events = quote_server::ex_rights_events(desktop_market_data().seed, s);
        if (std::any_of(events.begin(), events.end(), [&](const auto& e) { return !(e.day < recent.front()) && !(market_day() < e.day); }))
            continue;
        const std::optional<std::vector<server_witness::day_bar>> bars = witness().day_bars(symbol);
        ASSERT_TRUE(bars.has_value()) << "the server's day bars of " << s.code;
        std::vector<double>& closes = closes_of[s.code];
        for (const server_witness::day_bar& bar : *bars)
            if (bar.day < served) closes.push_back(bar.close);
        // A stock that has not traded today has no bar of the day.
        if (const double price = now[symbol].at(0); price > 0) closes.push_back(price);
        const std::optional<bool> says = journey::crosses_within(closes, short_days, long_days, window);
        if (!says) continue;
        told.insert(s.code);
        if (*says) expected.insert(s.code);
    }
    ASSERT_GT(told.size(), sample.size() / 2) << "most stocks of the sample are told";
    ASSERT_FALSE(expected.empty()) << "some stocks of the sample cross within " << window << " bars";
    std::smatch found_count;
    ASSERT_TRUE(std::regex_search(log, found_count, std::regex(R"(共选择出(\d+)只股票)"))) << log.substr(log.size() > 300 ? log.size() - 300 : 0);

    // 导出板块 into a new block.
    press(*screening, kExportBlock);
    const std::optional<window_info> choice = wait_for_window(kChooseBlock, 60s);
    ASSERT_TRUE(choice.has_value()) << "导出板块 asks for the block; shown: " << shown_captions();
    press(*choice, kChoiceNew);
    const std::optional<window_info> ask = wait_for_window(kNewBlockDialog, 60s);
    ASSERT_TRUE(ask.has_value()) << "新建板块 asks for the name; shown: " << shown_captions();
    ASSERT_TRUE(retype_until_shown(ask->handle, kNameField, kBlockName));
    press(*ask, kOk);
    ASSERT_TRUE(wait_until([&] { return !shown_window(kNewBlockDialog); }, 30s)) << "确定 makes the block";
    std::optional<window_info> choice_list;
    ASSERT_TRUE(wait_until([&] {
        choice_list = child(choice->handle, kChoiceList);
        return choice_list && rows(choice_list->handle) == std::vector<std::string>{kBlockName};
    }, 30s)) << "the choice lists the new block alone";
    x.click(choice_list->x + 30, choice_list->y + 8);
    press(*choice, kOk);
    ASSERT_TRUE(wait_until([&] { return !shown_window(kChooseBlock); }, 30s)) << "确定 exports into the block";

    // The block holds what the screening found: every stock the condition tells of as computed
    // here, and as many as the log says.
    journey::blocks_on_disk blocks;
    ASSERT_TRUE(wait_until([&] { return !(blocks = journey::user_blocks_in(block_file()))[kBlockName].empty(); }, 30s))
        << "the block file holds the block";
    const std::vector<symbol_info>& members = blocks[kBlockName];
    EXPECT_EQ(std::to_string(members.size()), found_count[1].str()) << "the block holds what the log counts";
    std::set<std::string> found;
    for (const symbol_info& m : members)
        if (told.count(m.code)) found.insert(m.code);
    // A stock told otherwise than the program found is shown with its last closes.
    std::string differing;
    for (const std::string& code : told) {
        if (found.count(code) == expected.count(code)) continue;
        const std::vector<double>& closes = closes_of[code];
        differing += "\n" + code + ":";
        for (size_t i = closes.size() > static_cast<size_t>(long_days) + 1 ? closes.size() - long_days - 1 : 0; i < closes.size(); ++i)
            differing += " " + price_text(closes[i]);
    }
    EXPECT_EQ(found, expected) << "short " << short_days << ", long " << long_days << ", window " << window << "; "
                               << told.size() << " told" << differing;

    press(*screening, kCloseScreening);
    EXPECT_TRUE(wait_until([&] { return !shown_window(kScreening); }, 30s)) << "关闭 closes " << kScreening;
    keep_screen("screening-result");
}

}  // namespace screening_journey
