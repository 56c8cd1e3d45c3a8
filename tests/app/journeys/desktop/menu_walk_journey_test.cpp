// A trader looks around the whole program by mouse through the window system, on a market that
// trades (the pages that place every stock need its prices): every page of the
// title band's 版面 menu is chosen once and shows its views, drawn; every entry of the 系统 and 工具
// menus opens its window or its message box, which then closes by the window manager's close
// button.
#include "tests/app/journeys/desktop/trading_desktop.h"

#include <map>
#include <set>

namespace {

using namespace desktop;
using namespace std::chrono_literals;

constexpr unsigned kFirstPaneId = 59648, kLastPaneId = 59903;

// The pages that show what the web server serves (the company pages' web form, the cloud's
// strategies).
const std::set<std::string> kWebPages = {"个股资料", "云策略"};

class MenuWalkJourney : public trading_desktop_session {
protected:
    // The menu's items after opening it from the band, then the menu closed again.
    std::vector<menu_item> items_of_menu_with(const std::string& item)
    {
        EXPECT_TRUE(reopen_band_menu_with(item)) << "the band's menu with " << item;
        std::vector<menu_item> items = shown_menu();
        x.key("Escape");
        wait_until([&] { return shown_menu().empty(); }, 10s);
        return items;
    }

    // Chooses an item of the band's menu that offers `anchor`.
    bool choose(const std::string& anchor, const std::string& item)
    {
        return reopen_band_menu_with(anchor) && choose_menu_item(item);
    }

    // The views of the page on screen: the shown panes of the main window's layout (frame pane
    // ids), by handle.
    std::map<std::string, window_info> shown_views() const
    {
        std::map<std::string, window_info> views;
        for (const window_info& c : children(main->handle))
            if (c.visible && c.id >= kFirstPaneId && c.id <= kLastPaneId && c.width >= 40 && c.height >= 40 &&
                c.window_class != "CSSplitterWnd")
                views.emplace(c.handle, c);
        return views;
    }

    // Whether the screen's area of a window shows a picture rather than a flat fill: some of
    // its pixels differ from the colour it has most.
    bool drawn(const window_info& w) const
    {
        const screen_picture p = x.screen();
        if (p.pixels.empty()) return false;
        std::map<uint32_t, int> colours;
        int total = 0;
        for (int py = std::max(0, w.y); py < std::min(p.height, w.y + w.height); ++py)
            for (int px = std::max(0, w.x); px < std::min(p.width, w.x + w.width); ++px, ++total) ++colours[p.at(px, py)];
        int most = 0;
        for (const auto& [colour, n] : colours) most = std::max(most, n);
        return total > 0 && colours.size() >= 3 && total - most >= total / 200;
    }

    // Closes the message boxes shown over the main window, the newest first, by the close
    // button of their frames; whether none is left.
    bool close_message_boxes(size_t windows_before)
    {
        return wait_until([&] {
            const std::vector<std::string> shown = program_windows();
            if (shown.size() <= windows_before) return true;
            click_frame_close_button(shown.back());
            return wait_until([&] { return program_windows().size() < shown.size(); }, 5s) &&
                   program_windows().size() <= windows_before;
        }, 30s);
    }

