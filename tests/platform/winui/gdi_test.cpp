#include "gui_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace qen::winui::testing;

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255), kGreen = RGB(0, 160, 0);

TEST_F(GuiTest, AMonochromeMaskKeysOutTheSourceBackground) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 20, 20));
    Pump();
    CClientDC dc(&w);
    MemoryBitmap src(&dc, 4, 1, false), mask(&dc, 4, 1, true);
    const COLORREF row[4] = {kWhite, RGB(255, 0, 0), kWhite, RGB(0, 0, 255)};
    for (int x = 0; x < 4; ++x) src.dc.SetPixel(x, 0, row[x]);
    // Colour to monochrome: the source's background colour becomes white, the rest black.
    src.dc.SetBkColor(kWhite);
    mask.dc.BitBlt(0, 0, 4, 1, &src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mask.dc.GetPixel(0, 0), kWhite);
    EXPECT_EQ(mask.dc.GetPixel(1, 0), RGB(0, 0, 0));
    // Monochrome to colour takes the destination's background and text colours.
    dc.FillSolidRect(0, 0, 20, 20, kGreen);
    dc.SetBkColor(kWhite);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.BitBlt(2, 2, 4, 1, &src.dc, 0, 0, SRCINVERT);
    dc.BitBlt(2, 2, 4, 1, &mask.dc, 0, 0, SRCAND);
    dc.BitBlt(2, 2, 4, 1, &src.dc, 0, 0, SRCINVERT);
    EXPECT_EQ(dc.GetPixel(2, 2), kGreen);
    EXPECT_EQ(dc.GetPixel(3, 2), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(4, 2), kGreen);
    EXPECT_EQ(dc.GetPixel(5, 2), RGB(0, 0, 255));
}

TEST_F(GuiTest, AClipPathLimitsFillingToTheShape) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 60, 60));
    Pump();
    CClientDC dc(&w);
    dc.FillSolidRect(0, 0, 60, 60, kWhite);
    const POINT triangle[3] = {{0, 0}, {50, 0}, {0, 50}};
    ASSERT_TRUE(dc.BeginPath());
    dc.Polygon(triangle, 3);
    ASSERT_TRUE(dc.EndPath());
    ASSERT_TRUE(dc.SelectClipPath(RGN_COPY));
    dc.FillSolidRect(0, 0, 60, 60, kGreen);
    EXPECT_EQ(dc.GetPixel(5, 5), kGreen);
    EXPECT_EQ(dc.GetPixel(40, 40), kWhite);
    dc.SelectClipRgn(nullptr);
    dc.FillSolidRect(40, 40, 5, 5, kGreen);
    EXPECT_EQ(dc.GetPixel(42, 42), kGreen);
}

TEST_F(GuiTest, ShapesFillTheirInsideAndOutlineWithThePen) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 60, 60));
    Pump();
    CClientDC dc(&w);
    dc.FillSolidRect(0, 0, 60, 60, kWhite);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    CBrush brush(kGreen);
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    dc.Rectangle(10, 10, 30, 20);
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(29, 19), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(30, 15), kWhite);
    EXPECT_EQ(dc.GetPixel(20, 15), kGreen);
    dc.Ellipse(30, 30, 50, 50);
    EXPECT_EQ(dc.GetPixel(40, 40), kGreen);
    EXPECT_EQ(dc.GetPixel(31, 31), kWhite);
    CBrush hatch(HS_CROSS, RGB(255, 0, 0));
    CRect r(0, 40, 16, 56);
    dc.FillRect(&r, &hatch);
    int red = 0;
    for (int x = 0; x < 16; ++x) red += dc.GetPixel(x, 44) == RGB(255, 0, 0);
    EXPECT_EQ(red, 16) << "a cross hatch has a full line every eight rows";
}

