// The page tests' world over a client quote module initialised from the quote fixture's
// installation of three markets (no server): the views read the symbols' attributes from it.
#pragma once

#include "dmc/QuoApi.h"
#include "dmc/dmc_basemodule.h"
#include "tests/app/pages/page_world.h"
#include "tools/quote-fixture/quote_fixture.h"

namespace page_test {

class QuotePageWorld : public PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        const auto inst = quote_fixture::three_markets();
        quote_fixture::write_installation(quotes.path(), inst);
        ASSERT_TRUE(QuoApi::Initialize(quotes.path()));
        for (const auto& m : inst.markets) ASSERT_TRUE(QuoApi::AddMarket(m.id));
    }
    void TearDown() override
    {
        PageWorld::TearDown();
        QuoApi::Uninitialize();
        dmc_BM::get_mutable_instance().clear();
    }

    temp_folder quotes;
};

}  // namespace page_test
