/*
 * Loads the system formulas into the shared store and builds a chart of three stacked panes that
 * run them by name. `LoadChartFormulas` has to come before `Build`, since the panes ask for "MA",
 * "VOL" and "MACD". `Build` splits the rectangle and sends each part through `MakePane`, which
 * binds the bars, sets the visible window and calculates.
 */
#include "tests/app/charts/ta_study_sample.h"

#include "app/charts/chart_axis.h"
#include "app/formulas/store/formula_store.h"
#include "app/formulas/store/taf_file.h"
#include "data/xtadata.h"

#include <boost/serialization/singleton.hpp>

namespace ta_study_sample {

namespace {

// The same margin on each pane keeps their bars in line from one pane to the next.
constexpr int kLabelWidth = 64;

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

std::unique_ptr<XWTAStudy> MakePane(const StudyChart::PaneMaker& make, CWnd* owner, bool mainChart,
                                    const boost::shared_ptr<XTAData>& data, const CRect& rect, const char* formula,
                                    int first, int visible) {
    // An empty `make` falls back to a plain pane; the setup below is the same for both.
    auto pane = make ? make(owner, mainChart) : std::make_unique<XWTAStudy>(owner, mainChart);
    pane->ApplyColors();
    pane->GetAxis()->SetMargins(0, 0, kLabelWidth, 0);
    pane->SetBorder(mainChart ? 0 : XWindow::kTopBorder);
    pane->SetCaption(mainChart ? data->m_csName : std::string());
    pane->SetHistoryType(data->m_nType);
    pane->SetDividenMode(data->m_divMode);
    pane->SetTAData(data);
    pane->SetRect(rect);
    pane->SetVisibleCount(visible);
    pane->SetFirstIndex(first);
    pane->SetFormula(formula);
    pane->Calculate();
    pane->Recalc();
    return pane;
}

}  // namespace

bool LoadChartFormulas(const std::string& sourceDir) {
    std::vector<TAF_StudyPtr> studies;
    if (!TAF_File().ImportStudies(sourceDir + "/app/install/TAF/SysTA.taf", studies)) return false;
    // A formula that `AddStudy` turns down is passed to `UpdateStudy` instead.
    for (const auto& s : studies)
        if (!Store().AddStudy(s)) Store().UpdateStudy(s);
    TAF_StudyPtr ma;
    if (!Store().FindStudy("MA", ma)) return false;
    // Copying the stored study keeps its other settings; only the source and parameters are
    // replaced.
    auto three = std::make_shared<TAF_StudyInfo>(*ma);
    three->source = "MA1:MA(CLOSE,M1);MA2:MA(CLOSE,M2);MA3:MA(CLOSE,M3);";
    three->params = {{"M1", 1, 250, 5}, {"M2", 1, 250, 10}, {"M3", 1, 250, 20}};
    return Store().UpdateStudy(three);
}

void StudyChart::Build(CWnd* owner, const boost::shared_ptr<XTAData>& data, const CRect& rect, int first, int visible) {
    // For a height of 401 from 0, `half` is 200 and `quarter` 300, so the last pane takes the odd
    // pixel.
    const int half = rect.top + rect.Height() / 2, quarter = half + rect.Height() / 4;
    main = MakePane(make, owner, true, data, CRect(rect.left, rect.top, rect.right, half), "MA", first, visible);
    volume = MakePane(make, owner, false, data, CRect(rect.left, half, rect.right, quarter), "VOL", first, visible);
    macd = MakePane(make, owner, false, data, CRect(rect.left, quarter, rect.right, rect.bottom), "MACD", first, visible);
}

}  // namespace ta_study_sample
