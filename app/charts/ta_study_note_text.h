// The text and colour of a new text note, asked of the user modally over the owner view.
#pragma once

#include "platform/win/cstring.h"
#include "platform/win/wintypes.h"

class CWnd;

// True when the user confirmed: `text` and `color` then hold the answer.
bool XAskNoteText(CWnd* parent, CString& text, COLORREF& color);
