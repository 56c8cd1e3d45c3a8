// A memory bitmap to draw rows and cells on and read pixels back, and a palette set to
// distinct colours for the slots the rows and cells use.
#pragma once

#include "platform/winui/dc.h"
#include "tests/platform/winui/gui_fixture.h"

#include <vector>

class RowCanvas {
public:
    RowCanvas(int width, int height, COLORREF background) : m_width(width), m_height(height) {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        m_old = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, width, height, background);
    }
    ~RowCanvas() { m_dc.SelectObject(m_old); }
    RowCanvas(const RowCanvas&) = delete;
    RowCanvas& operator=(const RowCanvas&) = delete;

    CDC* dc() { return &m_dc; }
    COLORREF at(int x, int y) { return m_dc.GetPixel(x, y); }
    // The pixels of a rectangle, row by row.
    std::vector<COLORREF> area(const RECT& r) {
        std::vector<COLORREF> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) out.push_back(m_dc.GetPixel(x, y));
        return out;
    }
    // Something other than the background was drawn there.
    bool drawn(const RECT& r, COLORREF background) {
        for (COLORREF c : area(r))
            if (c != background) return true;
        return false;
    }
    bool holds(const RECT& r, COLORREF color) {
        for (COLORREF c : area(r))
            if (c == color) return true;
        return false;
    }

private:
    int m_width, m_height;
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
};

// Distinct colours in the palette slots that rows and cells draw with; the old colours come
// back at the end of the test.
class PaletteTest : public GuiTest {
protected:
    static constexpr COLORREF kListBack = RGB(10, 10, 10);  // slot 1
    static constexpr COLORREF kBorder = RGB(200, 0, 200);   // slot 4
    static constexpr COLORREF kText = RGB(250, 250, 0);     // slot 9
    static constexpr COLORREF kPen = RGB(90, 90, 90);       // slot 20
    static constexpr COLORREF kLong = RGB(240, 20, 20);     // slot 29
    static constexpr COLORREF kShort = RGB(20, 200, 20);    // slot 30
    static constexpr COLORREF kTrack = RGB(40, 40, 160);    // slot 31
    static constexpr COLORREF kMark = RGB(0, 220, 255);     // slot 122

    void SetUp() override;
    void TearDown() override;

private:
    std::vector<std::pair<unsigned, COLORREF>> m_saved;
};
