// POINT, SIZE and RECT with the MFC value classes over them. Coordinates are signed
// 32-bit; a rectangle's right and bottom edges are exclusive.
#pragma once

#include "platform/win/wintypes.h"

#include <algorithm>
#include <utility>

struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
// The order of the members matters: left and top, then right and bottom, must each lie together
// like a POINT, because CRect hands out its corners as CPoint references.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

// Adds no data to SIZE, and the arithmetic is plain 32-bit with no overflow check.
class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int x, int y) : SIZE{x, y} {}
    CSize(const SIZE& s) : SIZE(s) {}
    bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const SIZE& o) const { return !(*this == o); }
    CSize operator+(const SIZE& o) const { return {cx + o.cx, cy + o.cy}; }
    CSize operator-(const SIZE& o) const { return {cx - o.cx, cy - o.cy}; }
    CSize operator-() const { return {-cx, -cy}; }
    void operator+=(const SIZE& o) { cx += o.cx, cy += o.cy; }
    void operator-=(const SIZE& o) { cx -= o.cx, cy -= o.cy; }
};

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x_, int y_) : POINT{x_, y_} {}
    CPoint(const POINT& p) : POINT(p) {}
    explicit CPoint(const SIZE& s) : POINT{s.cx, s.cy} {}
    // A packed LPARAM of a mouse message.
    explicit CPoint(LPARAM lp) : POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)} {}
    void Offset(int dx, int dy) { x += dx, y += dy; }
    void Offset(const POINT& p) { Offset(p.x, p.y); }
    void SetPoint(int x_, int y_) { x = x_, y = y_; }
    bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
    bool operator!=(const POINT& o) const { return !(*this == o); }
    CPoint operator+(const SIZE& s) const { return {x + s.cx, y + s.cy}; }
    CPoint operator-(const SIZE& s) const { return {x - s.cx, y - s.cy}; }
    CPoint operator+(const POINT& p) const { return {x + p.x, y + p.y}; }
    // Point minus point is a distance, so it yields a CSize: (10, 5) - (4, 2) is 6 by 3. Minus a
    // size, above, yields a moved point.
    CSize operator-(const POINT& p) const { return {x - p.x, y - p.y}; }
    CPoint operator-() const { return {-x, -y}; }
    void operator+=(const SIZE& s) { x += s.cx, y += s.cy; }
    void operator-=(const SIZE& s) { x -= s.cx, y -= s.cy; }
    void operator+=(const POINT& p) { x += p.x, y += p.y; }
    void operator-=(const POINT& p) { x -= p.x, y -= p.y; }
};

// The edges are stored as given and may be inverted; then Width or Height is negative and the
// rectangle counts as empty until NormalizeRect swaps them.
class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    CRect(const RECT* r) : RECT(r ? *r : RECT{0, 0, 0, 0}) {}
    // Point (10, 20) with size 30 by 40 gives right 40 and bottom 60.
    CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
    CRect(POINT tl, POINT br) : RECT{tl.x, tl.y, br.x, br.y} {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return {Width(), Height()}; }
    // A reference into this rectangle: assigning to it moves one corner only and so changes the
    // size. The const overloads return copies.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    CPoint TopLeft() const { return {left, top}; }
    CPoint BottomRight() const { return {right, bottom}; }
    // Division truncates toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // Inverted edges count as empty too. (5, 5, 5, 5) is empty but not null, as IsRectNull wants
    // four zeros.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // In (0, 0, 10, 10) the point (9, 9) is inside and (10, 9) is not, so rectangles that touch
    // share no point.
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    // r must not be null here, unlike in the pointer constructor.
    void CopyRect(LPCRECT r) { *this = *r; }
    bool EqualRect(LPCRECT r) const {
        return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
    }
    // Both sides move, so the width grows by twice dx: 10 to 20 inflated by 3 becomes 7 to 23.
    void InflateRect(int dx, int dy) { left -= dx, top -= dy, right += dx, bottom += dy; }
    void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
    void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
    // The four fields of r are amounts for the four sides, not a position.
    void InflateRect(LPCRECT r) { InflateRect(r->left, r->top, r->right, r->bottom); }
    // Nothing stops at zero width: 0 to 10 deflated by 6 becomes 6 to 4, which is empty.
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
    void DeflateRect(LPCRECT r) { DeflateRect(r->left, r->top, r->right, r->bottom); }
    void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    // right must be set first, since Width() still needs the old left: 10 to 30 moved to 50
    // becomes 50 to 70.
    void MoveToX(int x) { right = x + Width(), left = x; }
    void MoveToY(int y) { bottom = y + Height(), top = y; }
    void MoveToXY(int x, int y) { MoveToX(x), MoveToY(y); }
    void NormalizeRect() {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    // False and an empty rectangle when the two do not overlap.
    bool IntersectRect(LPCRECT a, LPCRECT b) {
        // Built apart from *this, because a or b may be this very rectangle, as in operator&=.
        // Edges 0 to 10 and 5 to 20 give 5 to 10; 0 to 10 and 10 to 20 only touch and give
        // nothing.
        CRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                std::min(a->bottom, b->bottom));
        if (r.IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        *this = r;
        return true;
    }
    // The smallest rectangle around both, gaps included: 0 to 2 and 8 to 10 give 0 to 10. An empty
    // one is ignored wherever it lies, and a null pointer counts as empty.
    bool UnionRect(LPCRECT a, LPCRECT b) {
        const CRect ra(a), rb(b);
        if (ra.IsRectEmpty()) *this = rb;
        else if (rb.IsRectEmpty()) *this = ra;
        else
            SetRect(std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
                    std::max(ra.bottom, rb.bottom));
        // Reached with an empty result only when both were empty; zeroing it removes leftover or
        // inverted edges.
        if (IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        return true;
    }
    // Compares edges, so two empty rectangles at different places are not equal.
    bool operator==(const RECT& r) const { return EqualRect(&r); }
    bool operator!=(const RECT& r) const { return !EqualRect(&r); }
    void operator+=(POINT p) { OffsetRect(p); }
    void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
    void operator&=(const RECT& r) { IntersectRect(this, &r); }
    void operator|=(const RECT& r) { UnionRect(this, &r); }
    CRect operator&(const RECT& r) const {
        CRect out;
        out.IntersectRect(this, &r);
        return out;
    }
    CRect operator|(const RECT& r) const {
        CRect out;
        out.UnionRect(this, &r);
        return out;
    }
};
