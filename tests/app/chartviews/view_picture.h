// The K-line view drawn into a memory picture of its size, read back pixel by pixel, for tests
// that compare what a paint of the invalidated parts shows with a paint from scratch.
#pragma once

#include "app/chartviews/ta_view.h"
#include "app/charts/pane_quick_bar.h"

#include <string>
#include <vector>

namespace ta_view_test {

class ViewPicture {
public:
    ViewPicture(int width, int height) : m_width(width), m_height(height)
    {
        m_screen.Attach(::GetDC(nullptr));
        m_mem.CreateCompatibleDC(&m_screen);
        m_bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        m_old = m_mem.SelectObject(&m_bitmap);
    }
    ~ViewPicture()
    {
        m_mem.SelectObject(m_old);
        ::ReleaseDC(nullptr, m_screen.Detach());
    }
    ViewPicture(const ViewPicture&) = delete;
    ViewPicture& operator=(const ViewPicture&) = delete;

    // The view drawn into a picture cleared to `under`; `fromScratch` makes every pane and bar
    // draw its content again.
    std::vector<COLORREF> Take(CTAView& view, bool fromScratch, COLORREF under = RGB(1, 2, 3))
    {
        m_mem.FillSolidRect(0, 0, m_width, m_height, under);
        if (fromScratch) {
            view.InvalidatePanes();
            for (XWQuickBar* bar : {view.GetPeriodBar(), view.GetFormulaBar(), view.GetCommandBar()}) bar->Invalidate();
        }
        view.Draw(&m_mem);
        std::vector<COLORREF> pixels;
        pixels.reserve(static_cast<size_t>(m_width) * m_height);
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) pixels.push_back(m_mem.GetPixel(x, y));
        return pixels;
    }

    // Where two pictures differ: the count of pixels and the first of them.
    std::string Difference(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) const
    {
        int count = 0, first = -1;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) first = first < 0 ? static_cast<int>(i) : first, ++count;
        if (count == 0) return "";
        return std::to_string(count) + " pixels from " + std::to_string(first % m_width) + "," +
               std::to_string(first / m_width);
    }

private:
    int m_width, m_height;
    CDC m_screen, m_mem;
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
};

}  // namespace ta_view_test
