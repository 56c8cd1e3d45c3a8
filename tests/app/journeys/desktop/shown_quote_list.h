// The quote list of the page on screen as a trader reads it: its rows on screen cell by cell
// under the header's captions, the numbers its cells show (with their 万 and 亿), and where a
// row lies on the screen for a click.
#pragma once

#include "tests/app/journeys/desktop/desktop_session.h"
#include "tests/app/journeys/desktop/shown_values.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace desktop {

constexpr unsigned kQuoteSheetId = 257;

// Half a unit of the last digit a number's text shows: how far the value behind it may lie.
inline double shown_precision(const std::string& text)
{
    const size_t point = text.find('.');
    int decimals = 0;
    if (point != std::string::npos)
        while (point + 1 + decimals < text.size() && std::isdigit(static_cast<unsigned char>(text[point + 1 + decimals])))
            ++decimals;
    const double scale = text.find("亿") != std::string::npos ? 1e8 : text.find("万") != std::string::npos ? 1e4 : 1;
    return 0.5 * std::pow(10.0, -decimals) * scale;
}

class shown_quote_list {
public:
    explicit shown_quote_list(desktop_session& session) : m_session(session) {}

    // The list of the page on screen: its sheet, the largest one shown.
    std::optional<window_info> sheet() const
    {
        std::optional<window_info> found;
        for (const window_info& c : m_session.children(m_session.main->handle))
            if (c.visible && c.id == kQuoteSheetId && (!found || c.width * c.height > found->width * found->height)) found = c;
        return found;
    }

    // The column under a caption (a sort mark after it allowed); -1 when the list has none.
    int column(const std::string& caption) const
    {
        const auto s = sheet();
        if (!s) return -1;
        const std::vector<desktop_session::header_cell> cells = m_session.header(s->handle);
        for (size_t c = 0; c < cells.size(); ++c)
            if (cells[c].text.starts_with(caption)) return static_cast<int>(c);
        return -1;
    }
    std::optional<desktop_session::header_cell> header_cell(const std::string& caption) const
    {
        const auto s = sheet();
        const int c = column(caption);
        if (!s || c < 0) return std::nullopt;
        return m_session.header(s->handle)[static_cast<size_t>(c)];
    }

    // The rows on screen, top first, a cell per column.
    std::vector<std::vector<std::string>> rows() const
    {
        std::vector<std::vector<std::string>> out;
        if (const auto s = sheet())
            for (const std::string& row : m_session.rows(s->handle)) out.push_back(split(row, '\t'));
        return out;
    }
    // One column of the rows on screen.
    std::vector<std::string> cells(const std::string& caption) const
    {
        const int c = column(caption);
        std::vector<std::string> out;
        if (c < 0) return out;
        for (const auto& row : rows()) out.push_back(static_cast<size_t>(c) < row.size() ? row[static_cast<size_t>(c)] : "");
        return out;
    }

    // The rows' height, measured on a list that fills its area (沪深A股 has rows for many
    // screens): the rows on screen share the area below the header. False when no list shows.
    bool measure_rows()
    {
        const auto s = sheet();
        const auto code = header_cell("代码");
        const size_t shown = rows().size();
        if (!s || !code || shown < 2) return false;
        m_row_height = static_cast<double>(s->y + s->height - code->y - code->height) / static_cast<double>(shown);
        return true;
    }

    // The middle of the row on screen at `index` (0: the top one): rows stack from the header's
    // foot down, each of the height measured before.
    std::optional<std::pair<int, int>> row_point(int index) const
    {
        const auto code = header_cell("代码");
        if (!code || m_row_height <= 0) return std::nullopt;
        return std::pair{code->x + code->width / 2, code->y + code->height + static_cast<int>((index + 0.5) * m_row_height)};
    }

    // The row on screen right-clicked, and its stock put on 自选股 as the menu's 添加自选股 does it:
    // a choice of watch lists opens with 自选股 chosen, and 确定 takes it. The clicks' results
    // are the caller's to check.
    ::testing::AssertionResult add_to_watch_list(int index)
    {
        const auto point = row_point(index);
        if (!point) return ::testing::AssertionFailure() << "no row " << index << " on screen";
        m_session.x.click(point->first, point->second, 3);
        return choose_from_row_menu_and_confirm("添加自选股");
    }
    // The item chosen from the row menu on screen, then 确定 in the choice of watch lists.
    ::testing::AssertionResult choose_from_row_menu_and_confirm(const std::string& item)
    {
        if (!m_session.choose_menu_item(item)) return ::testing::AssertionFailure() << "the row menu offers no " << item;
        const auto lists = m_session.wait_for_window("添加到自定义板块", std::chrono::seconds(60));
        if (!lists) return ::testing::AssertionFailure() << item << " opens no choice of watch lists";
        for (const window_info& c : m_session.children(lists->handle))
            if (c.visible && c.text == "确定") {
                m_session.x.click(c.center_x(), c.center_y());
                if (wait_until([&] { return !m_session.shown_window("添加到自定义板块"); }, std::chrono::seconds(30)))
                    return ::testing::AssertionSuccess();
                return ::testing::AssertionFailure() << "确定 does not close the choice of watch lists";
            }
        return ::testing::AssertionFailure() << "the choice of watch lists has no 确定";
    }

private:
    desktop_session& m_session;
    double m_row_height = 0;
};

}  // namespace desktop
