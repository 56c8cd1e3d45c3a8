// The quote list as a trader uses it on the full market, by mouse and keyboard through the window
// system: a code typed into the keyboard wizard over the list opens that stock, and on a small
// screen the columns that do not fit are reached by a scroll bar.
#include "tests/app/journeys/desktop/desktop_session.h"

#include "tools/quote-server/universe/security_universe.h"

#include <cstdlib>

namespace {

using namespace desktop;
using namespace std::chrono_literals;

constexpr unsigned kSheetId = 257;

class QuoteListJourney : public desktop_session {
protected:
    // The list of the page on screen: its sheet, the largest one shown.
    std::optional<window_info> shown_sheet() const
    {
        std::optional<window_info> found;
        for (const window_info& c : children(main->handle))
            if (c.visible && c.id == kSheetId && (!found || c.width * c.height > found->width * found->height)) found = c;
        return found;
    }
};

TEST_F(QuoteListJourney, ACodeTypedIntoTheWizardOverTheListOpensThatStock)
{
    ASSERT_TRUE(start());
    std::optional<window_info> sheet;
    ASSERT_TRUE(wait_until([&] { return (sheet = shown_sheet()).has_value(); }, 60s)) << "a quote list on the first page";
    // A Shanghai stock, far from the first page of the list.
    const auto universe = quote_server::universe_of(desktop_market_data());
    std::optional<std::string> code;
    for (auto s = universe->securities.rbegin(); s != universe->securities.rend() && !code; ++s)
        if (s->kind == quote_server::security_kind::a_share && s->market == 2 && !s->suspended) code = s->code;
    ASSERT_TRUE(code.has_value());

    // Enter picks what the wizard lists: on a loaded machine its search may still be running.
    EXPECT_TRUE(open_by_code(*sheet, *code));
    EXPECT_TRUE(wait_until([&] { return shown_windows_captioned("键盘精灵") == 0; }, 30s)) << "Enter closes the wizard";
    EXPECT_TRUE(wait_until([&] { auto s = shown_sheet(); return !s || s->handle != sheet->handle; }, 30s))
        << "the stock's chart took the list's place";
}

// A laptop's screen: the list's columns do not all fit, and a scroll bar reaches the rest.
class SmallScreenQuoteList : public QuoteListJourney {
protected:
    std::string screen_geometry() const override { return "1024x700x24"; }
};

TEST_F(SmallScreenQuoteList, TheColumnsThatDoNotFitAreReachedByAScrollBar)
{
    ASSERT_TRUE(start());
    std::optional<window_info> sheet;
    ASSERT_TRUE(wait_until([&] { return (sheet = shown_sheet()).has_value(); }, 60s)) << "a quote list on the first page";
    std::vector<header_cell> cells = header(sheet->handle);
    ASSERT_FALSE(cells.empty());
    ASSERT_EQ(cells.back().width, 0) << "the last column does not fit at 1024 pixels";
    const std::string last = cells.back().text;

    // The bar lies along the list's bottom edge, within the list's width.
    std::optional<window_info> bar;
    EXPECT_TRUE(wait_until([&] {
        for (const window_info& c : children(main->handle))
            if (c.visible && c.id == 59904 && c.width > 0 && c.x >= sheet->x - 2 && c.x + c.width <= sheet->x + sheet->width + 20 &&
                std::abs(c.y - (sheet->y + sheet->height)) < 30)
                bar = c;
        return bar.has_value();
    }, 30s)) << "a horizontal scroll bar under the list";
    if (!bar) return;
    // Clicks near its right end scroll a column a click, until the last one shows.
    EXPECT_TRUE(wait_until([&] {
        x.click(bar->x + bar->width - 4, bar->center_y());
        cells = header(sheet->handle);
        return !cells.empty() && cells.back().text == last && cells.back().width > 0;
    }, 60s)) << "the scroll bar brings " << last << " on screen";
}

}  // namespace
