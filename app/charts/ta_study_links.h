// What the K-line pane asks of the program above this library, behind one seam each. The frame
// fills them at start-up (the frame manager and the alert engine lie above the charts); an empty
// member does nothing and answers false. UI thread only.
//   announceDrawings  every main frame reloads the drawings of (symbol, period, formula name)
//   setMarkPrices     the symbol's alert record takes the two mark prices as its up-break and
//                     down-break prices through the engine's guarded edit, and the alert files are
//                     saved; false when the symbol has no alert record
#pragma once

#include "base/symbol_info.h"

#include <cstdint>
#include <functional>
#include <string>

struct XStudyLinks {
    std::function<void(const symbol_info& symbol, uint16_t historyType, const std::string& formula)> announceDrawings;
    std::function<bool(const symbol_info& symbol, float upPrice, float downPrice)> setMarkPrices;
};

XStudyLinks& GetStudyLinks();
