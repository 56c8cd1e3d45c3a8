// The labels of one pane stacked so that they do not overlap: each key (chosen by the caller, e.g.
// a label's x pixel) remembers the area its labels already took, and a new label of that key is
// moved next to it.
#pragma once

#include "platform/win/geometry.h"

#include <map>

class XLabelLayout {
public:
    enum Direction { kAbove = 1, kBelow = 2, kRight = 3, kLeft = 4 };

    XLabelLayout() = default;
    void SetBounds(const RECT& bounds) { m_bounds = bounds; }
    // Forgets every label placed (panes call it at the start of each paint).
    void Clear() { m_used.clear(); }
    // Where the wanted label goes: as wanted for a key seen the first time, else moved to touch
    // the key's labels in `direction`. A label that would land wholly outside the bounds stays
    // where it was wanted (and may overlap).
    RECT* Place(RECT* out, int key, const RECT& wanted, int direction);

private:
    CRect m_bounds;
    std::map<int, CRect> m_used;
};
