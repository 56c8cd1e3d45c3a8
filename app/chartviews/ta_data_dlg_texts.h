// The texts of the K-line view's data window and floating tip: the bar's date line and the
// labelled value rows, kept apart from the windows so that both draw the same texts.
#pragma once

#include "app/chartviews/ta_data_record.h"
#include "data/xtadata.h"
#include "platform/win/cstring.h"

#include <vector>

// One labelled line; `color` is the palette slot of the value.
struct TATextRow {
    CString label;
    CString value;  // empty when the value is not shown
    int color = 9;
};

// Periods by history type.
bool TAIsMinutePeriod(unsigned type);  // 1 to 6, 1000 to 1999
bool TAIsSecondPeriod(unsigned type);  // 201 to 204
bool TAIsDayPeriod(unsigned type);     // 101 to 106, 2000 to 2999

// "2024/01/05/五" for day periods, "01/05/五 10:30:05" for second periods, "24/01/05/五 10:30"
// for the others.
CString TADataWindowDateText(const qen::xdate& date, const qen::xtime& time, unsigned type);
// "24/01/05/五 10:30" for minute periods, "01/05/五 10:30:05" for second periods,
// "2024/01/05/五" for the others.
CString TAFloatTipDateText(const qen::xdatetime& when, unsigned type);

// The data window's rows, top to bottom: twelve, or eleven on settlement markets.
std::vector<TATextRow> TADataWindowRows(const TADataRecord& record);

// The floating tip's nine rows for bar `bar` of `data`: "--" for a bar outside the data, only
// the labels without data. The row set follows the market of `settlement`.
std::vector<TATextRow> TAFloatTipRows(const XTAData* data, int bar, bool settlement);