    // Clicks the close button the window manager drew on a window's frame: at the right end of
    // its title, as openbox lays it out, a square as high as the title. The window system
    // tells the frame's sizes, and the window's place plus the frame's (its left and top
    // counted twice).
    bool click_frame_close_button(const std::string& id)
    {
        std::map<std::string, int> shape;
        std::istringstream geometry(x.run_output({"xdotool", "getwindowgeometry", "--shell", id}));
        for (std::string line; std::getline(geometry, line);)
            if (const size_t eq = line.find('='); eq != std::string::npos) shape[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
        const std::string extents = x.run_output({"xprop", "-id", id, "_NET_FRAME_EXTENTS"});
        int left = 0, right = 0, top = 0, bottom = 0;
        const size_t eq = extents.find('=');
        if (!shape.contains("WIDTH") || eq == std::string::npos ||
            std::sscanf(extents.c_str() + eq + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom) != 4 || top < 8)
            return false;
        const int client_x = shape["X"] - left, client_y = shape["Y"] - top;
        return x.click(client_x + shape["WIDTH"] + right - top / 2 - 1, client_y - top / 2);
    }
    // The same for a window of the program with the caption.
    bool click_frame_close_button(const window_info& window)
    {
        const std::string ids = x.run_output({"xdotool", "search", "--onlyvisible", "--name", "^" + window.text + "$"});
        const std::string id = ids.substr(0, ids.find('\n'));
        return !id.empty() && click_frame_close_button(id);
    }

    // What the entries of the 系统 and 工具 menus open: the window's caption, or none where the
    // entry asks its question in a message box.
    static const std::map<std::string, std::optional<std::string>>& entry_windows()
    {
        static const std::map<std::string, std::optional<std::string>> windows = {
            {"盘后数据下载", "盘后数据下载"},   {"数据导出", "数据导出"},   {"数据导入", "数据导入"},
            {"远古数据导入", "导入0508历史数据"}, {"云端上传", "云存储"},     {"云同步", std::nullopt},
            {"云同步还原", std::nullopt},      {"数据备份", "备份与恢复"}, {"主站测速", "主站测速"},
            {"检查更新", std::nullopt},        {"系统设置", "选项"},       {"退出", std::nullopt},
            {"公式管理器", "公式管理器"},       {"股票仓位计算器", "股票仓位计算器"},
        };
        return windows;
    }
};

// The pages in parts, a process each, so that each part stays well inside a test's time on a
// loaded machine.
constexpr size_t kParts = 4;
class LayoutMenuWalk : public MenuWalkJourney, public ::testing::WithParamInterface<size_t> {};

TEST_P(LayoutMenuWalk, EachPageShowsItsViewsDrawn)
{
    ASSERT_TRUE(start());
    std::vector<std::string> pages;
    for (const menu_item& item : items_of_menu_with("报价列表")) {
        if (item.text == "返回") break;
        if (item.enabled) pages.push_back(item.text);
    }
    ASSERT_GE(pages.size(), 20u) << "the pages of the 版面 menu";
    // 期货行情 makes a contract the current symbol: it comes last, so that the stock pages show
    // a stock's data.
    std::stable_partition(pages.begin(), pages.end(), [](const std::string& p) { return p != "期货行情"; });
    const size_t part = (pages.size() + kParts - 1) / kParts, first = std::min(pages.size(), part * GetParam());
    pages = std::vector(pages.begin() + static_cast<long>(first), pages.begin() + static_cast<long>(std::min(pages.size(), first + part)));

    // What some pages are made of, as the program answers for them: a list of rows, or a
    // K-line chart with its panes' titles.
    static const std::map<std::string, std::string> kinds = {
        {"报价列表", "list"}, {"板块分析", "list"}, {"期货行情", "list"}, {"云笔", "list"},
        {"技术分析", "chart"}, {"往年K线", "chart"}, {"筹码分布", "chart"}, {"个股矩阵", "chart"},
    };
    std::map<std::string, window_info> before = shown_views();
    const size_t own_windows = program_windows().size();
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(choose("报价列表", page));
        // A page of its own views: those of the page before go, unless it is the same page.
        std::map<std::string, window_info> views;
        EXPECT_TRUE(wait_until([&] {
            views = shown_views();
            bool replaced = !views.empty();
            for (const auto& [handle, view] : views) replaced = replaced && !before.contains(handle);
            return replaced || (page == "报价列表" && !views.empty());
        }, 60s)) << "the page's views show";
        // Its largest view draws within the bound; the pages of the web server's service stay
        // empty here, as the journey runs no web server.
        const window_info* largest = nullptr;
        for (const auto& [handle, view] : views)
            if (!largest || view.width * view.height > largest->width * largest->height) largest = &view;
        if (largest && !kWebPages.contains(page))
            // 热点散点 places every stock of the market: under the sanitizer on a loaded machine that
            // took over a minute once.
            EXPECT_TRUE(wait_until([&] { return drawn(*largest); }, 180s)) << "the page shows nothing drawn";
        if (const auto kind = kinds.find(page); kind != kinds.end()) {
            const bool list = kind->second == "list";
            EXPECT_TRUE(wait_until([&] {
                for (const window_info& c : children(main->handle)) {
                    if (!c.visible || (list ? c.id != quote_sheet_id : !views.contains(c.handle))) continue;
                    const std::vector<std::string> shown = rows(c.handle);
                    // A list row starts with a code; a chart's main pane title names the symbol and period.
                    if (!shown.empty() && (list ? !shown[0].starts_with("\t") : shown[0].find("线") != std::string::npos))
                        return true;
                }
                return false;
            }, 60s)) << "the page shows its " << kind->second;
        }
        for (const window_info& w : windows())
            EXPECT_FALSE(w.visible && w.window_class == "#32770") << "the page opened \"" << w.text << "\"";
        // A web page says in a message box that it cannot reach its service.
        if (kWebPages.contains(page)) {
            wait_until([&] { return program_windows().size() > own_windows; }, 5s);
            EXPECT_TRUE(close_message_boxes(own_windows)) << "its close button closes the message box";
        }
        EXPECT_EQ(program_windows().size(), own_windows) << "the page asked something in a message box";
        before = views;
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, LayoutMenuWalk, ::testing::Range<size_t>(0, kParts),
                         [](const ::testing::TestParamInfo<size_t>& info) { return "Part" + std::to_string(info.param + 1); });

TEST_F(MenuWalkJourney, EveryEntryOfTheSystemAndToolMenusOpensItsWindowWhichThenCloses)
{
    ASSERT_TRUE(start());
    const std::map<std::string, std::optional<std::string>>& opens = entry_windows();
    std::set<std::string> tried;
    const size_t own_windows = program_windows().size();
    for (const char* anchor : {"系统设置", "公式管理器"}) {
        for (const menu_item& item : items_of_menu_with(anchor)) {
            if (!item.enabled || item.text == "断开连接") continue;
            SCOPED_TRACE(item.text);
            const auto known = opens.find(item.text);
            ASSERT_NE(known, opens.end()) << "an entry that opens no window the journey knows";
            tried.insert(item.text);
            ASSERT_TRUE(choose(anchor, item.text));
            if (!known->second) {
                ASSERT_TRUE(wait_until([&] { return program_windows().size() > own_windows; }, 60s)) << "its message box shows";
                EXPECT_TRUE(close_message_boxes(own_windows)) << "its close button closes the message box";
                continue;
            }
            const std::optional<window_info> window = wait_for_window(*known->second, 60s);
            ASSERT_TRUE(window.has_value()) << "it opens " << *known->second << "; shown: " << shown_captions();
            // A click the window manager took before the program drew the window is tried again.
            bool closed = false;
            for (int attempt = 0; attempt < 3 && !closed; ++attempt)
                closed = click_frame_close_button(*window) &&
                         wait_until([&] { return !shown_window(*known->second); }, 10s);
            EXPECT_TRUE(closed) << "the close button closes " << *known->second;
            if (shown_window(*known->second)) {
                x.key("Escape");
                ASSERT_TRUE(wait_until([&] { return !shown_window(*known->second); }, 30s)) << "Esc closes it";
            }
        }
    }
    for (const auto& [entry, window] : opens) EXPECT_TRUE(tried.contains(entry)) << entry << " is not offered";
    ASSERT_TRUE(program.running()) << "the program runs on after 退出's question was closed";
}

}  // namespace
