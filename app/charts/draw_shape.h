// The base of the shapes: small objects that hold a few points in pane-local pixels, draw
// themselves, tell whether a point hits them, and show handles while selected. Chart objects fill
// series shapes with the geometry of their visible bars on every paint; user drawings get one
// shape each.
#pragma once

#include "platform/winui/dc.h"

#include <cstdint>
#include <vector>

class XDraw {
public:
    // Answers of HitTest.
    enum Hit { kMiss = 0, kOnHandle = 1, kOnLine = 2, kInside = 3 };
    static constexpr COLORREF kNoColor = 0xFFFFFFFF;

    XDraw() = default;
    virtual ~XDraw() = default;
    XDraw(const XDraw&) = delete;
    XDraw& operator=(const XDraw&) = delete;

    virtual int GetType() const { return 0; }
    virtual void Reset() {}
    virtual int HitTest(POINT) const { return kMiss; }
    virtual void Draw(CDC*) {}
    // While selected, subclasses hand their handle points to DrawHandles.
    virtual void DrawSelection(CDC*, POINT /*origin*/) {}
    // A filled 4 x 4 square at each point moved by the origin, in the first line colour.
    virtual void DrawHandles(CDC* dc, POINT origin, const std::vector<POINT>& points);

    void SetSelected(bool selected) { m_flags = selected ? (m_flags | kSelected) : (m_flags & ~kSelected); }
    bool IsSelected() const { return (m_flags & kSelected) != 0; }

private:
    static constexpr uint32_t kSelected = 1;
    uint32_t m_flags = 0;
};

// The pen of the user-drawing shapes: every line of such a shape is drawn with (style, width,
// colour); the colour is none until set.
struct XDrawPen {
    COLORREF color = XDraw::kNoColor;
    int width = 0;
    int style = PS_SOLID;
    void Reset() { *this = XDrawPen(); }
};

// The handle points of a row of boxes or points, thinned so that handles stay apart: walking left
// to right from x 0, an entry more than `spacing` pixels right of the last one taken is taken;
// the first entry when none is.
std::vector<POINT> ThinnedCentres(const std::vector<RECT>& boxes, int spacing);
std::vector<POINT> ThinnedPoints(const std::vector<POINT>& points, int spacing);
