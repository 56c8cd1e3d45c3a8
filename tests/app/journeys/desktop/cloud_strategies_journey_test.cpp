// 云策略 as a trader meets it, by mouse through the window system, with the loopback web server's
// cloud service beside the quote server: chosen from the title band's 版面 menu, the page shows
// the strategy cards with a heading and strategy names that stand out from their background;
// a click on a strategy runs it at the cloud service and the list of the stocks it picked opens.
#include "tests/app/journeys/desktop/desktop_session.h"

#include "tools/quote-server/universe/security_universe.h"
#include "tools/web-server/web_server.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <set>

namespace cloud_strategies_journey {

using namespace desktop;
using namespace std::chrono_literals;

constexpr unsigned kQuoteSheet = 257, kFirstView = 59650;
constexpr const char* kStrategy = "均线多头排列";  // the first card's strategy

// How far apart two colours look: the difference of their brightness (0 to 255).
int contrast(uint32_t a, uint32_t b)
{
    auto brightness = [](uint32_t rgb) {
        return (299 * static_cast<int>(rgb >> 16 & 0xFF) + 587 * static_cast<int>(rgb >> 8 & 0xFF) + 114 * static_cast<int>(rgb & 0xFF)) / 1000;
    };
    return std::abs(brightness(a) - brightness(b));
}

// A band of the page's rows of pixels that hold anything besides the page's background.
struct band {
    int top = 0, bottom = 0;  // [top, bottom)
};

class CloudStrategiesJourney : public desktop_session {
public:
    void SetUp() override
    {
        desktop_session::SetUp();
        if (HasFatalFailure()) return;
        web = std::make_unique<web_server::web_server>(web_server::server_options{});
        // The trader's login name is a cloud user, as the quote server takes any name.
        web->cloud().accept_any_user(true);
        // The strategies pick among stocks spread over the served market.
        const auto universe = quote_server::universe_of(desktop_market_data());
        std::vector<web_server::cloud_symbol> stocks;
        for (const auto& s : universe->securities)
            if (s.kind == quote_server::security_kind::a_share && !s.suspended) stocks.push_back({s.market, s.code});
        std::vector<web_server::cloud_symbol> sample;
        for (size_t i = 0; i < stocks.size() && sample.size() < 30; i += std::max<size_t>(1, stocks.size() / 30))
            sample.push_back(stocks[i]);
        web->cloud().set_symbols(sample);
        ASSERT_TRUE(web->start());
        write_file(install_tree / "Sys/Net.xml",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NET_V1>\n<NM Name=\"本机行情\" Ip=\"127.0.0.1\" Port=\"" +
                       std::to_string(server->port()) + "\"/>\n<CLOUDDATA URL=\"" + web->base_url() + "\"/>\n</NET_V1>\n");
    }

    void TearDown() override
    {
        desktop_session::TearDown();
        if (web) web->stop();
    }

protected:
    // The cards: the first view of the page, left of its lists.
    std::optional<window_info> page_view() const
    {
        for (const window_info& c : children(main->handle))
            if (c.visible && c.id == kFirstView) return c;
        return std::nullopt;
    }

    static std::vector<band> bands(const screen_picture& screen, const window_info& view, uint32_t background)
    {
        std::vector<band> out;
        bool open = false;
        for (int y = view.y; y < std::min(view.y + view.height, screen.height); ++y) {
            bool ink = false;
            for (int x = view.x; x < std::min(view.x + view.width, screen.width) && !ink; ++x)
                ink = screen.at(x, y) != background;
            if (ink && !open) out.push_back({y, y + 1});
            if (ink) out.back().bottom = y + 1;
            open = ink;
        }
        return out;
    }

    // The strongest contrast within a band between its text and what the text is drawn on
    // (the band's most common colour besides the page's background, or the background itself).
    static int text_contrast(const screen_picture& screen, const window_info& view, const band& b, uint32_t background)
    {
        std::map<uint32_t, int> counts;
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = view.x; x < view.x + view.width; ++x) ++counts[screen.at(x, y)];
        uint32_t ground = background;
        int most = 0;
        for (const auto& [colour, n] : counts)
            if (colour != background && n > most && n > (b.bottom - b.top) * view.width / 20) {
                ground = colour;
                most = n;
            }
        int best = 0;
        for (const auto& [colour, n] : counts)
            if (colour != ground) best = std::max(best, contrast(colour, ground));
        return best;
    }

    std::unique_ptr<web_server::web_server> web;
};

