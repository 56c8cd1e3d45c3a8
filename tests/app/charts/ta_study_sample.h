// A K-line chart made of K-line study panes as the K-line view stacks them: the main pane with
// candles and the moving averages over the volume and MACD panes, all running the shipped system
// formulas from the store. Used by the sample test (with the loopback server's bars) and by the
// benchmarks.
#pragma once

#include "app/charts/ta_study.h"

#include <boost/shared_ptr.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CWnd;
class XTAData;

namespace ta_study_sample {

// The shipped system formulas (SysTA.taf under `sourceDir`) added to the store, MA reduced to
// the three averages of 5, 10 and 20 bars. False when the file cannot be read.
bool LoadChartFormulas(const std::string& sourceDir);

struct StudyChart {
    // Makes each pane (owner, main chart); empty: plain K-line panes.
    using PaneMaker = std::function<std::unique_ptr<XWTAStudy>(CWnd* owner, bool mainChart)>;
    PaneMaker make;
    std::unique_ptr<XWTAStudy> main, volume, macd;

    // The three panes over `rect` (main half of it, the others a quarter each), bound to the bars
    // and calculated, `visible` bars from `first` shown.
    void Build(CWnd* owner, const boost::shared_ptr<XTAData>& data, const CRect& rect, int first, int visible);
    std::vector<XWindow*> Panes() const { return {main.get(), volume.get(), macd.get()}; }
};

}  // namespace ta_study_sample
