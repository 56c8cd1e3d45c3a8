// A view's symbols registered for server push reach the loopback quote server, and its
// deactivation takes them back there.
#include "dmc/QuoApi.h"
#include "tests/app/pages/page_world.h"
#include "tests/app/shell/frame/loopback_login.h"

using namespace page_test;
using namespace qen::winui::testing;

namespace {

class ViewRegistrationTest : public PageWorld {
protected:
    void TearDown() override
    {
        // The views go first, then the client's connection and quote data, and the loopback server
        // last, so nothing on the client side outlives the server it talks to.
        PageWorld::TearDown();
        NetApi::Stop();
        QuoApi::Uninitialize();
        loopback.stop();
    }

    // The symbols the client's quote connection has registered at the server.
    std::vector<symbol_info> AtServer() const
    {
        // Returns from within the loop on purpose: the first quote connection answers, and with
        // none open the list is empty.
        for (const uint32_t c : loopback.server->connections(quote_server::role::quote)) return loopback.server->registered_symbols(c);
        return {};
    }

    frame_test::loopback_login loopback;
    temp_folder quotes;
};

TEST_F(ViewRegistrationTest, DeactivationUnregistersTheViewsSymbolsAtTheServer)
{
    ASSERT_NO_FATAL_FAILURE(loopback.start("tester"));
    // The quote files must be in the folder before Initialize is pointed at it.
    quote_fixture::write_installation(quotes.path(), quote_server::server_installation(dmc_test::small_data()));
    ASSERT_TRUE(QuoApi::Initialize(quotes.path()));
    ASSERT_TRUE(QuoApi::AddMarket(1));
    std::vector<symbol_info> stocks;
    QuoApi::GetMarketSymbolInfoVector(stocks, 1, 15);
    ASSERT_GE(stocks.size(), 2u);
    const std::vector<symbol_info> shown{stocks[0], stocks[1]};

    TestFrame* frame = MakeFrame();
    CBaseView* view = MakeView(1, frame, frame);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->RegisterSymbols(shown));
    // The registration travels over a connection, so the server is polled while messages are
    // pumped. The comparison includes the order of the symbols.
    EXPECT_TRUE(PumpUntil([&] { return AtServer() == shown; }, 30000));

    view->Deactivate();
    // The view's own list is empty at once, whereas the server's has to be waited for.
    EXPECT_TRUE(view->GetRegisteredSymbols().empty());
    EXPECT_TRUE(PumpUntil([&] { return AtServer().empty(); }, 30000));
}

}  // namespace
