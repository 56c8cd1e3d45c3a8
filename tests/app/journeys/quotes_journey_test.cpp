// The quote page of a trader's day: after the login the market report shows 沪深A股 with live
// values; a push of the server moves a row's price and its colour follows the change; clicks on
// the header of 涨幅% set the list's sort downwards, then upwards; a code typed into the keyboard
// wizard and Enter make that symbol current.
#include "app/charts/chart_color.h"
#include "app/lists/quote/nquote_list_view.h"
#include "app/lists/reports/quote_report_views.h"
#include "tests/app/journeys/journey_world.h"

#include <cwchar>
#include <map>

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
    const auto before = prices_by_code();
    int changed = -1;
    for (int round = 0; round < 20 && changed < 0; ++round) {
        server->push_now();
        PumpUntil([&] {
            for (int row = 0; row < rows(); ++row)
                if (before.at(cell(row, kCode)) != cell(row, kPrice)) changed = row;
            return changed >= 0;
        }, 3000);
    }
    ASSERT_GE(changed, 0) << "a pushed price reaches its row";
    int colour = 0;
    cell(changed, kPrice, &colour);
    const double change = std::wcstod(cell(changed, kChangePercent).c_str(), nullptr);
    EXPECT_EQ(static_cast<COLORREF>(colour), XGetColor(change > 0 ? 12 : change < 0 ? 13 : 14))
        << "the price is coloured by its change " << change;

    click_header(kChangePercent);
    EXPECT_EQ(list->GetSortDirection(), 2);
    shot("quotes-sorted.png");
    click_header(kChangePercent);
    EXPECT_EQ(list->GetSortDirection(), 1);

    // The loopback market's generated stocks are numbered from 100000.
    CListBox* wizard = wizard_for(list, L"100002");
    ASSERT_NE(wizard, nullptr);
    shot("quotes-wizard.png");
    KeyPress(VK_RETURN, L"\r");
    EXPECT_TRUE(PumpUntil([] { return current_symbol().code == "100002"; }, 20000));
}

}  // namespace
