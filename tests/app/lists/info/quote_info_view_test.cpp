// The quote information panels: the table follows the symbol's kind and a change of kind tells
// the host once; cells take the catalogue's formats, the report period renames the earnings
// caption, the two panels compare ratios with their own bases; the watch list recolours the
// name; the extended panel pages its rows on a click and wraps.
#include "app/charts/chart_color.h"
#include "app/lists/info/quote_info_view.h"
#include "dmc/BlockApi.h"
#include "tests/app/lists/info/info_world.h"
#include "platform/codec/dm_rec_info.h"
#include "tools/quote-server/record_builder.h"

#include <algorithm>

namespace info_test {
namespace {

using qen::winui::testing::Pump;

class QuoteInfoPanelTest : public InfoWorld {
protected:
    void SetUp() override
    {
        InfoWorld::SetUp();
        WriteLayouts("", PanelLayout({{"现价", 103}, {"总量", 211}, {"量比", 251}, {"收益", 265}}));
        WriteLayouts("_I", PanelLayout({{"现价", 103}, {"总量", 211}, {"金额", 214}, {"最高", 107}, {"最低", 108}}));
        WriteLayouts("_CHF", PanelLayout({{"现价", 103}}));
        frame = MakeFrame(CSize(400, 600));
        ASSERT_NE(frame, nullptr);
    }

    template <class Panel>
    Panel* MakePanel(const CRect& rect = CRect(0, 0, 300, 400))
    {
        return CreateViewOf<Panel>(frame, rect);
    }

    static std::wstring Text(const CQuoteInfoPanel& panel, uint16_t item)
    {
        const XCellString* cell = panel.GetTextCell(item);
        return cell ? cell->GetText().GetString() : L"<none>";
    }

    // The caption cells of the current table.
    static std::vector<std::wstring> Captions(const CQuoteInfoPanel& panel)
    {
        std::vector<XCellBase*> cells;
        panel.GetTable().GetAllCells(cells);
        std::vector<std::wstring> captions;
        for (size_t i = 2; i < cells.size(); i += 2) captions.push_back(static_cast<XCellString*>(cells[i])->GetText().GetString());
        return captions;
    }

    page_test::TestFrame* frame = nullptr;
    const symbol_info stock{1, "000001"}, stock2{1, "000002"}, index{1, "399001"}, futures{5, "CU2401"};
};

TEST_F(QuoteInfoPanelTest, TheTableFollowsTheSymbolAndAChangeOfKindTellsTheHostOnce)
{
    auto* panel = MakePanel<CQuoteInfoView>();
    ASSERT_NE(panel, nullptr);
    const struct {
        symbol_info symbol;
        int kind;
        int posts;  // code 17 to the host
    } steps[] = {{stock, 0, 0}, {stock2, 0, 0}, {index, 1, 1}, {index, 1, 0}, {futures, 2, 1}, {{6, "X"}, 2, 0}, {stock, 0, 1}};
    int preferred = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.symbol.code);
        frame->Forget();
        panel->ChangeSymbol(step.symbol);
        Pump();
        EXPECT_EQ(panel->GetTableKind(), step.kind);
        const std::vector<int> codes = frame->Codes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 17), step.posts);
        if (step.kind == 1 && step.posts == 1) EXPECT_GT(panel->GetPreferredHeight(), preferred);
        preferred = panel->GetPreferredHeight();
    }
    // The code and name cells are filled at once; the values wait for the data.
    EXPECT_EQ(Text(*panel, 2), L"000001");
    EXPECT_EQ(Text(*panel, 3), L"Polan Bank");
    EXPECT_EQ(Text(*panel, 103), L"");
}

