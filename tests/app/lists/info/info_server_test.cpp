// The information views against the loopback quote server: the panel's cells are the server's
// snapshot formatted, before and after a push; the text company-information view shows the
// server's page with its sections and pages through it.
#include "app/config/config.h"
#include "app/lists/info/f10_view.h"
#include "app/lists/info/quote_info_fill.h"
#include "app/lists/info/quote_info_view.h"
#include "app/shell/event_man.h"
#include "dmc/NetApi.h"
#include "tests/app/lists/info/info_world.h"
#include "tests/app/shell/frame/loopback_login.h"
#include "tests/support/trading_hours_clock.h"

#include <algorithm>

namespace info_test {
namespace {

using namespace qen::winui::testing;

// Every test gets its own login to the loopback server, a quote module opened on a folder apart
// from the page world's tree, the stocks of market 1 and a 400 by 600 frame. Answers and pushes
// arrive while messages are pumped, so the tests poll for a condition instead of checking right
// after a request.
class InfoAtServer : public page_test::PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        // The server's day starts in trading hours, so a push moves the prices at any hour of the run.
        previous_clock = qen::clock::install(&session_clock);
        // A failed assertion inside start leaves only that function; the wrapper makes SetUp stop
        // as well.
        ASSERT_NO_FATAL_FAILURE(loopback.start("tester"));
        quote_fixture::write_installation(quotes.path(), quote_server::server_installation(dmc_test::small_data()));
        ASSERT_TRUE(QuoApi::Initialize(quotes.path()));
        ASSERT_TRUE(QuoApi::AddMarket(1));
        std::vector<symbol_info> symbols;
        QuoApi::GetMarketSymbolInfoVector(symbols, 1, 15);
        for (const symbol_info& s : symbols)
            if (!QuoApi::SymbolIsIndex(s)) stocks.push_back(s);
        // Both tests take stocks.front(), which is undefined on an empty vector.
        ASSERT_FALSE(stocks.empty());
        RegisterInfoViews();
        ASSERT_TRUE(single<CEventMan>().Start());
        frame = MakeFrame(CSize(400, 600));
        ASSERT_NE(frame, nullptr);
    }

    void TearDown() override
    {
        single<CEventMan>().Stop();
        PageWorld::TearDown();
        NetApi::Stop();
        QuoApi::Uninitialize();
        loopback.stop();
        // session_clock is a member and dies with the fixture, so the earlier clock goes back
        // before the installed pointer can dangle.
        qen::clock::install(previous_clock);
    }

    // Whether the server has the symbol registered for its pushes on a quote connection.
    bool RegisteredAtServer(const symbol_info& symbol) const
    {
        // With no quote connection the loop is skipped and the answer is false, so this can be
        // polled while the client is still connecting.
        for (const uint32_t c : loopback.server->connections(quote_server::role::quote)) {
            const std::vector<symbol_info> registered = loopback.server->registered_symbols(c);
            if (std::find(registered.begin(), registered.end(), symbol) != registered.end()) return true;
        }
        return false;
    }

    // The stock that has a snapshot with a price: the first of the market's stocks that has one.
    bool HasPrice(const symbol_info& symbol) const
    {
        qen::rs::recordset rs;
        // The row count is tested before field (0, 0) is read. A failed call, an empty record and
        // a zero price all count as no price yet.
        if (QuoApi::GetMemoryRecordsetByItemno(rs, symbol, {103}) != 0 || rs.get_reccount() == 0) return false;
        float price = 0;
        rs.get_field(0, 0).get(price);
        return price > 0;
    }

    trading_hours_clock session_clock;
    qen::clock* previous_clock = nullptr;
    frame_test::loopback_login loopback;
    temp_folder quotes;
    std::vector<symbol_info> stocks;
    page_test::TestFrame* frame = nullptr;
};

