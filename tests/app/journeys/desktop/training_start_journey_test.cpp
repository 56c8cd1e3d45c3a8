// K-line training started as a trader starts it, by mouse through the window system: 训练评测 →
// K线训练 opens the training page; a click on the panel's 开始训练 opens the set-up 训练任务, and a
// click on its 开始训练 closes it. Nothing is downloaded here, so no stock holds the 500 day bars
// the default set-up asks for, and the panel says so.
#include "tests/app/journeys/desktop/desktop_session.h"

namespace {

using namespace desktop;
using namespace std::chrono_literals;

constexpr unsigned kViewPane = 59650;  // the page's view
constexpr unsigned kStartButton = 1;
constexpr const char* kMainCaption = "Velmor金融终端";

class TrainingStartJourney : public desktop_session {};

TEST_F(TrainingStartJourney, ClicksOnStartOpenTheSetUpAndCloseIt)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(open_band_menu_with("多指标评测")) << "the band's 训练评测 menu";
    ASSERT_TRUE(choose_menu_item("K线训练"));
    // The training view: the chart on the left 77 %, the panel on the right, whose first button
    // (开始训练) lies 10 pixels in, below the title (150) and account (90) bands, centred in the
    // button band (90 high, two rows of 24 with 10 between).
    std::optional<window_info> view;
    ASSERT_TRUE(wait_until([&] { return (view = child(main->handle, kViewPane)) && view->visible; }, 60s));
    const int panel_left = view->x + static_cast<int>(0.77 * view->width);
    const int start_x = panel_left + 10 + 20, start_y = view->y + 150 + 90 + 16 + 12;

    std::optional<window_info> setup;
    ASSERT_TRUE(wait_until([&] {
        if (!shown_window("训练任务")) x.click(start_x, start_y);
        return (setup = wait_for_window("训练任务", 5s)).has_value();
    }, 60s)) << "a click on 开始训练 opens the set-up; shown: " << shown_captions();

    // A message box is the toolkit's own window: the window system tells whether one is up.
    auto captioned_main = [&] {
        const std::string named =
            x.run_output({"xdotool", "search", "--onlyvisible", "--name", std::string("^") + kMainCaption + "$"});
        return std::count(named.begin(), named.end(), '\n');
    };
    ASSERT_EQ(captioned_main(), 1) << "the main window alone, under the set-up";
    const std::optional<window_info> ok = child(setup->handle, kStartButton);
    ASSERT_TRUE(ok.has_value());
    x.click(ok->center_x(), ok->center_y());
    EXPECT_TRUE(wait_until([&] { return !shown_window("训练任务"); }, 30s)) << "a click on 开始训练 closes the set-up";
    EXPECT_TRUE(wait_until([&] { return captioned_main() == 2; }, 30s)) << "没有可用股票: the main window and the message";
}

}  // namespace
