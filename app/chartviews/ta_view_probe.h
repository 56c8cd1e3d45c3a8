// What the K-line view tells the program's inspection socket of what it drew but shows in no
// text (ta_view_probe.cpp).
#pragma once

#include "platform/winui/probe.h"

class CTAView;

// Appends a line per bar of the main pane on screen ("bar", date-time, high, low, then the bar's
// centre x and the y of its high and of its low on the screen) and a line per drawing of the main
// pane ("drawing", type, then each anchor's date-time and price), then the labels of each pane's
// axis (probe_axis_labels.h), the pane named by its number from the top. False without bars.
bool AnswerDrawnItems(const CTAView& view, qen::winui::ProbeLines& lines);
