// The K-line view's bars and drawings for a test that drives the program from another process:
// where a bar stands on the screen is what a trader aims the mouse at, and a drawing's anchors
// are the bars and prices it was fixed to, which its line on the screen only hints at.
#include "app/chartviews/ta_view_probe.h"

#include "app/chartviews/probe_axis_labels.h"
#include "app/chartviews/probe_numbers.h"
#include "app/chartviews/ta_view.h"
#include "app/charts/chart_axis.h"
#include "app/charts/chart_board.h"
#include "app/charts/chart_kline.h"
#include "app/charts/draw_record.h"
#include "app/charts/ta_study.h"
#include "data/xtadata.h"

#include <algorithm>
#include <cmath>

namespace {

std::wstring DateTimeText(const qen::xdatetime& at)
{
    const std::string text = at.tostr();
    return std::wstring(text.begin(), text.end());
}

}  // namespace

bool AnswerDrawnItems(const CTAView& view, qen::winui::ProbeLines& lines)
{
    XWTAStudy* pane = view.GetPane(0);
    XChartKLine* kline = pane ? pane->GetKLine() : nullptr;
    const boost::shared_ptr<XTAData>& data = pane ? pane->GetTAData() : boost::shared_ptr<XTAData>();
    if (!kline || !data || data->GetSize() == 0) return false;
    const int digits = static_cast<int>(data->m_nPriceDigit);
    XChartAxis* axis = pane->GetAxis();
    CRect plot(*axis->GetPlotRect());
    RECT drawn{};
    kline->GetDrawRect(&drawn);
    const double* high = data->GetHighBuffer();
    const double* low = data->GetLowBuffer();
    const qen::xdatetime* times = data->GetDateTimeBuffer();
    const int first = std::max(0, view.GetFirstIndex());
    const int last = std::min(view.GetLastIndex(), data->GetSize() - 1);
    for (int i = first; i <= last; ++i) {
        const auto at = static_cast<size_t>(i);
        POINT top{plot.left + static_cast<LONG>(std::lround(axis->GetHalfBar() + (i - view.GetFirstIndex()) * axis->GetBarWidth())),
                  kline->GetValueRect()->YToPixelInt(drawn, high[at], false)};
        POINT bottom{top.x, kline->GetValueRect()->YToPixelInt(drawn, low[at], false)};
        for (POINT* p : {&top, &bottom}) {
            pane->LocalToClient(p);
            view.ClientToScreen(p);
        }
        lines.push_back({L"bar", DateTimeText(times[at]), ProbeNumber(high[at], digits), ProbeNumber(low[at], digits),
                         std::to_wstring(top.x), std::to_wstring(top.y), std::to_wstring(bottom.y)});
    }
    std::vector<XDrawRecord> records;
    pane->GetBoard()->GetRecords(records);
    for (const XDrawRecord& record : records) {
        std::vector<std::wstring> line{L"drawing", std::to_wstring(record.type)};
        for (size_t k = 0; k < std::min<size_t>(record.pointCount, XDrawRecord::kMaxAnchors); ++k) {
            line.push_back(DateTimeText(record.anchors[k]));
            line.push_back(ProbeNumber(record.prices[k], digits + 2));
        }
        lines.push_back(std::move(line));
    }
    // Each pane's labels, named by the pane's place from the top (the title rows' order).
    for (int n = 0; n < view.GetWindowCount(); ++n)
        if (const XWTAStudy* shown = view.GetPane(n); shown && shown->GetAxis())
            AppendAxisLabels(view, *shown, *shown->GetAxis(), std::to_wstring(n), lines);
    return true;
}
