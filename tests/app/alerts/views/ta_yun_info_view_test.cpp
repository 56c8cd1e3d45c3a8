// The cloud value panel: the layout follows the symbol's kind and a change of kind tells the host
// once; values are read by their field types, a stock's market-wide cells (7000 and above) come
// from its index and its own from itself, coloured by the signal's side; records of another
// period, or without a period, fill nothing; the watch list recolours the name; cloud cells are
// registered per symbol; a missing layout file gives an empty panel.
#include "app/alerts/views/alert_views.h"
#include "app/alerts/views/ta_yun_info_view.h"
#include "app/charts/chart_color.h"
#include "data/item_registry.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "tests/app/lists/info/info_world.h"

#include <algorithm>
#include <filesystem>

namespace ta_yun_info_test {
namespace {

using info_test::gbk;
using page_test::single;
using qen::winui::testing::Pump;

// Code, name, an own signal (6000), a market-wide count (7001) and a cloud factor.
std::string Layout(const char* tag)
{
    return std::string("<") + tag + " Height=\"20\"><ROW><CELL Ty=\"1\" I=\"2\" W=\"60\"/><CELL Ty=\"1\" I=\"3\"/></ROW>" +
           "<ROW><CELL Ty=\"1\" Txt=\"分型\" W=\"60\"/><CELL Ty=\"1\" T=\"2\" II=\"6000\" IH=\"101\"/></ROW>" +
           "<ROW><CELL Ty=\"1\" Txt=\"上涨家数\" W=\"60\"/><CELL Ty=\"1\" T=\"2\" II=\"7001\" IH=\"101\"/></ROW>" +
           "<ROW><CELL Ty=\"1\" T=\"3\" IN=\"资金\" IH=\"1\"/></ROW></" + tag + ">";
}

class TAYunInfoTest : public info_test::InfoWorld {
protected:
    void SetUp() override
    {
        InfoWorld::SetUp();
        RegisterAlertViews();
        WriteFile("Sys/TAYunInfo.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG_V1>" + Layout("TAYUNINFO") +
                                           Layout("TAYUNINFO_I") + Layout("TAYUNINFO_CHF") + "</CONFIG_V1>\n");
        ASSERT_TRUE(single<CConfig>().LoadTAYunInfo());
        frame = MakeFrame(CSize(400, 600));
        ASSERT_NE(frame, nullptr);
        own = CreateTADynaItemNo(6000, 101);
        market = CreateTADynaItemNo(7001, 101);
    }

    CTAYunInfoView* MakePanel() { return CreateViewOf<CTAYunInfoView>(frame, CRect(0, 0, 300, 300)); }

    static std::wstring Text(const CTAYunInfoView& panel, uint16_t item)
    {
        const auto* cell = dynamic_cast<const XCellString*>(panel.GetCell(item));
        return cell ? cell->GetText().GetString() : L"<none>";
    }
    static COLORREF Colour(const CTAYunInfoView& panel, uint16_t item)
    {
        return static_cast<const XCellString*>(panel.GetCell(item))->m_textColor;
    }

    // One snapshot record of the period: the signal as a signed byte, the count as 16 bits.
    static qen::rs::recordset Snapshot(uint16_t period, int8_t signal, uint16_t count, bool withPeriod = true)
    {
        std::vector<qen::rs::rs_fieldinfo_t> fields;
        if (withPeriod) fields.push_back({23, qen::rs::RS_UINT16, 0, 2});
        fields.push_back({6000, qen::rs::RS_INT8, 0, 1});
        fields.push_back({7001, qen::rs::RS_UINT16, 0, 2});
        qen::rs::recordset rs(static_cast<uint16_t>(fields.size()), fields.data(), 1);
        EXPECT_TRUE(rs.set_reccount(1));
        if (withPeriod) rs.get_field(0, rs.get_fieldinfo_pos(23)).set(static_cast<unsigned short>(period));
        rs.get_field(0, rs.get_fieldinfo_pos(6000)).set(static_cast<char>(signal));
        rs.get_field(0, rs.get_fieldinfo_pos(7001)).set(count);
        return rs;
    }

