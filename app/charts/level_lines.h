// The horizontal levels of golden sections, percent lines and wave rulers: a level lies at a
// ratio of the distance between two lines, drawn dotted across the shape's reach and labelled
// just above it.
#pragma once

#include "platform/winui/dc.h"

// trunc(span x ratio + base), in the float arithmetic of the 32-bit ratios.
int LevelY(int base, int span, float ratio);
// Every second pixel from (left, y) towards (right, y).
void DrawDottedLevel(CDC* dc, int left, int right, int y, COLORREF color);
// The label in the box (left + 10, y - 20, right, y), one line, bottom aligned.
void DrawLevelLabel(CDC* dc, int left, int right, int y, const CString& text);