// Rectangles of a one-pixel pen are drawn straight into the pixels under a single clip
// rectangle, and through the painter under any other clip: both must give the same picture.
TEST_F(GuiTest, ThinPenRectanglesDrawTheSameUnderASimpleAndAComplexClip) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 40, 40));
    Pump();
    CClientDC like(&w);
    const struct {
        const char* name;
        RECT r;
    } rects[] = {
        {"wide", {5, 6, 30, 20}},          {"corners swapped", {30, 20, 5, 6}}, {"three by three", {8, 8, 11, 11}},
        {"two wide", {8, 4, 10, 30}},      {"one wide", {12, 4, 13, 30}},       {"one high", {4, 12, 30, 13}},
        {"empty", {10, 10, 10, 20}},       {"on the clip's edge", {0, 30, 36, 36}},
        {"past the clip", {-5, 25, 36, 45}}, {"off the left", {-20, 2, 3, 9}},
    };
    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    CBrush solid(kGreen), hollow;
    hollow.CreateStockObject(NULL_BRUSH);
    // The same clip rectangle, alone and with a pixel apart from it that no rectangle reaches.
    CRgn simple, most, apart;
    simple.CreateRectRgn(0, 0, 36, 36);
    most.CreateRectRgn(0, 0, 36, 36);
    apart.CreateRectRgn(38, 38, 39, 39);
    most.CombineRgn(&most, &apart, RGN_OR);
    for (CBrush* brush : {&solid, &hollow}) {
        for (const auto& r : rects) {
            SCOPED_TRACE(std::string(r.name) + (brush == &solid ? ", solid" : ", hollow"));
            std::vector<COLORREF> pictures[2];
            for (int k = 0; k < 2; ++k) {
                MemoryBitmap bitmap(&like, 40, 40);
                CDC& dc = bitmap.dc;
                dc.FillSolidRect(0, 0, 40, 40, kWhite);
                dc.SelectClipRgn(k == 0 ? &simple : &most);
                dc.SelectObject(&pen);
                dc.SelectObject(brush);
                dc.Rectangle(&r.r);
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 40; ++x) pictures[k].push_back(dc.GetPixel(x, y));
                dc.SelectClipRgn(nullptr);
            }
            for (size_t i = 0; i < pictures[0].size(); ++i)
                ASSERT_EQ(pictures[0][i], pictures[1][i]) << "at " << i % 40 << "," << i / 40;
        }
    }
}

