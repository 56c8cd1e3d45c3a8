// The intraday view's days when its market names a trade date only after the symbol was shown,
// as at a start before the first market status: the next data request holds that day.
#include "dmc/dmc_QM.h"
#include "platform/codec/pkt/packets.h"
#include "tests/app/chartviews/min_view_world.h"

#include <vector>

using namespace min_view_test;

namespace {

using MinViewDay = MinViewWorld;

TEST_F(MinViewDay, DaysLoadedBeforeTheMarketNamedANewDayAreLoadedAgainForIt)
{
    // The world's market names no day yet.
    const qen::xdate named(2024, 3, 11);
    view->ApplySymbol(kStock);
    std::vector<qen::xdate> held;
    view->GetMinContext().GetMinDateVector(held);
    ASSERT_FALSE(held.empty());
    ASSERT_NE(held.back(), named);

    market_status_broadcast_pkt2 status;
    status.market = kStock.market;
    status.date = named;
    status.time = qen::xtime(93500u);
    status.status = 2;
    ASSERT_EQ(dmc_QM::get_mutable_instance().recv_new_market_status(status), 0);
    view->RequestData(true);

    held.clear();
    view->GetMinContext().GetMinDateVector(held);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held.back(), named);
    EXPECT_EQ(view->GetMinContext().m_tradeDate, named);
}

}  // namespace
