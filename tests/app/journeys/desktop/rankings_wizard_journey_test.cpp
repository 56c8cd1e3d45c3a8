// The market's rankings as a trader meets them on a trading morning, by mouse and keyboard
// through the window system: 综合排名 chosen from the title band's 版面 menu fills all nine lists
// of the board, each with its values in the list's order; then, typed on the board, the keyboard
// wizard's 61 and 63 open the 涨幅 ranking of the board their texts name (深证A股 Shenzhen codes,
// 上证A股 Shanghai ones), and a typed prefix lists each of its entries once.
#include "tests/app/journeys/desktop/shown_values.h"
#include "tests/app/journeys/desktop/trading_desktop.h"

#include <set>

namespace rankings_wizard_journey {

using namespace desktop;
using namespace std::chrono_literals;

constexpr unsigned kBoardFirstSheet = 200429, kQuoteSheet = 257, kWizardResults = 1010, kWizardInput = 1011;
constexpr const char* kWizardCaption = "键盘精灵";

// The board's lists in their places, left to right and top down, with the order of their values.
struct board_list {
    const char* title;
    bool descending;
};
constexpr board_list kBoardLists[] = {
    {"今日涨幅排名", true},  {"快速涨幅排名", true}, {"今日委比正序排名", true},
    {"今日跌幅排名", false}, {"快速跌幅排名", false}, {"今日委比负序排名", false},
    {"今日振幅排名", true},  {"今日量比排名", true}, {"今日成交额排名", true},
};

// A board's row: code, name, price and the value it is ranked by.
constexpr size_t kCodeCell = 0, kRankedCell = 3;

bool is_code(const std::string& text)
{
    return text.size() == 6 && text.find_first_not_of("0123456789") == std::string::npos;
}

std::string joined_rows(const std::vector<std::string>& rows)
{
    std::string out;
    for (const std::string& row : rows) out += "\n  " + row;
    return out;
}

class RankingsWizardJourney : public trading_desktop_session {
protected:
    std::optional<window_info> shown_child(unsigned id) const
    {
        std::optional<window_info> found;
        for (const window_info& c : children(main->handle))
            if (c.visible && c.id == id && (!found || c.width * c.height > found->width * found->height)) found = c;
        return found;
    }

    // The cells of a column of the rows.
    static std::vector<std::string> column(const std::vector<std::string>& rows, size_t cell)
    {
        std::vector<std::string> out;
        for (const std::string& row : rows) {
            const std::vector<std::string> cells = split(row, '\t');
            out.push_back(cell < cells.size() ? cells[cell] : std::string());
        }
        return out;
    }

    // Whether every row on screen of a board list names a stock with a value.
    static bool filled(const std::vector<std::string>& rows)
    {
        if (rows.size() < 5) return false;
        for (const std::string& row : rows) {
            const std::vector<std::string> cells = split(row, '\t');
            if (cells.size() <= kRankedCell || !is_code(cells[kCodeCell]) || !shown_number(cells[kRankedCell])) return false;
        }
        return true;
    }

    // Types a shortcut on the view that has the keyboard and takes the wizard's first entry,
    // once the wizard lists it first.
    void open_by_wizard(const std::string& keys, const std::string& entry)
    {
        x.type(keys);
        const std::optional<window_info> wizard = wait_for_window(kWizardCaption, 30s);
        ASSERT_TRUE(wizard.has_value()) << "typing " << keys << " opens the keyboard wizard";
        const std::optional<window_info> results = child(wizard->handle, kWizardResults);
        ASSERT_TRUE(results.has_value());
        std::vector<std::string> listed;
        ASSERT_TRUE(wait_until([&] {
            listed = rows(results->handle);
            return !listed.empty() && listed.front().find(entry) != std::string::npos;
        }, 30s)) << keys << " lists " << entry << " first:" << joined_rows(listed);
        x.key("Return");
        ASSERT_TRUE(wait_until([&] { return shown_windows_captioned(kWizardCaption) == 0; }, 30s)) << "Enter closes the wizard";
    }

