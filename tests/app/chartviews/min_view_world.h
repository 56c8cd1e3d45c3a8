// The intraday view in the page tests' world over a quote installation of the fixture's stock,
// futures and overseas markets (no minutes on disk: tests that need minutes put them in), with
// the shipped formulas in the store.
#pragma once

#include "app/chartviews/min_view.h"
#include "app/charts/pane_quick_bar.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_basemodule.h"
#include "tests/app/charts/ta_study_sample.h"
#include "tests/app/pages/page_world.h"
#include "tools/quote-fixture/quote_fixture.h"

#include <vector>

namespace min_view_test {

inline const symbol_info kStock{1, "000001"}, kIndex{1, "399001"}, kFutures{5, "CU2401"};

class MinViewWorld : public page_test::PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        ASSERT_TRUE(ta_study_sample::LoadChartFormulas(QEN_SOURCE_DIR));
        auto inst = quote_fixture::three_markets();
        // The index section takes part in the call auction too, as the main board does.
        for (auto& market : inst.markets)
            for (auto& section : market.sections)
                if (market.id == 0x01 && section.id == 0x0101) section.auction = 1;
        quote_fixture::write_installation(quotes.path(), inst);
        ASSERT_TRUE(QuoApi::Initialize(quotes.path()));
        for (const auto& m : inst.markets) ASSERT_TRUE(QuoApi::AddMarket(m.id));
        frame = MakeFrame(CSize(800, 600));
        view = CreateViewOf<CMinView>(frame, CRect(0, 0, 800, 600));
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        PageWorld::TearDown();
        QuoApi::Uninitialize();
        dmc_BM::get_mutable_instance().clear();
    }

    std::vector<int> BarIds() const
    {
        std::vector<int> ids;
        for (const XQuickBarItem& item : view->GetStudyBar().GetItems()) ids.push_back(item.id);
        return ids;
    }
    // The checked entries of the bottom bar.
    std::vector<int> Checked() const
    {
        std::vector<int> ids;
        for (const XQuickBarItem& item : view->GetStudyBar().GetItems())
            if (item.state == XWQuickBar::kChecked) ids.push_back(item.id);
        return ids;
    }
    int Selected() const
    {
        const std::vector<int> ids = Checked();
        return ids.empty() ? 0 : ids.front();
    }

    temp_folder quotes;
    page_test::TestFrame* frame = nullptr;
    CMinView* view = nullptr;
};

}  // namespace min_view_test
