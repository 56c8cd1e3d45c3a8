// A user block made and filled as a trader does it, by keyboard and mouse through the window
// system: 自定义板块管理 from the list's 自定▼ tab, 新建板块 with a name typed key by key
// (capitals, a colon and brackets, none of which may open the keyboard wizard), a stock of the
// quote list added by its row menu's 添加到自定义板块, the block opened from the same tab listing
// exactly that stock, and the block still there when the manager opens again. Then F6, the
// watch list's key, shows 自选股 with the stock put there by the row menu.
#include "tests/app/journeys/desktop/shown_quote_list.h"
#include "tests/app/journeys/desktop/trading_session.h"

namespace user_block_journey {

using namespace desktop;
using namespace std::chrono_literals;

constexpr const char* kBlockName = "my:(Ab)x";
constexpr const char* kManager = "自定义板块管理";
constexpr const char* kNewBlockDialog = "新建自定义板块";
constexpr const char* kChooseBlock = "添加到自定义板块";
constexpr unsigned kManagerNew = 1107, kManagerBlocks = 7004, kManagerMembers = 7005, kManagerQuit = 1;
constexpr unsigned kNameField = 1126, kOk = 1, kChoiceList = 1058;

// The market stands at ten in the morning: the list shows its prices, and no row moves.
class UserBlockJourney : public trading_session {
protected:
    // A button of the quote list's tab strip as it is drawn: caption, place on the screen,
    // whether it is the selected one.
    struct strip_button {
        std::string caption;
        int x = 0, y = 0, width = 0, height = 0;
        bool selected = false;
    };
    std::vector<strip_button> strip() const
    {
        std::vector<strip_button> best;
        for (const window_info& c : children(main->handle)) {
            if (!c.visible || c.window_class != "TabbedPanel_$A") continue;
            std::vector<strip_button> buttons;
            for (const std::string& row : rows(c.handle)) {
                const std::vector<std::string> f = split(row, '\t');
                if (f.size() < 3) continue;
                strip_button b{f[0]};
                std::istringstream(f[1]) >> b.x >> b.y >> b.width >> b.height;
                b.selected = f[2] == "1";
                buttons.push_back(b);
            }
            // The quote list's strip is the one with the user-list tabs.
            if (std::any_of(buttons.begin(), buttons.end(), [](const strip_button& b) { return b.caption.starts_with("自定"); }))
                best = buttons;
        }
        return best;
    }
    std::optional<strip_button> strip_button_starting(const std::string& caption) const
    {
        for (const strip_button& b : strip())
            if (b.caption.starts_with(caption) && b.width > 0) return b;
        return std::nullopt;
    }
    // The 自定▼ tab clicked and one of its menu's items chosen.
    ::testing::AssertionResult choose_from_custom_tab(const std::string& item)
    {
        std::optional<strip_button> tab;
        if (!wait_until([&] { return (tab = strip_button_starting("自定")).has_value(); }, 60s))
            return ::testing::AssertionFailure() << "the quote list shows no 自定▼ tab";
        x.click(tab->x + tab->width / 2, tab->y + tab->height / 2);
        if (!choose_menu_item(item)) {
            std::string offered;
            for (const menu_item& i : shown_menu()) offered += "\"" + i.text + "\" ";
            return ::testing::AssertionFailure() << "the 自定▼ menu offers no " << item << "; it offers " << offered;
        }
        return ::testing::AssertionSuccess();
    }
    std::vector<std::string> listed(const window_info& dialog, unsigned id) const
    {
        const std::optional<window_info> list = child(dialog.handle, id);
        return list ? rows(list->handle) : std::vector<std::string>{};
    }
    // The block manager opened from the tab, its block list once it shows.
    std::optional<window_info> open_manager()
    {
        EXPECT_TRUE(choose_from_custom_tab(kManager));
        const std::optional<window_info> manager = wait_for_window(kManager);
        EXPECT_TRUE(manager.has_value()) << kManager << " opens; shown: " << shown_captions();
        return manager;
    }
    void close_manager(const window_info& manager)
    {
        press(manager, kManagerQuit);
        EXPECT_TRUE(wait_until([&] { return !shown_window(kManager); }, 30s)) << "退出 closes " << kManager;
    }

    shown_quote_list list{*this};
};

TEST_F(UserBlockJourney, ABlockNamedByKeysHoldsTheStockAddedByTheRowMenuAndF6ShowsTheWatchList)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(wait_until([&] { return list.sheet() && list.column("代码") >= 0 && list.rows().size() > 10; }, 60s))
        << "the first page lists stocks";
    ASSERT_TRUE(list.measure_rows());

