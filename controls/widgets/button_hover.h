// The hover state of the library's owner-drawn buttons: set at the first mouse move over the
// button, with the leave message asked for, and cleared when the mouse leaves; both repaint.
#pragma once

#include "platform/winui/winui.h"

void TrackButtonHover(CWnd& button, bool& hover);
void EndButtonHover(CWnd& button, bool& hover);
