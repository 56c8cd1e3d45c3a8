// A live snapshot merged into the last bar or starting a new one: the panes take only the bars
// that changed and their formulas go on from the last bar, and what they then hold and show must
// be what binding the bars afresh and calculating every bar give.
#include "app/charts/chart_kline.h"
#include "app/charts/ta_study.h"
#include "formula/calc/last_bar_calc.h"
#include "quote/module/q_events.h"
#include "tests/app/charts/ta_study_sample.h"
#include "tests/app/chartviews/ta_view_world.h"
#include "tests/app/chartviews/view_picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ta_view_test {
namespace {

constexpr int kLiveWidth = 800, kLiveHeight = 600;

using LiveMerge = std::function<void(MemoryBars&)>;

// A trade moving the last bar's close by `by`, its range widened to take it.
LiveMerge LiveTrade(double by)
{
    return [by](MemoryBars& bars) {
        const int last = bars.GetSize() - 1;
        bars.m_bufClose[last] += by;
        bars.m_bufHigh[last] = std::max(bars.m_bufHigh[last], bars.m_bufClose[last]);
        bars.m_bufLow[last] = std::min(bars.m_bufLow[last], bars.m_bufClose[last]);
        bars.m_bufVolume[last] += 300;
    };
}

// The first trade of a new day: a bar a day after the last one.
void LiveNewBar(MemoryBars& bars)
{
    const int last = bars.GetSize() - 1;
    bars.Resize(last + 2);
    bars.m_vDatetime[static_cast<size_t>(last + 1)].set_datetime(
        bars.m_vDatetime[static_cast<size_t>(last)].get_time_t() + 86400);
    const double price = bars.m_bufClose[last] + 0.1;
    bars.m_bufOpen[last + 1] = bars.m_bufClose[last + 1] = price;
    bars.m_bufHigh[last + 1] = price + 0.05;
    bars.m_bufLow[last + 1] = price - 0.05;
    bars.m_bufVolume[last + 1] = 500;
    bars.m_bufAmount[last + 1] = 500 * price;
}

class TAViewLive : public TAViewWorld {
protected:
    void SetUp() override
    {
        TAViewWorld::SetUp();
        ASSERT_TRUE(ta_study_sample::LoadChartFormulas(QEN_SOURCE_DIR));
        picture = std::make_unique<ViewPicture>(kLiveWidth, kLiveHeight);
    }
    void TearDown() override
    {
        picture.reset();
        TAViewWorld::TearDown();
    }

    void Snapshot(const LiveMerge& merge)
    {
        data->mergeSnapshot = merge;
        auto event = std::make_shared<dm_evt_new_memory>();
        event->symbol = view->GetCurrentSymbol();
        view->OnNewMemoryEvent(event);
        view->CalcPendingPanes();
        data->mergeSnapshot = nullptr;
    }

    // Every value the shown panes hold: the main pane's bars, then each output's values.
    std::vector<std::vector<double>> Held() const
    {
        std::vector<std::vector<double>> held;
        const auto series = [&](const XChartObject& object) {
            std::vector<double> values;
            for (int i = 0; i < object.GetCount(); ++i) values.push_back(object.GetValue(i));
            held.push_back(std::move(values));
        };
        for (int n = 0; n < view->GetWindowCount(); ++n) {
            const XWTAStudy* pane = view->GetPane(n);
            if (const XChartKLine* kline = pane->GetKLine()) {
                const int count = kline->GetCount();
                for (const double* column : {kline->GetHighData(), kline->GetOpenData()})
                    held.emplace_back(column, column + (column ? count : 0));
                series(*kline);
            }
            if (pane->GetMainStudy())
                for (const auto& object : pane->GetMainStudy()->objects)
                    if (object) series(*object);
        }
        return held;
    }

    // Where two sets of held values differ, or "" when they are the same.
    static std::string Difference(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b)
    {
        if (a.size() != b.size()) return std::to_string(a.size()) + " series against " + std::to_string(b.size());
        for (size_t k = 0; k < a.size(); ++k) {
            if (a[k].size() != b[k].size())
                return "series " + std::to_string(k) + ": " + std::to_string(a[k].size()) + " values against " +
                       std::to_string(b[k].size());
            for (size_t i = 0; i < a[k].size(); ++i)
                if (a[k][i] != b[k][i])
                    return "series " + std::to_string(k) + " bar " + std::to_string(i) + ": " + std::to_string(a[k][i]) +
                           " against " + std::to_string(b[k][i]);
        }
        return "";
    }

    // After a tick: every shown pane's formula went on from the last bar, and the panes hold and
    // show what binding the bars afresh and calculating every bar give.
    void ExpectAWholeCalculationsPanes()
    {
        for (int n = 0; n < view->GetWindowCount(); ++n) {
            const auto& study = view->GetPane(n)->GetMainStudy();
            ASSERT_TRUE(study && study->lastBars) << "pane " << n;
            EXPECT_TRUE(study->lastBars->WasIncremental()) << "pane " << n;
        }
        const std::vector<COLORREF> shown = picture->Take(*view, false);
        const auto held = Held();
        view->RefreshData();
        view->CalcPendingPanes();
        EXPECT_EQ(Difference(held, Held()), "");
        EXPECT_EQ(picture->Difference(shown, picture->Take(*view, true)), "");
    }

    std::unique_ptr<ViewPicture> picture;
};

TEST_F(TAViewLive, ATickShowsAndHoldsWhatAFreshBindAndAWholeCalculationGive)
{
    ASSERT_TRUE(MakeView(600, 120));
    view->OnCommand(6183);  // the K-lines with MA, VOL and MACD
    for (int i = 0; i < CTAView::kMaxPanes; ++i) view->SetCalcPending(i, true);
    view->CalcPendingPanes();
    picture->Take(*view, true);
    // Two snapshots a case, the second one compared: a trade or a new bar after either.
    const struct {
        const char* what;
        LiveMerge first, second;
    } ticks[] = {
        {"a trade in the last bar", LiveTrade(0.05), LiveTrade(-0.13)},
        {"a new bar", LiveTrade(0.02), LiveNewBar},
        {"a trade on the new bar", LiveNewBar, LiveTrade(0.04)},
        {"a trade beyond the price axis", LiveTrade(0.01), LiveTrade(6)},
    };
    for (const auto& tick : ticks) {
        SCOPED_TRACE(tick.what);
        Snapshot(tick.first);
        picture->Take(*view, false);
        Snapshot(tick.second);
        ExpectAWholeCalculationsPanes();
    }
}

// The bars bound afresh (a symbol opened, its history read again) are calculated whole, and the
// first snapshot after that already goes on from the last bar: at 200,000 bars a whole run for
// each pane on the first tick of the session costs as much as opening the chart.
TEST_F(TAViewLive, TheFirstTickAfterAWholeCalculationGoesOnFromTheLastBar)
{
    ASSERT_TRUE(MakeView(600, 120));
    view->OnCommand(6183);
    const struct {
        const char* what;
        LiveMerge tick;
    } ticks[] = {{"a trade in the last bar", LiveTrade(0.07)}, {"a new bar", LiveNewBar}};
    for (const auto& tick : ticks) {
        SCOPED_TRACE(tick.what);
        view->RefreshData();
        view->CalcPendingPanes();
        picture->Take(*view, true);
        Snapshot(tick.tick);
        ExpectAWholeCalculationsPanes();
    }
}

}  // namespace
}  // namespace ta_view_test
