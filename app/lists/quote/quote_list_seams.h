// What the quote lists need of issues that are not part of the program yet, behind one seam
// each. An empty member answers as the missing piece would when it has nothing to offer:
//   batchOperate                     batch operation dialog over a list's symbols
//   moveItemTo                       "移动当前行顺序" dialog: true with the new position
//   showMarkTip, hideMarkTip         the tip over a marked symbol's name
//                                    (the three: "Symbol picker, block choice, user block
//                                    manager and block operations, marks")
// Tests put answers in.
#pragma once

#include "base/recordset.h"
#include "base/symbol_info.h"
#include "modules/block/block_info.h"
#include "platform/win/cstring.h"
#include "platform/win/geometry.h"
#include "platform/win/wintypes.h"

#include <functional>
#include <vector>

class CWnd;

struct QuoteListSeams {
    std::function<void(const std::vector<symbol_info>& symbols, int page, CWnd* owner_frame, CWnd* parent)> batchOperate;
    std::function<bool(CWnd* parent, int row, int row_count, int& to)> moveItemTo;
    std::function<void(CWnd* parent, const CString& mark, const CString& note, CPoint at)> showMarkTip;
    std::function<void()> hideMarkTip;
};

// The process's seams (UI thread only).
QuoteListSeams& GetQuoteListSeams();
