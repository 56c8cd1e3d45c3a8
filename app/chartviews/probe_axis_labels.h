// A pane's axis labels as the chart views tell them to the program's inspection socket.
#pragma once

#include "platform/winui/probe.h"

#include <string>

class CWnd;
class XChartAxis;
class XWindow;

// Appends a line per label the axis last drew: "label", the pane's name, the text, and the
// rectangle it was drawn in on the screen ("x y w h").
void AppendAxisLabels(const CWnd& view, const XWindow& pane, const XChartAxis& axis, const std::wstring& paneName,
                      qen::winui::ProbeLines& lines);
