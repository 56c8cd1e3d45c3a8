// The quote page of a trader's day: after the login the market report shows 沪深A股 with live
// values; a push of the server moves a row's price and its colour follows the change; a click on
// the header of 涨幅% puts the rows on screen in descending order of their 涨幅% cells, where they
// stay as prices move, and a second click in ascending order; a code typed into the keyboard
// wizard and Enter make that symbol current.
#include "app/charts/chart_color.h"
#include "app/lists/quote/nquote_list_view.h"
#include "app/lists/reports/quote_report_views.h"
#include "tests/app/journeys/journey_world.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

using namespace qen::winui::testing;

namespace {

constexpr DWORD kCode = 2, kPrice = 103, kChangePercent = 202;

class QuotesJourney : public journey::journey_world {
protected:
    std::wstring cell(int row, DWORD item, int* colour = nullptr) const
    {
        VRSheetCell c;
        if (!list->GetCell(CNQuoteListView::kSheetId, row, 0, item, &c)) return {};
        if (colour) *colour = c.textColor;
        return c.text.GetString();
    }

    int rows() const { return list->GetSheet().GetItemCount(); }

    std::map<std::wstring, std::wstring> prices_by_code() const
    {
        std::map<std::wstring, std::wstring> prices;
        for (int row = 0; row < rows(); ++row) prices[cell(row, kCode)] = cell(row, kPrice);
        return prices;
    }

    // The 涨幅% cells of the rows on screen read as numbers, top row first.
    std::vector<double> visible_changes() const
    {
        int first = 0, last = -1;
        list->GetSheet().GetVisibleItems(first, last);
        std::vector<double> values;
        for (int row = first; row <= std::min(last, rows() - 1); ++row)
            values.push_back(std::wcstod(cell(row, kChangePercent).c_str(), nullptr));
        return values;
    }

    // Pushes until the price of some row moves; the code of that row, empty when none moved.
    std::wstring push_until_a_price_moves()
    {
        const auto before = prices_by_code();
        std::wstring moved;
        for (int round = 0; round < 20 && moved.empty(); ++round) {
            server->push_now();
            PumpUntil([&] {
                for (const auto& [code, price] : prices_by_code())
                    if (before.at(code) != price) moved = code;
                return !moved.empty();
            }, 3000);
        }
        return moved;
    }

    int row_of(const std::wstring& code) const
    {
        for (int row = 0; row < rows(); ++row)
            if (cell(row, kCode) == code) return row;
        return -1;
    }

    void click_header(DWORD item)
    {
        CVRSheetWnd& sheet = list->GetSheet();
        int column = -1;
        for (int c = 0; c < sheet.GetColumnCount(); ++c)
            if (sheet.GetColumnParam(c) == item) column = c;
        CRect header;
        ASSERT_TRUE(sheet.GetColumnVisibleRect(column, header)) << item;
        Click(&sheet, CPoint(header.CenterPoint().x, header.top + 5));
        Pump(300);
    }

    CNQuoteListView* list = nullptr;
};

bool priced(const std::wstring& text) { return !text.empty() && text != L"0.00" && text != L"--"; }

TEST_F(QuotesJourney, TheASharesShowLiveValuesFollowPushesSortAndTheWizardPicksASymbol)
{
    ASSERT_TRUE(start());
    auto* report = wait_for_view<CQuoteReportView>([](CQuoteReportView* r) { return r->GetCurrentChild() != nullptr; });
    ASSERT_NE(report, nullptr) << "分类报价 is the first page";
    const int tab = report->GetStrip().GetSelectedIndex();
    ASSERT_GE(tab, 0);
    EXPECT_EQ(report->GetTabs()[static_cast<size_t>(tab)].caption, XStr::UNC2ASC(L"沪深A股"));
    list = dynamic_cast<CNQuoteListView*>(report->GetCurrentChild());
    ASSERT_NE(list, nullptr);
    ASSERT_GT(rows(), 1);
    ASSERT_TRUE(PumpUntil([&] {
        for (int row = 0; row < rows(); ++row)
            if (!priced(cell(row, kPrice))) return false;
        return true;
    }, 60000)) << "every row has its price";
    shot("quotes-a-shares.png");

    // A push moves some price; the cell's colour then says how it stands to the previous close.
    const std::wstring moved = push_until_a_price_moves();
    ASSERT_FALSE(moved.empty()) << "a pushed price reaches its row";
    int colour = 0;
    cell(row_of(moved), kPrice, &colour);
    const double change = std::wcstod(cell(row_of(moved), kChangePercent).c_str(), nullptr);
    EXPECT_EQ(static_cast<COLORREF>(colour), XGetColor(change > 0 ? 12 : change < 0 ? 13 : 14))
        << "the price is coloured by its change " << change;

    click_header(kChangePercent);
    EXPECT_EQ(list->GetSortDirection(), 2);
    const std::vector<double> down = visible_changes();
    ASSERT_GT(down.size(), 1u);
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend())) << "descending: " << ::testing::PrintToString(down);
    ASSERT_FALSE(push_until_a_price_moves().empty());
    const std::vector<double> moved_down = visible_changes();
    EXPECT_TRUE(std::is_sorted(moved_down.rbegin(), moved_down.rend()))
        << "still descending as prices move: " << ::testing::PrintToString(moved_down);
    shot("quotes-sorted.png");
    click_header(kChangePercent);
    EXPECT_EQ(list->GetSortDirection(), 1);
    const std::vector<double> up = visible_changes();
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end())) << "ascending: " << ::testing::PrintToString(up);

    // The loopback market's generated stocks are numbered from 100000.
    CListBox* wizard = wizard_for(list, L"100002");
    ASSERT_NE(wizard, nullptr);
    shot("quotes-wizard.png");
    KeyPress(VK_RETURN, L"\r");
    EXPECT_TRUE(PumpUntil([] { return current_symbol().code == "100002"; }, 20000));
}

}  // namespace