TEST_F(CloudStrategiesJourney, TheCardsAreReadableAndAClickedStrategyListsItsPicks)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(open_band_menu_with("云策略")) << "the band's 版面 menu";
    ASSERT_TRUE(choose_menu_item("云策略"));

    // The cards: a heading over the group's title row, then the row of strategy names.
    std::optional<window_info> view;
    screen_picture screen;
    std::vector<band> drawn;
    uint32_t background = 0;
    ASSERT_TRUE(wait_until([&] {
        view = page_view();
        if (!view || view->width < 200) return false;
        screen = x.screen();
        if (screen.pixels.empty()) return false;
        background = screen.at(view->x + view->width - 3, view->y + view->height - 3);
        drawn = bands(screen, *view, background);
        return drawn.size() >= 2;
    }, 60s)) << "the page draws its cards; shown: " << shown_captions();
    keep_picture("cloud strategies");
    EXPECT_GE(text_contrast(screen, *view, drawn[0], background), 100) << "the heading stands out from its box";
    EXPECT_GE(text_contrast(screen, *view, drawn[1], background), 100) << "the strategy names stand out from the page";

    // A click on the first strategy's name, at the left of its row.
    int left = view->x + view->width;
    for (int y = drawn[1].top; y < drawn[1].bottom; ++y)
        for (int px = view->x; px < left; ++px)
            if (screen.at(px, y) != background) left = px;
    x.click(left + 12, (drawn[1].top + drawn[1].bottom) / 2);

    uint64_t id = 0;
    for (const web_server::cloud_selection& s : web->cloud().selections())
        if (s.name == kStrategy) id = s.id;
    ASSERT_NE(id, 0u) << "the cloud service offers " << kStrategy;
    std::set<std::string> picked;
    for (const web_server::cloud_symbol& s : web->cloud().picks(id, 101)) picked.insert(s.code);
    ASSERT_FALSE(picked.empty());
    std::set<std::string> listed;
    EXPECT_TRUE(wait_until([&] {
        for (const window_info& c : children(main->handle)) {
            if (!c.visible || c.id != kQuoteSheet) continue;
            const std::vector<header_cell> cells = header(c.handle);
            size_t code = cells.size();
            for (size_t i = 0; i < cells.size(); ++i)
                if (cells[i].text.starts_with("代码")) code = i;
            listed.clear();
            for (const std::string& row : rows(c.handle)) {
                const std::vector<std::string> f = split(row, '\t');
                if (code < f.size() && !f[code].empty()) listed.insert(f[code]);
            }
            if (listed == picked) return true;
        }
        return false;
    }, 90s)) << "the list of " << kStrategy << " shows its " << picked.size() << " picks; it shows " << listed.size()
             << " codes; the cloud service was asked " << web->cloud().hits("/select/getId") << " times, refused "
             << web->cloud().refused();
    keep_picture("cloud strategy picks");
}

// A strategy that cannot run says why in words, in a message box the trader closes with its
// button, for each way the cloud service fails: it refuses the logged-in user, it cannot run the
// strategy, or it cannot be reached at all. No code or request text shows.
TEST_F(CloudStrategiesJourney, AFailedStrategySaysInWordsWhatFailed)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(open_band_menu_with("云策略")) << "the band's 版面 menu";
    ASSERT_TRUE(choose_menu_item("云策略"));
    // The strategy names the cards drew, with their places.
    std::vector<std::string> name;
    int at_x = 0, at_y = 0;
    ASSERT_TRUE(wait_until([&] {
        const std::optional<window_info> cards = page_view();
        if (!cards) return false;
        if (const auto lines = probe->ask("drawn " + cards->handle))
            for (const std::string& line : *lines) {
                const std::vector<std::string> f = split(unescape(line), '\t');
                if (f.size() < 5 || f[0] != "text" || f[2] != "均线多头") continue;
                int w = 0, h = 0;
                std::istringstream(f[3]) >> at_x >> at_y >> w >> h;
                at_x += w / 2, at_y += h / 2;
                name = f;
            }
        return !name.empty();
    }, 60s)) << "the cards draw the strategy 均线多头";

    struct failure {
        const char* what;
        std::function<void()> make;
        const char* says;
    };
    // The strategies' ids are known from the page's rankings by now: the run itself fails.
    const failure failures[] = {
        {"a refused user", [&] { web->cloud().accept_any_user(false); }, "不接受当前登录的用户"},
        {"a run the service could not do", [&] { web->cloud().accept_any_user(true), web->cloud().set_code("/select/GetResult", 500); },
         "未能执行选股策略"},
        {"no service", [&] { web->stop(); }, "无法连接云端选股服务"},
    };
    for (const failure& f : failures) {
        SCOPED_TRACE(f.what);
        f.make();
        x.click(at_x, at_y);
        std::vector<message_box> boxes;
        ASSERT_TRUE(wait_until([&] { return !(boxes = shown_boxes()).empty(); }, 60s)) << "a message box";
        keep_picture(std::string("cloud failure, ") + f.what);
        const message_box& box = boxes.front();
        EXPECT_NE(box.text.find(f.says), std::string::npos) << box.text;
        for (const char* raw : {"失败[", "param=", "ID", "code"}) EXPECT_EQ(box.text.find(raw), std::string::npos) << box.text;
        ASSERT_FALSE(box.buttons.empty()) << box.text;
        // The box is the toolkit's window: clicked once the window system shows it beside the
        // main window, where it then is; a click before the window manager placed it may miss.
        EXPECT_TRUE(wait_until([&] { return program_windows().size() > 1; }, 30s)) << "the window system shows the box";
        bool closed = false;
        for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
            const std::vector<message_box> now = shown_boxes();
            if (now.empty() || now.front().buttons.empty()) break;
            const menu_item& ok = now.front().buttons.front();
            x.click(ok.x + ok.width / 2, ok.y + ok.height / 2);
            closed = wait_until([&] { return shown_boxes().empty(); }, 10s);
        }
        EXPECT_TRUE(closed || shown_boxes().empty()) << "the box closes by its button";
    }
}

}  // namespace cloud_strategies_journey
