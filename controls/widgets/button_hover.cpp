/*
 * Switches a caller's hover flag; while it is set, further moves neither request the leave message
 * again nor repaint.
 */
#include "controls/widgets/button_hover.h"

void TrackButtonHover(CWnd& button, bool& hover) {
    if (hover) return;
    hover = true;
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, button.m_hWnd, 0};
    TrackMouseEvent(&tme);
    button.InvalidateRect(nullptr, FALSE);
}

void EndButtonHover(CWnd& button, bool& hover) {
    hover = false;
    button.InvalidateRect(nullptr, FALSE);
}
