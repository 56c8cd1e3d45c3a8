// The chart object that draws one formula output, by the output's draw style, and the values a
// calculation hands it.
#pragma once

#include "platform/win/wintypes.h"

#include <memory>

class XChartObject;
class XLabelLayout;
class XTAData;
struct TAF_DrawInfo;
struct TAF_StudyData;

// Draw styles with a meaning of their own to the pane.
enum : int { kStyleNoDraw = 0, kStyleLine = 1, kStyleText = 10, kStyleTextAt = 11, kStyleTitleText = 22 };

// The object of the output's style, set up with its colour and pen; null for the styles that
// draw nothing (13, 17 to 19, unknown ones) and for an unnamed output of the plain styles.
std::shared_ptr<XChartObject> XMakeOutputObject(const TAF_DrawInfo& line, COLORREF color, XLabelLayout* layout);

// Hands the object its output's lines (from the output's first value line on) and, for volume
// sticks, the bars' opens and closes. An output whose lines the result does not hold empties
// the object. With `from`, the result differs from the one the object last took only from bar
// `from` on: series and volume sticks then take only those bars.
void XPassOutputData(XChartObject* object, const TAF_DrawInfo& line, const TAF_StudyData& result,
                     const XTAData& data, int from = 0);