    // 新建板块, the name typed key by key, 确定.
    std::optional<window_info> manager = open_manager();
    ASSERT_TRUE(manager.has_value());
    press(*manager, kManagerNew);
    const std::optional<window_info> ask = wait_for_window(kNewBlockDialog);
    ASSERT_TRUE(ask.has_value()) << "新建板块 asks for the name; shown: " << shown_captions();
    const std::optional<window_info> field = child(ask->handle, kNameField);
    ASSERT_TRUE(field.has_value());
    x.click(field->center_x(), field->center_y());
    ASSERT_TRUE(wait_until([&] { auto f = focus(); return f && f->handle == field->handle; }, 20s)) << "the name field takes the keyboard";
    x.type(kBlockName);
    std::optional<std::string> typed;
    EXPECT_TRUE(wait_until([&] { return (typed = text_of(ask->handle, kNameField)) == kBlockName; }, 20s))
        << "the name field shows \"" << typed.value_or("(gone)") << "\"";
    EXPECT_EQ(shown_windows_captioned("键盘精灵"), 0u) << "the keys typed opened the keyboard wizard";
    keep_picture("user-block-name-typed");
    press(*ask, kOk);
    ASSERT_TRUE(wait_until([&] { return !shown_window(kNewBlockDialog); }, 30s)) << "确定 closes " << kNewBlockDialog;
    std::vector<std::string> blocks;
    EXPECT_TRUE(wait_until([&] {
        blocks = listed(*manager, kManagerBlocks);
        return std::find(blocks.begin(), blocks.end(), kBlockName) != blocks.end();
    }, 30s)) << "the manager lists the new block; it lists " << ::testing::PrintToString(blocks);
    close_manager(*manager);

    // The first stock of the list, added to the block by its row menu.
    const std::vector<std::string> first = list.rows().front();
    const std::string code = first.at(static_cast<size_t>(list.column("代码")));
    const std::string name = first.at(static_cast<size_t>(list.column("名称")));
    const auto row = list.row_point(0);
    ASSERT_TRUE(row.has_value());
    x.click(row->first, row->second, 3);
    ASSERT_TRUE(choose_menu_item(kChooseBlock)) << "the row menu offers " << kChooseBlock;
    const std::optional<window_info> choice = wait_for_window(kChooseBlock);
    ASSERT_TRUE(choice.has_value()) << "the choice of blocks opens";
    std::vector<std::string> choices;
    ASSERT_TRUE(wait_until([&] { return !(choices = listed(*choice, kChoiceList)).empty(); }, 30s));
    // A fresh installation has no block of its own: the new one is the list's only row.
    ASSERT_EQ(choices, std::vector<std::string>{kBlockName});
    const std::optional<window_info> choice_list = child(choice->handle, kChoiceList);
    ASSERT_TRUE(choice_list.has_value());
    x.click(choice_list->x + 30, choice_list->y + 8);
    press(*choice, kOk);
    ASSERT_TRUE(wait_until([&] { return !shown_window(kChooseBlock); }, 30s)) << "确定 closes " << kChooseBlock;

    // The block opened from the tab lists exactly that stock.
    ASSERT_TRUE(choose_from_custom_tab(kBlockName));
    std::vector<std::string> codes;
    EXPECT_TRUE(wait_until([&] { return (codes = list.cells("代码")) == std::vector<std::string>{code}; }, 60s))
        << "the block lists " << code << " alone; it lists " << ::testing::PrintToString(codes);
    keep_picture("user-block-page");

    // Closed and opened again, the manager still has the block with the stock.
    manager = open_manager();
    ASSERT_TRUE(manager.has_value());
    std::vector<std::string> members;
    EXPECT_TRUE(wait_until([&] {
        blocks = listed(*manager, kManagerBlocks);
        members = listed(*manager, kManagerMembers);
        return blocks == std::vector<std::string>{kBlockName} && members.size() == 1;
    }, 30s)) << "the manager lists the block " << ::testing::PrintToString(blocks) << " with its stock "
             << ::testing::PrintToString(members);
    if (members.size() == 1) EXPECT_NE(members.front().find(name), std::string::npos) << "the member is " << name;
    keep_picture("user-block-manager-again");
    close_manager(*manager);

    // F6 shows 自选股, not another user list: the stock the row menu puts there is what it lists.
    ASSERT_TRUE(choose_from_custom_tab(kBlockName));
    ASSERT_TRUE(wait_until([&] { return list.cells("代码") == std::vector<std::string>{code}; }, 60s));
    ASSERT_TRUE(list.add_to_watch_list(0));
    const auto sheet = list.sheet();
    ASSERT_TRUE(sheet.has_value());
    x.click(sheet->center_x(), sheet->center_y());
    x.key("F6");
    std::optional<strip_button> tab;
    EXPECT_TRUE(wait_until([&] {
        tab = std::nullopt;
        for (const strip_button& b : strip())
            if (b.selected) tab = b;
        return tab && tab->caption.starts_with("自选股") && list.cells("代码") == std::vector<std::string>{code};
    }, 60s)) << "F6 shows 自选股 with " << code << "; the tab shown is " << (tab ? tab->caption : "none") << ", listing "
             << ::testing::PrintToString(list.cells("代码"));
    keep_picture("user-block-f6-watch-list");
}

}  // namespace user_block_journey
