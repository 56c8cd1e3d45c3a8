// The back-test's stock picker as a trader uses it, by mouse through the window system:
// 训练评测 → 指标评测 opens the settings over the back-test page; 选择股票 opens the picker; a
// list is clicked on the left, a stock double-clicked and then another one clicked on the right,
// and 确定 makes the stock clicked last the back-test's stock. The picker keeps answering the
// mouse all along.
#include "tests/app/journeys/desktop/desktop_session.h"

namespace {

using namespace desktop;
using namespace std::chrono_literals;

constexpr unsigned kSelectSymbol = 1165, kSymbolLine = 1125;
constexpr unsigned kRanges = 7004, kSymbols = 7005, kCountLine = 1175, kOk = 1;

class BacktestPickerJourney : public desktop_session {};

TEST_F(BacktestPickerJourney, TheStockClickedInThePickerBecomesTheBackTestsStock)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(open_band_menu_with("多指标评测")) << "the band's 训练评测 menu";
    ASSERT_TRUE(choose_menu_item("指标评测"));
    const std::optional<window_info> settings = wait_for_window("评测设置", 60s);
    ASSERT_TRUE(settings.has_value()) << "the back-test's settings open; shown: " << shown_captions();
    const std::optional<window_info> button = child(settings->handle, kSelectSymbol);
    ASSERT_TRUE(button.has_value());
    x.click(button->center_x(), button->center_y());
    const std::optional<window_info> picker = wait_for_window("选择股票", 60s);
    ASSERT_TRUE(picker.has_value()) << "选择股票 opens the picker; shown: " << shown_captions();

    const std::optional<window_info> ranges = child(picker->handle, kRanges);
    const std::optional<window_info> symbols = child(picker->handle, kSymbols);
    ASSERT_TRUE(ranges && symbols);
    x.click(ranges->x + 30, ranges->y + 8);  // 上证A股, the first list
    std::vector<std::string> listed;
    ASSERT_TRUE(wait_until([&] { return (listed = rows(symbols->handle)).size() >= 3; }, 30s))
        << "the list clicked lists its stocks";

    // A double click on the first stock, then a click further down: the picker follows both.
    ASSERT_TRUE(x.run({"xdotool", "mousemove", "--sync", std::to_string(symbols->x + 40), std::to_string(symbols->y + 8)}));
    ASSERT_TRUE(x.run({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"}));
    EXPECT_TRUE(wait_until([&] { return text_of(picker->handle, kCountLine).value_or("").find("已选择 1 只") != std::string::npos; },
                           30s))
        << "a double click selects the stock: " << text_of(picker->handle, kCountLine).value_or("(gone)");
    ASSERT_TRUE(shown_window("选择股票").has_value()) << "the picker stays open";
    x.click(symbols->x + 40, symbols->y + 37);
    const std::optional<window_info> ok = child(picker->handle, kOk);
    ASSERT_TRUE(ok.has_value());
    x.click(ok->center_x(), ok->center_y());
    EXPECT_TRUE(wait_until([&] { return !shown_window("选择股票"); }, 30s)) << "确定 closes the picker";
    // The row under the second click depends on the font's height: one of the rows below the
    // first, not the first.
    auto shows = [](const std::optional<std::string>& line, const std::string& name) {
        return line && line->size() > name.size() && line->ends_with(" " + name);
    };
    std::optional<std::string> line;
    EXPECT_TRUE(wait_until([&] {
        line = text_of(settings->handle, kSymbolLine);
        return shows(line, listed[1]) || shows(line, listed[2]) || (listed.size() > 3 && shows(line, listed[3]));
    }, 30s)) << "the settings show the stock clicked last: \"" << line.value_or("(gone)") << "\"";
    EXPECT_FALSE(shows(line, listed[0])) << "not the one double-clicked before";
    EXPECT_TRUE(shown_window("评测设置").has_value()) << "the settings stay open for the rest";
}

}  // namespace
