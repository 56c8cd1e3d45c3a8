/*
 * Reports an axis's labels from the rectangles kept at its last drawing, without laying them out
 * again.
 */
#include "app/chartviews/probe_axis_labels.h"

#include "app/charts/chart_axis.h"
#include "app/charts/chart_pane.h"
#include "platform/winui/wnd.h"

void AppendAxisLabels(const CWnd& view, const XWindow& pane, const XChartAxis& axis, const std::wstring& paneName,
                      qen::winui::ProbeLines& lines)
{
    for (const XChartAxis::DrawnLabel& label : axis.GetDrawnLabels()) {
        // A copy is converted, from pane to client and then to screen coordinates, so the axis
        // keeps its own rectangle.
        CRect r = label.rect;
        pane.LocalToClient(&r);
        view.ClientToScreen(&r);
        lines.push_back({L"label", paneName, label.text.GetString(),
                         std::to_wstring(r.left) + L' ' + std::to_wstring(r.top) + L' ' + std::to_wstring(r.Width()) + L' ' +
                             std::to_wstring(r.Height())});
    }
}