    page_test::TestFrame* frame = nullptr;
    uint16_t own = 0, market = 0;
    const symbol_info stock{1, "000001"}, stock2{1, "000002"}, index{1, "399001"}, futures{5, "CU2401"};
};

TEST_F(TAYunInfoTest, TheLayoutFollowsTheSymbolAndAChangeOfKindTellsTheHostOnce)
{
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    const struct {
        symbol_info symbol;
        int kind;
        int posts;
    } steps[] = {{stock, 0, 0}, {stock2, 0, 0}, {index, 1, 1}, {index, 1, 0}, {futures, 2, 1}, {stock, 0, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.symbol.code);
        frame->Forget();
        panel->ChangeSymbol(step.symbol);
        Pump();
        EXPECT_EQ(panel->GetLayoutKind(), step.kind);
        const std::vector<int> codes = frame->Codes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 17), step.posts);
    }
    EXPECT_EQ(panel->GetCompanion(), QuoApi::GetSymbolMainIndex(stock));
    EXPECT_EQ(Text(*panel, 2), L"000001");
    EXPECT_EQ(Colour(*panel, 2), XGetColor(16));
    EXPECT_EQ(Text(*panel, own), L"");
    EXPECT_GT(panel->GetPreferredHeight(), 0);
}

TEST_F(TAYunInfoTest, AStockShowsMarketCellsFromItsIndexAndItsOwnFromItselfReadByFieldType)
{
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    panel->ChangeSymbol(stock);
    const symbol_info companion = panel->GetCompanion();
    ASSERT_FALSE(companion == stock);

    // The stock's own record: a signed byte of -1 (a fall) and a count the stock must not show.
    panel->FillValues(Snapshot(101, -1, 11), stock);
    EXPECT_EQ(Text(*panel, own), XStr::ASC2UNC(QuoApi::GetTAMemoryString(6000, -1)).GetString());
    EXPECT_EQ(Colour(*panel, own), XGetColor(GetTAItemNoValueDir(6000, -1) < 0 ? 13 : 12));
    EXPECT_EQ(Text(*panel, market), L"");
    // The index's record gives the count and leaves the own signal alone.
    panel->FillValues(Snapshot(101, 1, 7), companion);
    EXPECT_EQ(Text(*panel, market), L"7");
    EXPECT_EQ(Colour(*panel, market), XGetColor(12));  // 7001 counts rising stocks
    EXPECT_EQ(Text(*panel, own), XStr::ASC2UNC(QuoApi::GetTAMemoryString(6000, -1)).GetString());

    // An index shows both from its own record.
    panel->ChangeSymbol(index);
    panel->FillValues(Snapshot(101, 1, 5), index);
    EXPECT_EQ(Text(*panel, own), XStr::ASC2UNC(QuoApi::GetTAMemoryString(6000, 1)).GetString());
    EXPECT_EQ(Text(*panel, market), L"5");
}

TEST_F(TAYunInfoTest, RecordsOfAnotherPeriodOrWithoutAPeriodFillNothing)
{
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    panel->ChangeSymbol(index);
    for (const qen::rs::recordset& rs : {Snapshot(102, 1, 5), Snapshot(101, 1, 5, false)}) {
        panel->FillValues(rs, index);
        EXPECT_EQ(Text(*panel, own), L"");
        EXPECT_EQ(Text(*panel, market), L"");
    }
}

TEST_F(TAYunInfoTest, TheWatchListColoursTheNameAndCloudCellsAreRegisteredPerSymbol)
{
    const block_info watched{gbk("自选股"), gbk("自选股")};
    dmc_BM::get_mutable_instance().create_block(watched.category, watched.name);
    BlockApi::AddMembers(watched, {stock});
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    panel->ChangeSymbol(stock);
    EXPECT_EQ(Colour(*panel, 3), XGetColor(17));
    panel->ChangeSymbol(stock2);
    EXPECT_EQ(Colour(*panel, 3), XGetColor(16));

    const std::vector<clouditem_info> items = panel->CollectCloudItems({stock2, index});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].code, stock2.code);
    EXPECT_EQ(items[1].code, index.code);
    EXPECT_EQ(items[0].item, gbk("资金"));
    EXPECT_EQ(items[0].type, 1);
}

TEST_F(TAYunInfoTest, WithoutItsLayoutFileThePanelIsEmpty)
{
    std::filesystem::remove(tree.path() + "/Sys/TAYunInfo.xml");
    EXPECT_FALSE(single<CConfig>().LoadTAYunInfo());
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    panel->ChangeSymbol(stock);
    EXPECT_EQ(panel->GetLayout().GetRowCount(), 0);
    EXPECT_EQ(panel->GetCell(own), nullptr);
    panel->RequestData(true);
}

}  // namespace
}  // namespace ta_yun_info_test
