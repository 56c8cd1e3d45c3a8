// The K-line view in the page tests' world: an 800×600 view in a test frame that records the
// messages reaching it (chart states read back whole), over bars made in memory by a data
// object that records the history reads asked of it.
#pragma once

#include "app/chartviews/chart_state.h"
#include "app/chartviews/ta_view.h"
#include "data/xtadata.h"
#include "tests/app/pages/page_world.h"

#include <boost/shared_ptr.hpp>

#include <functional>
#include <utility>
#include <vector>

namespace ta_view_test {

// A server's history of `available` day bars, one per calendar day up to day kNewestDay after
// 2024-01-01, prices rising and falling around 10: a history read holds the newest `count`.
class MemoryBars : public XTAData {
public:
    static constexpr int kNewestDay = 3000;

    int available = 0;
    // Bars a read holds beyond those asked for (older bars that arrived meanwhile).
    int bonus = 0;
    // The reads asked for: bar count and mode.
    std::vector<std::pair<int, int>> reads;

    bool Initialize() override { return true; }
    void ReadSymbolInfo() override {}
    bool ReadHistoryData(int count, int mode) override;
    bool IsFinished() override { return false; }
    bool ReadMemoryData(int, bool merge) override
    {
        ++memoryReads;
        if (merge && mergeSnapshot) mergeSnapshot(*this);
        return true;
    }
    // What merging the live snapshot does to the bars (nothing when empty).
    std::function<void(MemoryBars&)> mergeSnapshot;
    bool ReadTmkData(int, bool) override
    {
        ++tmkReads;
        return true;
    }
    using XTAData::ReadHistoryDataByDate;
    bool ReadHistoryDataByDate(const qen::xdate& date, int mode) override
    {
        dateReads.emplace_back(date, mode);
        return true;
    }
    int memoryReads = 0, tmkReads = 0;
    std::vector<std::pair<qen::xdate, int>> dateReads;

    // n bars, the first dated `firstDay` days after 2024-01-01.
    void Fill(int n, int firstDay = 0);
};

// A test frame that keeps the chart states posted to it.
class ChartFrame : public page_test::TestFrame {
public:
    std::vector<ChartState> states;
    std::vector<std::pair<qen::xdatetime, qen::xdatetime>> periods;  // code 24

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
};

class TAViewWorld : public page_test::PageWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // A view at 0,0 800×600 in a ChartFrame, holding `bars` bars, the default visible count
    // configured to `visible` (0: taken from the plot width).
    CTAView* MakeView(int bars, int visible = 120) { return MakeViewOf<CTAView>(bars, visible); }
    // The same with a view of a class derived from the K-line view.
    template <class View>
    View* MakeViewOf(int bars, int visible = 120)
    {
        auto* made = MakeFrameAndView<View>(visible);
        if (made) FillView(bars);
        return made;
    }

    ChartFrame* frame = nullptr;
    CTAView* view = nullptr;
    boost::shared_ptr<MemoryBars> data;

private:
    template <class View>
    View* MakeFrameAndView(int visible)
    {
        if (!MakeChartFrame(visible)) return nullptr;
        View* made = CreateViewOf<View>(frame, CRect(0, 0, 800, 600));
        view = made;
        return made;
    }
    bool MakeChartFrame(int visible);
    // The view's data replaced by `bars` bars in memory, read once.
    void FillView(int bars);

    int m_savedShowKNum = 0;
};

}  // namespace ta_view_test
