/*
 * Moves a label against the area its key has already taken and then updates that area, so that
 * labels of one key placed in turn form a row or a stack.
 */
#include "app/charts/chart_label_layout.h"

RECT* XLabelLayout::Place(RECT* out, int key, const RECT& wanted, int direction) {
    CRect& used = m_used[key];
    const CRect want(wanted);
    if (used.IsRectEmpty()) {
        used = want;
        *out = want;
        return out;
    }
    CRect moved = want;
    switch (direction) {
        case kAbove: moved.SetRect(want.left, used.top - want.Height(), want.right, used.top); break;
        case kBelow: moved.SetRect(want.left, used.bottom, want.right, used.bottom + want.Height()); break;
        case kRight: moved.SetRect(used.right, want.top, used.right + want.Width(), want.bottom); break;
        case kLeft: moved.SetRect(used.left - want.Width(), want.top, used.left, want.bottom); break;
        default: break;
    }
    CRect inside;
    // `used` is left untouched here, so a refused label does not shift later ones.
    if (!inside.IntersectRect(&moved, &m_bounds)) {
        *out = want;
        return out;
    }
    // Downwards the newest label alone is remembered, its bottom being the next label's top; the
    // other directions keep the union.
    if (direction == kBelow) {
        used = moved;
    } else {
        CRect grown;
        grown.UnionRect(&used, &moved);
        // A row that grows sideways sits at the height of its newest label.
        if (direction == kRight || direction == kLeft) grown.top = want.top;
        used = grown;
    }
    *out = moved;
    return out;
}