// Compares two routes to the same text: the cell as the panel filled it, and the module's snapshot
// formatted here by FormatQuoteInfoValue. A mistake in the format rules themselves would show on
// both sides and pass.
TEST_F(InfoAtServer, PanelCellsAreTheServersSnapshotFormattedAlsoAfterAPush)
{
    // Each item of the layout below needs an entry here, because the expected text dereferences
    // what FindItem returns.
    WriteFile("Sys/ItemNo.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ITEMNO_V1>"
                                "<ITEM I=\"103\" N=\"现价\" D=\"7\" C=\"101\" EV0=\"1\"/>"
                                "<ITEM I=\"104\" N=\"今开\" D=\"7\" C=\"101\" EV0=\"1\"/>"
                                "<ITEM I=\"107\" N=\"最高\" D=\"7\" C=\"101\" EV0=\"1\"/>"
                                "<ITEM I=\"211\" N=\"总量\" D=\"0\" Div=\"1\" MU=\"1\" C=\"5\" EV0=\"1\"/>"
                                "<ITEM I=\"214\" N=\"金额\" D=\"2\" MU=\"1\" C=\"1\" EV0=\"1\"/></ITEMNO_V1>\n");
    ASSERT_TRUE(single<CConfig>().GetItemNoConfig().Load());
    WriteFile("Sys/QuoteInfo.xml", PanelLayout({{"现价", 103}, {"今开", 104}, {"最高", 107}, {"总量", 211}, {"金额", 214}}));
    ASSERT_TRUE(single<CConfig>().LoadQuoteInfo());

    const symbol_info stock = stocks.front();
    auto* panel = CreateViewOf<CQuoteInfoView>(frame, CRect(0, 0, 300, 300));
    ASSERT_NE(panel, nullptr);
    panel->ChangeSymbol(stock);
    panel->SubscribeEvents();
    panel->RequestData(true);  // registers the symbol for the server's pushes
    // The push has to come after the registration, or it would not cover this stock.
    ASSERT_TRUE(PumpUntil([&] { return RegisteredAtServer(stock); }, 60000));
    loopback.server->push_now();
    // The module can hold the price before the panel has shown it, so both are awaited. EV0 leaves
    // a zero price empty, hence a filled cell means a real price.
    ASSERT_TRUE(PumpUntil([&] { return HasPrice(stock) && !panel->GetTextCell(103)->GetText().IsEmpty(); }, 30000));

    const auto expected = [&](uint16_t item) {
        qen::rs::recordset rs;
        // Item 106 is asked for first, so column 0 is the reference and column 1 the wanted item.
        // This runs on each poll: one failed read fails the test even if a later poll matches.
        EXPECT_EQ(QuoApi::GetMemoryRecordsetByItemno(rs, stock, {106, item}), 0);
        QuoteInfoValueContext context;
        context.priceDigits = QuoApi::GetSymbolPriceDigit(stock);
        context.volumeUnit = QuoApi::GetSymbolVolUnit(stock);
        double reference = 0;
        rs.get_field(0, 0).get(reference);
        context.reference = reference;
        context.ratioBase = 0.1;
        CString text;
        COLORREF colour = 0;
        FormatQuoteInfoValue(*single<CConfig>().GetItemNoConfig().FindItem(item), rs.get_field(0, 1), context, text, colour);
        return std::wstring(text.GetString());
    };
    const auto shown = [&] {
        std::vector<std::wstring> cells;
        for (const uint16_t item : {103, 104, 107, 211, 214}) cells.push_back(panel->GetTextCell(item)->GetText().GetString());
        return cells;
    };
    // Same items in the same order as in shown, since the vectors are compared by position.
    const auto snapshot = [&] {
        std::vector<std::wstring> cells;
        for (const uint16_t item : {103, 104, 107, 211, 214}) cells.push_back(expected(item));
        return cells;
    };
    EXPECT_TRUE(PumpUntil([&] { return shown() == snapshot(); }, 30000));
    const std::vector<std::wstring> before = shown();

    // A push moves the volume; the panel follows it.
    for (int i = 0; i < 3; ++i) loopback.server->push_now();
    // Equality alone could hold at once with the old values, and a difference alone could catch a
    // panel that is only partly refilled.
    EXPECT_TRUE(PumpUntil([&] { return shown() != before && shown() == snapshot(); }, 30000));
}

TEST_F(InfoAtServer, TheTextPageHasSectionsAndPages)
{
    const symbol_info stock = stocks.front();
    auto* view = CreateViewOf<CF10View>(frame, CRect(0, 0, 700, 40 + 10 * 22));
    ASSERT_NE(view, nullptr);
    view->SubscribeEvents();
    view->ChangeSymbol(stock);
    view->RequestData(true);
    // The "no page" line has no section title, so two sections mean that the server's page has
    // arrived.
    ASSERT_TRUE(PumpUntil([&] { return view->GetText().sections.size() >= 2; }, 30000));
    EXPECT_GT(static_cast<int>(view->GetText().lines.size()), 2 * view->GetLinesPerPage());
    MSG end{};
    end.hwnd = view->GetSafeHwnd(), end.message = WM_KEYDOWN, end.wParam = VK_END;
    view->OnKeyDown(&end);
    // The last line stands one row above the bottom: 30 lines at ten a page would start at 21 and
    // show 21 to 29.
    EXPECT_EQ(view->GetFirstLine(), static_cast<int>(view->GetText().lines.size()) - 10 + 1);
}

}  // namespace
}  // namespace info_test
