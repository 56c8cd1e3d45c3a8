// The base of everything drawn inside a chart pane: a pixel rectangle, the value space it shows,
// the horizontal layout of data slots (bars) from the first visible index, and the rule that
// tells a missing value. Panes create the objects, lay them out and call the virtual operations
// to paint, hit-test and select.
#pragma once

#include "app/charts/chart_arrays.h"
#include "app/charts/value_rect.h"
#include "platform/winui/dc.h"

#include <cfloat>

class XLabelLayout;

class XChartObject {
public:
    // Type ids of GetType.
    enum Type {
        kObject = 0, kAxis = 1, kMinAxis = 2, kTitle = 3, kTime = 4, kCurve = 5, kLine = 6, kText = 7,
        kPolyLine = 8, kStickLine = 9, kIcon = 10, kXdr = 11, kMinVolStick = 12, kVolStick = 13, kKLine = 14,
        kColorStick = 15, kAucPrice = 16, kAucVol = 17, kBoard = 18, kRectBox = 19, kDot = 20, kTagText = 21,
        kMatrix = 22, kBand = 23, kQenbox = 24,
    };
    // Answers of HitTest.
    enum Hit { kMiss = 0, kInside = 1, kPlot = 2, kOnShape = 3, kOnSelected = 4, kOnMark1 = 5, kOnMark2 = 6 };
    static constexpr COLORREF kNoColor = 0xFFFFFFFF;
    // Start and "nothing found" of GetMinMax: the float range.
    static constexpr double kNoMin = 3.4028234663852886e38;
    static constexpr double kNoMax = -3.4028234663852886e38;

    explicit XChartObject(XLabelLayout* layout);
    virtual ~XChartObject() = default;
    XChartObject(const XChartObject&) = delete;
    XChartObject& operator=(const XChartObject&) = delete;

    virtual int GetType() const { return kObject; }
    // 0 outside the rectangle, 1 inside; subclasses answer more specific codes (Hit).
    virtual int HitTest(const POINT* point);
    virtual bool SelectAt(const POINT*) { return false; }
    virtual void ClearSelection() {}
    virtual bool DeleteSelected() { return false; }
    virtual bool HasSelection() const { return false; }
    // Called by SetRect after the rectangle changed.
    virtual void OnLayout() {}
    // The base fills the rectangle with the background colour unless it is none.
    virtual void Draw(CDC* dc);
    virtual void DrawSelection(CDC*, POINT /*origin*/) {}
    // Drops the data; the base resets the value rectangle.
    virtual void Clear();
    // Where slots and values are laid out: the rectangle (axes: their plot rectangle).
    virtual RECT* GetDrawRect(RECT* out) const;
    // NaN, the infinities, DBL_MAX, DBL_MIN and the object's own sentinel.
    virtual bool IsInvalidValue(double v) const;
    virtual bool IsValidValue(double v) const { return !IsInvalidValue(v); }
    virtual int GetCount() const { return 0; }
    virtual void SetFirstIndex(int index) { m_firstIndex = index; }
    virtual double GetValue(int /*index*/) const { return 0.0; }
    // The smallest and largest valid value of the visible slots; false when there is none.
    virtual bool GetMinMax(double* min, double* max);

    void SetRect(const RECT& rect);
    const RECT& GetRect() const { return m_rect; }
    void SetValueRect(const XValueRect& values) { m_valueRect = values; }
    XValueRect* GetValueRect() { return &m_valueRect; }
    void SetBackColor(COLORREF color) { m_backColor = color; }
    COLORREF GetBackColor() const { return m_backColor; }
    void SetFont(CFont* font) { m_font = font; }
    CFont* GetFont() const { return m_font; }
    void SetDigits(int digits) { m_digits = digits; }
    int GetDigits() const { return m_digits; }
    void SetEdgeAligned(bool aligned) { m_edgeAligned = aligned; }
    int GetFirstIndex() const { return m_firstIndex; }
    void SetVisibleCount(int count) { m_visibleCount = count; }
    int GetVisibleCount() const { return m_visibleCount; }
    void SetInvalidValue(double v) { m_invalidValue = v; }
    double GetInvalidValue() const { return m_invalidValue; }
    bool Contains(POINT p) const;

    // Slot geometry: the width of a slot (0 without visible slots), the offset of a slot's
    // centre from its left edge (0 when the first and last slots sit on the edges), the half
    // width of a candle body (about 80 % of a slot in all) and the visible slot under a pixel
    // column (-1 without slots; firstIndex not added).
    double GetBarWidth() const;
    double GetHalfBar() const;
    int GetBodyHalfWidth() const;
    int IndexFromX(int x) const;

    // The pane's label layout places the label; without one it stays where it was wanted.
    RECT* PlaceLabel(RECT* out, int key, const RECT& wanted, int direction);

protected:
    CRect DrawRect() const {
        RECT r;
        return *GetDrawRect(&r);
    }
    // Walks the visible slots: fn(data index, slot centre x) for each slot from firstIndex while
    // the index is below `count` and fewer than visibleCount slots were taken. The centre starts
    // at the draw rectangle's left plus the half bar and moves on a bar width per slot. Slots
    // left of the data (a negative first index) are passed over.
    template <class Fn>
    void ForEachVisible(int count, Fn&& fn) const {
        const double bar = GetBarWidth();
        double x = DrawRect().left + GetHalfBar();
        for (int i = m_firstIndex, taken = 0; i < count && taken < m_visibleCount; ++i, ++taken, x += bar)
            if (i >= 0) fn(i, x);
    }
    // The index one past the last visible slot that holds data.
    int VisibleEnd(int count) const;
    // A series read with clamped indexes: element 0 below, the last one past the end, the
    // sentinel when empty.
    double SeriesValue(const XDoubleArray& series, int index) const;
    // The y pixel of a value in the draw rectangle, unclamped, as the objects draw.
    int YPixel(double v) const { return m_valueRect.YToPixelInt(DrawRect(), v, false); }
    // Widens [min, max] by the valid values of the visible slots of a series.
    void WidenByVisible(const XDoubleArray& series, double* min, double* max) const;
    // The same for the visible slots whose condition is not 0 (the conditions set the count).
    void WidenWhere(const XDoubleArray& conditions, const XDoubleArray& series, double* min, double* max) const;

    XLabelLayout* m_layout;
    CRect m_rect;
    XValueRect m_valueRect;
    COLORREF m_backColor = kNoColor;
    CFont* m_font;
    int m_digits = 0;
    bool m_edgeAligned = false;
    int m_firstIndex = 0;
    int m_visibleCount = 0;
    double m_invalidValue = DBL_MAX;
};