TEST_F(QuoteInfoPanelTest, CellsTakeTheCatalogueFormatsAndThePeriodNamesTheEarnings)
{
    dm_rec_info fields;
    fields.append({106, 103, 211, 251, 265, 270});
    qen::rs::recordset rs = quote_server::blank_records(fields, 1);
    for (const auto& [item, value] : {std::pair<uint16_t, double>{106, 10}, {103, 10.5}, {211, 0}, {251, 0.5}, {265, 0.123}, {270, 3}})
        quote_server::put_number(rs, 0, item, value);

    auto* plain = MakePanel<CQuoteInfoView>(CRect(0, 0, 300, 200));
    auto* extended = MakePanel<CQuoteInfoExView>(CRect(0, 200, 300, 400));
    ASSERT_TRUE(plain && extended);
    for (CQuoteInfoPanel* panel : {static_cast<CQuoteInfoPanel*>(plain), static_cast<CQuoteInfoPanel*>(extended)}) {
        SCOPED_TRACE(panel->GetViewType());
        panel->ChangeSymbol(stock);
        panel->Fill(rs);
        EXPECT_FLOAT_EQ(panel->GetReferencePrice(), 10.0f);
        EXPECT_EQ(Text(*panel, 103), L"10.50");                 // D 7: the symbol's two decimals
        EXPECT_EQ(panel->GetTextCell(103)->m_textColor, XGetColor(12));
        EXPECT_EQ(Text(*panel, 211), L"");                      // EV0: an empty zero...
        EXPECT_EQ(panel->GetTextCell(211)->m_textColor, XGetColor(18));  // ...in its colour
        EXPECT_EQ(Text(*panel, 265), L"0.123");
        EXPECT_EQ(Captions(*panel), (std::vector<std::wstring>{L"现价", L"总量", L"量比", L"收益㈢"}));
    }
    // A volume ratio of 0.5 is above the plain panel's base and below the extended one's.
    EXPECT_EQ(plain->GetTextCell(251)->m_textColor, XGetColor(12));
    EXPECT_EQ(extended->GetTextCell(251)->m_textColor, XGetColor(13));

    // A record without the period leaves the caption plain.
    dm_rec_info fewer;
    fewer.append(103);
    plain->Fill(quote_server::blank_records(fewer, 1));
    EXPECT_EQ(Captions(*plain).back(), L"收益");
}

TEST_F(QuoteInfoPanelTest, TheWatchListRecoloursTheName)
{
    auto* panel = MakePanel<CQuoteInfoView>();
    ASSERT_NE(panel, nullptr);
    panel->ChangeSymbol(stock);
    EXPECT_EQ(panel->GetTextCell(3)->m_textColor, XGetColor(16));
    const block_info watched{gbk("自选股"), gbk("自选股")};
    dmc_BM::get_mutable_instance().create_block(watched.category, watched.name);
    BlockApi::AddMembers(watched, {stock});
    panel->OnBlockChanged(watched);
    EXPECT_EQ(panel->GetTextCell(3)->m_textColor, XGetColor(17));
    EXPECT_EQ(Text(*panel, 3), L"Polan Bank");
}

TEST_F(QuoteInfoPanelTest, TheExtendedPanelPagesOnAClickAndWraps)
{
    // Six rows of 20 + 1 pixels in a panel 60 high: three rows a page, the third cut.
    auto* panel = MakePanel<CQuoteInfoExView>(CRect(0, 0, 300, 60));
    ASSERT_NE(panel, nullptr);
    panel->ChangeSymbol(index);
    const auto click = [&] {
        panel->UpdateWindow();
        panel->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        panel->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        return panel->GetTable().GetFirstRow();
    };
    panel->RecalcLayout();
    EXPECT_EQ(click(), 3);
    EXPECT_EQ(click(), 0);  // past the last row: the first again
    EXPECT_EQ(click(), 3);

    // A table whose rows all fit stays where it is.
    auto* tall = MakePanel<CQuoteInfoExView>(CRect(0, 100, 300, 500));
    ASSERT_NE(tall, nullptr);
    tall->ChangeSymbol(index);
    tall->RecalcLayout();
    tall->UpdateWindow();
    tall->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_EQ(tall->GetTable().GetFirstRow(), 0);
}

}  // namespace
}  // namespace info_test
