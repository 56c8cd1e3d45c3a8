// The two pens of a value axis's grid, in the grid colour: solid one pixel, and dotted with one
// dot every 4 units (a geometric pen with the user style 0 on, 4 off). The DC's pen is put back
// when they go.
#pragma once

#include "app/charts/chart_axis.h"
#include "app/charts/chart_selectors.h"

struct XChartAxis::GridPens {
    GridPens(CDC* dc, COLORREF color) : solid(PS_SOLID, 1, color), keep(dc, &solid) {
        const LOGBRUSH brush{BS_SOLID, color, 0};
        const DWORD style[2] = {0, 4};
        dotted.CreatePen(PS_GEOMETRIC | PS_USERSTYLE, 0, &brush, 2, style);
    }
    void Select(CDC* dc, bool dot) { dc->SelectObject(dot ? &dotted : &solid); }

    CPen solid;
    CPen dotted;
    XPenSelector keep;
};