    // Waits for the page's quote list to show stocks of the board, risers first.
    void expect_risers_of(const std::string& shortcut, const std::function<bool(const std::string&)>& of_board)
    {
        std::vector<std::string> shown;
        std::vector<header_cell> cells;
        const bool listed = wait_until([&] {
            const std::optional<window_info> sheet = shown_child(kQuoteSheet);
            if (!sheet) return false;
            cells = header(sheet->handle);
            shown = rows(sheet->handle);
            size_t code = cells.size(), price = cells.size(), change = cells.size();
            for (size_t c = 0; c < cells.size(); ++c) {
                if (cells[c].text.starts_with("代码")) code = c;
                if (cells[c].text.starts_with("现价")) price = c;
                if (cells[c].text.starts_with("涨幅")) change = c;
            }
            if (code == cells.size() || price == cells.size() || change == cells.size() || shown.size() < 5) return false;
            for (const std::string& c : column(shown, code))
                if (!is_code(c) || !of_board(c)) return false;
            // The first page of a riser ranking holds stocks that traded: each shows its price.
            for (const std::string& p : column(shown, price))
                if (!shown_number(p)) return false;
            return in_order(column(shown, change), true);
        }, 90s);
        EXPECT_TRUE(listed) << shortcut << " shows its board's stocks by falling 涨幅%:" << joined_rows(shown);
    }
};

TEST_F(RankingsWizardJourney, TheBoardFromThePagesMenuIsFullAndTheWizardsRankingsOpenTheirBoards)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(open_band_menu_with("综合排名")) << "the band's 版面 menu";
    ASSERT_TRUE(choose_menu_item("综合排名"));

    // All nine lists fill from the server's rankings while the market trades. A list's rows may
    // stand before their values have come: the first riser above the first faller says they did.
    std::vector<std::vector<std::string>> lists(std::size(kBoardLists));
    const auto first_ranked = [&](size_t n) { return shown_number(split(lists[n].front(), '\t')[kRankedCell]); };
    const bool full = wait_until([&] {
        bool all = true;
        for (size_t n = 0; n < std::size(kBoardLists); ++n) {
            const std::optional<window_info> sheet = shown_child(kBoardFirstSheet + static_cast<unsigned>(n));
            lists[n] = sheet ? rows(sheet->handle) : std::vector<std::string>();
            all = all && filled(lists[n]);
        }
        return all && first_ranked(0) && first_ranked(3) && *first_ranked(0) > *first_ranked(3);
    }, 120s);
    keep_picture("ranking-board");
    for (size_t n = 0; n < std::size(kBoardLists); ++n)
        EXPECT_TRUE(filled(lists[n])) << kBoardLists[n].title << " lists stocks with their values:" << joined_rows(lists[n]);
    ASSERT_TRUE(full) << "the first riser stands above the first faller";
    // The rows are read list by list as the pushes come: each list is checked on one reading.
    for (size_t n = 0; n < std::size(kBoardLists); ++n)
        EXPECT_TRUE(in_order(column(lists[n], kRankedCell), kBoardLists[n].descending))
            << kBoardLists[n].title << " shows its values in its order:" << joined_rows(lists[n]);

    // The wizard's rankings, typed on the board, which has the keyboard.
    ASSERT_NO_FATAL_FAILURE(open_by_wizard("61", "深证A股涨幅排名"));
    expect_risers_of("61", [](const std::string& code) { return code[0] == '0' || code[0] == '3'; });
    keep_picture("wizard-61");
    ASSERT_NO_FATAL_FAILURE(open_by_wizard("63", "上证A股涨幅排名"));
    expect_risers_of("63", [](const std::string& code) { return code[0] == '6'; });
    keep_picture("wizard-63");

    // Prefixes that reach entries more than one way (a contract by its code and its name, a
    // shortcut and the codes that begin alike): each entry is listed once.
    for (const std::string prefix : {"IF", "60", "CU"}) {
        x.type(prefix);
        const std::optional<window_info> wizard = wait_for_window(kWizardCaption, 30s);
        ASSERT_TRUE(wizard.has_value()) << "typing " << prefix << " opens the keyboard wizard";
        const std::optional<window_info> results = child(wizard->handle, kWizardResults);
        ASSERT_TRUE(results.has_value());
        // The rows follow the wizard's field at each key: they are those of the prefix once the
        // field shows all of it.
        std::vector<std::string> listed;
        EXPECT_TRUE(wait_until([&] {
            if (text_of(wizard->handle, kWizardInput) != prefix) return false;
            listed = rows(results->handle);
            return !listed.empty();
        }, 30s)) << prefix << " lists entries; the wizard's field shows \"" << text_of(wizard->handle, kWizardInput).value_or("(gone)") << "\"";
        const std::set<std::string> distinct(listed.begin(), listed.end());
        EXPECT_EQ(distinct.size(), listed.size()) << prefix << " lists each entry once:" << joined_rows(listed);
        if (prefix == "IF") keep_picture("wizard-IF");
        x.key("Escape");
        ASSERT_TRUE(wait_until([&] { return shown_windows_captioned(kWizardCaption) == 0; }, 30s)) << "Esc closes the wizard";
    }
}

}  // namespace rankings_wizard_journey