// A one-pixel pen of a dot and a gap is drawn straight into the pixels, its style counting the
// steps of the line's walk from its first pixel: the picture of a dot set at every n-th step of
// the same walk, under no clip, one clip rectangle and two, on either parity of the clip's edge.
TEST_F(GuiTest, DottedPenLinesSetTheDotsOfTheirWalk) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 40, 40));
    Pump();
    CClientDC like(&w);
    const struct {
        const char* name;
        std::vector<POINT> points;  // two for a line, more for a polyline
    } lines[] = {
        {"right", {{2, 5}, {30, 5}}},
        {"right, odd length", {{3, 7}, {30, 7}}},
        {"left", {{33, 9}, {4, 9}}},
        {"down", {{6, 1}, {6, 38}}},
        {"up, odd length", {{8, 37}, {8, 2}}},
        {"in from the left, even start", {{-10, 12}, {39, 12}}},
        {"in from the left, odd start", {{-9, 13}, {39, 13}}},
        {"down into the clip", {{20, -7}, {20, 30}}},
        {"far beyond both ends", {{-1001, 15}, {3000, 15}}},
        {"shallow", {{1, 20}, {38, 29}}},
        {"steep", {{30, 1}, {36, 38}}},
        {"diagonal up and left", {{35, 35}, {5, 5}}},
        {"diagonal across a corner", {{-8, 30}, {30, -8}}},
        // The walk of a line from far off the picture starts where it can first reach the clip.
        {"shallow, from far left", {{-2000, -170}, {39, 38}}},
        {"shallow, from far right, going left and up", {{2500, 297}, {0, 11}}},
        {"steep, from far above", {{-31, -1500}, {25, 39}}},
        {"steep, from far below, going up and right", {{3, 1999}, {38, 2}}},
        {"diagonal from far off", {{-700, -690}, {39, 49}}},
        {"passing beside the clip", {{-500, 60}, {60, -500}}},
        {"shallow, from above: it reaches the top edge last", {{-5, -20}, {39, 10}}},
        {"steep, from the left: it reaches the left edge last", {{-20, 0}, {10, 39}}},
        {"shallow, from below and right", {{45, 52}, {1, 20}}},
        {"one step", {{10, 10}, {11, 10}}},
        {"no length", {{12, 12}, {12, 12}}},
        {"polyline: the dots run on round its corners", {{3, 3}, {10, 3}, {10, 12}, {25, 20}}},
    };
    CRgn one, two, second;
    one.CreateRectRgn(3, 4, 33, 34);
    two.CreateRectRgn(0, 0, 9, 40);
    second.CreateRectRgn(20, 0, 27, 40);
    two.CombineRgn(&two, &second, RGN_OR);
    const struct {
        const char* name;
        CRgn* region;
    } clips[] = {{"no clip", nullptr}, {"one rectangle", &one}, {"two rectangles", &two}};
    constexpr COLORREF kDot = RGB(200, 0, 0);
    const LOGBRUSH brush{BS_SOLID, kDot, 0};
    // Dots every one, two and three pixels; dashes and gaps of several pixels; an odd style, whose
    // last entry repeats. Each copied in and exclusive-ored in.
    struct PenCase {
        std::vector<DWORD> style;
        int rop2;
    };
    std::vector<PenCase> pens;
    for (const std::vector<DWORD>& style : {std::vector<DWORD>{1, 0}, {1, 1}, {1, 2}, {3, 2}, {4, 1, 2}})
        for (const int rop2 : {R2_COPYPEN, R2_XORPEN}) pens.push_back({style, rop2});
    for (const auto& [style, rop2] : pens) {
        CPen pen(PS_COSMETIC | PS_USERSTYLE, 1, &brush, static_cast<DWORD>(style.size()), style.data());
        // Whether the pen's style covers a step of the walk.
        std::vector<bool> covers;
        for (size_t k = 0; k < style.size() + style.size() % 2; ++k)
            covers.insert(covers.end(), style[std::min(k, style.size() - 1)], k % 2 == 0);
        for (const auto& clip : clips) {
            for (const auto& l : lines) {
                std::string name = std::string(clip.name) + ", " + l.name + ", style";
                for (DWORD v : style) name += " " + std::to_string(v);
                SCOPED_TRACE(name + (rop2 == R2_XORPEN ? ", exclusive-ored" : ""));
                std::vector<COLORREF> pictures[2];
                for (int k = 0; k < 2; ++k) {
                    MemoryBitmap bitmap(&like, 40, 40);
                    CDC& dc = bitmap.dc;
                    dc.FillSolidRect(0, 0, 40, 40, kWhite);
                    dc.SelectClipRgn(clip.region);
                    if (k == 0) {
                        CPen* old = dc.SelectObject(&pen);
                        dc.SetROP2(rop2);
                        if (l.points.size() == 2) {
                            dc.MoveTo(l.points[0]);
                            dc.LineTo(l.points[1]);
                        } else {
                            dc.Polyline(l.points.data(), static_cast<int>(l.points.size()));
                        }
                        dc.SetROP2(R2_COPYPEN);
                        dc.SelectObject(old);
                    } else {
                        struct Walk {
                            CDC* dc;
                            const std::vector<bool>* covers;
                            bool xored;
                            size_t step;
                        } walk{&dc, &covers, rop2 == R2_XORPEN, 0};
                        for (size_t i = 1; i < l.points.size(); ++i) {
                            const POINT a = l.points[i - 1], b = l.points[i];
                            LineDDA(a.x, a.y, b.x, b.y, [](int x, int y, LPARAM data) {
                                auto* on = reinterpret_cast<Walk*>(data);
                                if (!(*on->covers)[on->step++ % on->covers->size()]) return;
                                on->dc->SetPixel(x, y, on->xored ? on->dc->GetPixel(x, y) ^ kDot : kDot);
                            }, reinterpret_cast<LPARAM>(&walk));
                        }
                    }
                    for (int y = 0; y < 40; ++y)
                        for (int x = 0; x < 40; ++x) pictures[k].push_back(dc.GetPixel(x, y));
                    dc.SelectClipRgn(nullptr);
                }
                for (size_t i = 0; i < pictures[0].size(); ++i)
                    ASSERT_EQ(pictures[0][i], pictures[1][i]) << "at " << i % 40 << "," << i / 40;
            }
        }
    }
}

