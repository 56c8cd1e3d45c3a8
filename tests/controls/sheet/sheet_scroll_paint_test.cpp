// What a vertical scroll leaves on screen: the rows still in view keep their pixels (moved with
// the window's), only the rows that came into view are drawn, and the picture is the one a
// fresh paint of the whole sheet at the new position gives.
#include "sheet_fixture.h"

#include <algorithm>
#include <functional>
#include <set>

using namespace qen::winui::testing;

namespace {
constexpr COLORREF kRowBk = RGB(0, 160, 0);
constexpr COLORREF kCellBk = RGB(0, 0, 255);
constexpr COLORREF kRowText = RGB(255, 0, 0);
constexpr int kSheetWidth = 300;

std::vector<COLORREF> picture_of(CWnd* w, int height) {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < kSheetWidth; ++x) pixels.push_back(BackingPixel(w, x, y));
    return pixels;
}

// The first pixel where two pictures differ, as "x,y", or "" when they are the same.
std::string first_difference_of(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    const auto [at, _] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (at == a.end()) return "";
    const auto i = at - a.begin();
    return std::to_string(i % kSheetWidth) + "," + std::to_string(i / kSheetWidth);
}

class SheetScrollPaintTest : public SheetTest {
protected:
    // 40 rows of texts, one fixed, with grid lines, a selected row, row and cell colours.
    void Fill(int height, DWORD style, const std::function<void(CSSheetWnd&)>& shape = nullptr) {
        CreateSheet(kSheetWidth, height, style | SSS_HGRIDLINE | SSS_VGRIDLINE | SSS_NOSCROLLBARS);
        AddColumns(4, 70);
        AddRows(40, 1);
        sheet->SetItemBkColor(3, kRowBk);
        sheet->SetItemTextColor(5, kRowText);
        sheet->SetItemBkColor(7, 2, kCellBk);
        sheet->SelectItem(9);
        if (shape) shape(*sheet);
        sheet->Invalidate(FALSE);
        sheet->UpdateWindow();
    }
};

TEST_F(SheetScrollPaintTest, WhatAScrollLeavesIsAFreshPaint) {
    const auto tall_and_short = [](CSSheetWnd& s) {
        for (int r = 2; r < 40; r += 3) s.SetItemHeight(r, r % 2 ? 31 : 12);
    };
    struct Case {
        const char* what;
        int height;
        DWORD style;
        std::function<void(CSSheetWnd&)> shape;
        std::vector<UINT> codes;  // each followed by a paint
    };
    const Case cases[] = {
        {"rows filling the area", 20 + 200, 0, nullptr, {SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEUP, SB_LINEUP}},
        {"a part row of room left at the bottom", 20 + 195, 0, nullptr, {SB_LINEDOWN, SB_LINEDOWN, SB_LINEUP}},
        {"rows of other heights", 20 + 200, 0, tall_and_short,
         {SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEUP, SB_LINEUP, SB_LINEUP}},
        {"pages, then lines", 20 + 200, 0, nullptr, {SB_PAGEDOWN, SB_LINEUP, SB_PAGEUP, SB_LINEDOWN}},
        {"down to the last row, fewer rows at the end", 20 + 200, SSS_VSCROLLTOLAST, nullptr,
         {SB_BOTTOM, SB_LINEUP, SB_LINEUP, SB_LINEDOWN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(c.height, c.style, c.shape);
        for (UINT code : c.codes) {
            SCOPED_TRACE(testing::Message() << "code " << code << ", first row " << sheet->m_nFirstVisibleItem);
            sheet->SendMessage(WM_VSCROLL, code);
            sheet->UpdateWindow();
            const auto scrolled = picture_of(sheet.get(), c.height);
            sheet->Invalidate(FALSE);
            sheet->UpdateWindow();
            EXPECT_EQ(first_difference_of(scrolled, picture_of(sheet.get(), c.height)), "");
        }
    }
}

// Changes not yet painted when the sheet scrolls reach the screen at their rows' new places, and
// several scrolls before one paint end as one repaint of what changed.
TEST_F(SheetScrollPaintTest, InvalidationsMergeWithTheScroll) {
    struct Case {
        const char* what;
        std::function<void(CSSheetWnd&)> change;  // made after the last paint, before the scrolls
        std::vector<UINT> codes;
    };
    const Case cases[] = {
        {"a cell changed, then a line down", [](CSSheetWnd& s) { s.SetItemText(4, 1, L"changed"); }, {SB_LINEDOWN}},
        {"a row coloured, then a line up", [](CSSheetWnd& s) { s.SetItemBkColor(6, kRowBk); },
         {SB_LINEDOWN, SB_LINEDOWN, SB_LINEUP}},
        {"the selection moved, then three lines", [](CSSheetWnd& s) { s.SelectItem(8); },
         {SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN}},
        {"a row made taller, then a line down and one up", [](CSSheetWnd& s) { s.SetItemHeight(5, 33); },
         {SB_LINEDOWN, SB_LINEUP}},
        {"a row made shorter, then a line up", [](CSSheetWnd& s) { s.SetItemHeight(6, 9); },
         {SB_LINEDOWN, SB_LINEDOWN, SB_LINEUP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(220, 0);
        c.change(*sheet);
        for (UINT code : c.codes) sheet->SendMessage(WM_VSCROLL, code);
        sheet->UpdateWindow();
        const auto scrolled = picture_of(sheet.get(), 220);
        sheet->Invalidate(FALSE);
        sheet->UpdateWindow();
        EXPECT_EQ(first_difference_of(scrolled, picture_of(sheet.get(), 220)), "");
    }
}

TEST_F(SheetScrollPaintTest, OnlyTheRowsThatCameIntoViewAreDrawn) {
    struct Case {
        const char* what;
        std::vector<UINT> before;  // painted before the measured scroll
        UINT code;
        std::set<int> drawn;  // the rows whose texts the paint after it asks
    };
    // Rows 1 to 9 fill the row area under the fixed row 0.
    const Case cases[] = {
        {"a line down", {}, SB_LINEDOWN, {10}},
        {"a line up", {SB_LINEDOWN, SB_LINEDOWN}, SB_LINEUP, {2}},
        {"a page down", {}, SB_PAGEDOWN, {10, 11, 12, 13, 14, 15, 16, 17, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(220, 0);
        for (UINT code : c.before) {
            sheet->SendMessage(WM_VSCROLL, code);
            sheet->UpdateWindow();
        }
        sheet->asked.clear();
        sheet->SendMessage(WM_VSCROLL, c.code);
        sheet->UpdateWindow();
        std::set<int> drawn;
        for (const auto& [row, column] : sheet->asked) drawn.insert(row);
        EXPECT_EQ(drawn, c.drawn);
    }
}
}  // namespace
