// The colour button both drawing dialogs share: a rectangle of the colour while enabled, and a
// click that opens the colour dialog fully open at that colour.
#pragma once

#include "platform/winui/winctrl.h"
#include "platform/winui/winui.h"

void DrawColorButton(const DRAWITEMSTRUCT& item, COLORREF color);
// True when the user chose a colour; the dialog is repainted either way.
bool ChooseDrawColor(CWnd* dialog, COLORREF& color);