TEST_F(GuiTest, DeletingASelectedObjectWaitsUntilItIsDeselected) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 20, 20));
    CClientDC dc(&w);
    auto* pen = new CPen(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(pen);
    delete pen;
    dc.MoveTo(0, 5);
    dc.LineTo(10, 5);
    EXPECT_EQ(dc.GetPixel(3, 5), RGB(255, 0, 0));
    dc.SelectObject(old);
}
// Pens and brushes used over and over are found again quickly: once deleted, straight away or
// when deselected, their handles are found no more.
TEST_F(GuiTest, ADeletedObjectsHandleIsFoundNoMoreHoweverOftenItWasUsed) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 20, 20));
    CClientDC dc(&w);
    for (const bool selected_when_deleted : {false, true}) {
        SCOPED_TRACE(selected_when_deleted ? "deleted while selected" : "deleted unselected");
        auto* pen = new CPen(PS_SOLID, 1, RGB(0, 0, 255));
        const HGDIOBJ handle = pen->m_hObject;
        CPen* old = nullptr;
        for (int i = 0; i < 3; ++i) old = dc.SelectObject(pen), dc.SelectObject(old);
        ASSERT_EQ(::GetObjectType(handle), static_cast<DWORD>(OBJ_PEN));
        if (selected_when_deleted) dc.SelectObject(pen);
        delete pen;
        if (selected_when_deleted) dc.SelectObject(old);
        EXPECT_EQ(::GetObjectType(handle), 0u);
        EXPECT_EQ(dc.SelectObject(handle), nullptr);
    }
}

// Texts laid out in columns with spaces (the company pages' tables) line up only where every
// Latin character takes half the width of a Chinese one, as in the Song faces.
TEST_F(GuiTest, TheSongFacesGiveEveryLatinCharacterHalfAChineseWidth) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 20, 20));
    CClientDC dc(&w);
    for (const wchar_t* face : {L"宋体", L"新宋体", L"SimSun", L"NSimSun"}) {
        for (const int height : {12, 16}) {
            CFont font;
            ASSERT_TRUE(font.CreateFont(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, face));
            dc.SelectObject(&font);
            const int chinese = dc.GetTextExtent(L"股").cx;
            for (const wchar_t* latin : {L"i", L"W", L"0", L" ", L"("})
                EXPECT_EQ(2 * dc.GetTextExtent(latin).cx, chinese) << face << " " << height << " '" << latin << "'";
            EXPECT_EQ(dc.GetTextExtent(L"营业收入(万元)").cx, dc.GetTextExtent(L"2026-09-30    ").cx)
                << face << " " << height;
        }
    }
}

// The charts leave room for their labels by Arial's widths (the intraday chart 52 pixels for an
// index's 4025.99): the Latin faces stand in with a face of those widths. Arial's digits are 0.556
// of the height wide and its point 0.278; a wider face overruns the room.
TEST_F(GuiTest, TheLatinFacesTakeArialsWidths) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 20, 20));
    CClientDC dc(&w);
    for (const wchar_t* face : {L"Arial", L"Tahoma", L"MS Shell Dlg"}) {
        for (const int height : {12, 14}) {
            CFont font;
            ASSERT_TRUE(font.CreateFont(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face));
            dc.SelectObject(&font);
            const double arial = (6 * 0.556 + 0.278) * height;
            EXPECT_NEAR(dc.GetTextExtent(L"4025.99").cx, arial, 2.0) << face << " " << height;
        }
    }
}
}  // namespace
