// The dialogs of other subsystems that views and page commands open, behind one seam each. A
// dialog that is not part of the program yet is an empty function here: the seam then answers
// as a cancelled dialog (nothing chosen, nothing changed). Each dialog's own issue, or the frame
// at start-up for a dialog that lies above this library, fills its member; tests put answers in.
//   startAlert             the whole price-alert prompt  (set by the frame at start-up)
//   chooseTagging          formula picker for taggings   (set by the frame at start-up)
//   diary                  investment diary              (set by the frame at start-up)
#pragma once

#include "base/symbol_info.h"
#include "modules/block/block_info.h"
#include "platform/win/cstring.h"

#include <functional>
#include <string>
#include <vector>

class CBaseView;
class CWnd;

struct ViewDialogs {
    // Edits the current symbol's price alert and (re)starts the alert engine; true when the user
    // confirmed the alert.
    std::function<bool(CBaseView& view, const symbol_info& symbol)> startAlert;
    // A formula and the period it is calculated in, for a cross-period tagging; true on OK.
    std::function<bool(CWnd* parent, unsigned short& period, std::string& formula)> chooseTagging;
    std::function<void(const symbol_info& symbol, CWnd* parent)> diary;
};

// The process's seams (UI thread only).
ViewDialogs& GetViewDialogs();
