#include "gui_fixture.h"

#include "platform/winui/memory_dc.h"

#include <functional>
#include <set>
#include <string>
#include <thread>

using namespace qen::winui::testing;

namespace {
constexpr COLORREF kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// Paints its whole client red in WM_PAINT and remembers the paint rectangles it was given.
class PaintWnd : public RecordingWnd {
public:
    std::vector<CRect> paints;
    COLORREF fill = kRed;
    void OnPaint() override {
        CPaintDC dc(this);
        paints.push_back(dc.m_ps.rcPaint);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, fill);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

void Clear(CWnd& w, COLORREF c) {
    CClientDC dc(&w);
    CRect rc;
    w.GetClientRect(&rc);
    dc.FillSolidRect(&rc, c);
}

TEST_F(GuiTest, AnInvalidatedRectangleGivesOnePaintClippedToIt) {
    PaintWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 100, 80));
    Pump();
    w.paints.clear();
    Clear(w, kWhite);
    w.InvalidateRect(CRect(10, 10, 30, 20), FALSE);
    w.InvalidateRect(CRect(20, 15, 40, 30), FALSE);
    Pump();
    ASSERT_EQ(w.paints.size(), 1u);
    EXPECT_EQ(w.paints[0], CRect(10, 10, 40, 30));
    const struct {
        int x, y;
        COLORREF want;
    } probes[] = {{10, 10, kRed}, {29, 19, kRed}, {39, 29, kRed}, {35, 12, kWhite}, {9, 10, kWhite},
                  {40, 29, kWhite}, {12, 25, kWhite}, {0, 0, kWhite}};
    for (const auto& p : probes) EXPECT_EQ(BackingPixel(&w, p.x, p.y), p.want) << p.x << "," << p.y;
    EXPECT_EQ(ShownPixel(&w, 15, 15), kRed);
}

TEST_F(GuiTest, EraseIsSentOnlyWhenAsked) {
    PaintWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 60, 60));
    Pump();
    w.log.clear();
    w.Invalidate(FALSE);
    Pump();
    EXPECT_EQ(w.Count(WM_ERASEBKGND), 0);
    EXPECT_EQ(w.Count(WM_PAINT), 1);
    w.log.clear();
    w.Invalidate(TRUE);
    Pump();
    EXPECT_EQ(w.Only({WM_ERASEBKGND, WM_PAINT}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
}

TEST_F(GuiTest, TheClassBrushErasesTheBackground) {
    RecordingWnd w;
    LPCTSTR cls = AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ASSERT_TRUE(CreateTop(w, 0, 0, 40, 40, cls));
    Pump();
    EXPECT_EQ(BackingPixel(&w, 20, 20), kBlack);
}

TEST_F(GuiTest, DrawingThroughAClientDCOutsidePaintShows) {
    PaintWnd w;
    w.fill = kWhite;
    ASSERT_TRUE(CreateTop(w, 0, 0, 60, 60));
    Pump();
    {
        CClientDC dc(&w);
        dc.FillSolidRect(5, 5, 10, 10, RGB(0, 0, 255));
    }
    EXPECT_EQ(BackingPixel(&w, 7, 7), RGB(0, 0, 255));
    EXPECT_EQ(ShownPixel(&w, 7, 7), RGB(0, 0, 255));
    EXPECT_EQ(ShownPixel(&w, 20, 20), kWhite);
}

TEST_F(GuiTest, XorTwiceRestoresThePixels) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 60, 60));
    Pump();
    CClientDC dc(&w);
    dc.FillSolidRect(0, 0, 60, 60, RGB(10, 200, 30));
    dc.FillSolidRect(20, 0, 20, 60, RGB(250, 5, 100));
    std::vector<COLORREF> before;
    for (int x = 0; x < 60; x += 3)
        for (int y = 0; y < 60; y += 3) before.push_back(dc.GetPixel(x, y));
    auto xor_pass = [&] {
        dc.SetROP2(R2_XORPEN);
        CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
        CPen* old = dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(5, 5, 50, 50);
        dc.MoveTo(0, 30);
        dc.LineTo(59, 30);
        dc.SelectObject(old);
        dc.SetROP2(R2_COPYPEN);
        CBrush* brush = dc.SelectObject(CDC::GetHalftoneBrush());
        dc.PatBlt(10, 10, 30, 8, PATINVERT);
        dc.SelectObject(brush);
        dc.PatBlt(40, 40, 10, 10, DSTINVERT);
    };
    xor_pass();
    EXPECT_NE(dc.GetPixel(5, 20), before[(5 / 3) * 20 + 20 / 3]) << "the first pass changes the frame";
    xor_pass();
    std::vector<COLORREF> after;
    for (int x = 0; x < 60; x += 3)
        for (int y = 0; y < 60; y += 3) after.push_back(dc.GetPixel(x, y));
    EXPECT_EQ(before, after);
}

TEST_F(GuiTest, AMemoryDCBlitCopiesExactly) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 80, 80));
    Pump();
    CClientDC screen(&w);
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    CBitmap bm;
    ASSERT_TRUE(bm.CreateCompatibleBitmap(&screen, 30, 20));
    CBitmap* old = mem.SelectObject(&bm);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) mem.SetPixel(x, y, RGB(x * 8, y * 12, (x + y) * 3));
    screen.FillSolidRect(0, 0, 80, 80, kWhite);
    ASSERT_TRUE(screen.BitBlt(11, 7, 30, 20, &mem, 0, 0, SRCCOPY));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_EQ(BackingPixel(&w, 11 + x, 7 + y), RGB(x * 8, y * 12, (x + y) * 3));
    EXPECT_EQ(BackingPixel(&w, 10, 7), kWhite);
    EXPECT_EQ(BackingPixel(&w, 41, 26), kWhite);
    // A part of the source at an offset, through an origin moved on the destination.
    screen.SetViewportOrg(50, 50);
    screen.BitBlt(0, 0, 5, 5, &mem, 25, 15, SRCCOPY);
    EXPECT_EQ(BackingPixel(&w, 50, 50), RGB(25 * 8, 15 * 12, 40 * 3));
    mem.SelectObject(old);
}

TEST_F(GuiTest, AMemoryDCReachesTheWindowWholeWhenItEnds) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 40, 30));
    Pump();
    Clear(w, kWhite);
    {
        CClientDC screen(&w);
        CMemDC mem(screen, &w);
        EXPECT_EQ(mem.GetClient(), CRect(0, 0, 40, 30));
        mem.GetDC().FillSolidRect(&mem.GetClient(), kBlack);
        mem.GetDC().FillSolidRect(10, 10, 5, 5, kRed);
        EXPECT_EQ(BackingPixel(&w, 12, 12), kWhite);  // nothing shows while drawing
    }
    EXPECT_EQ(BackingPixel(&w, 12, 12), kRed);
    EXPECT_EQ(BackingPixel(&w, 0, 0), kBlack);
    EXPECT_EQ(BackingPixel(&w, 39, 29), kBlack);
}

TEST_F(GuiTest, LinesLeaveOutTheirEndPoint) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 60, 60));
    Pump();
    const struct {
        POINT from, to, last_drawn;
    } lines[] = {
        {{5, 5}, {25, 5}, {24, 5}},     // right
        {{40, 10}, {40, 30}, {40, 29}},  // down
        {{30, 50}, {10, 50}, {11, 50}},  // left
        {{10, 20}, {20, 30}, {19, 29}},  // diagonal
    };
    for (const auto& l : lines) {
        CClientDC dc(&w);
        dc.FillSolidRect(0, 0, 60, 60, kWhite);
        dc.MoveTo(l.from);
        dc.LineTo(l.to);
        EXPECT_EQ(dc.GetPixel(l.from), kBlack) << l.from.x << "," << l.from.y;
        EXPECT_EQ(dc.GetPixel(l.last_drawn), kBlack) << l.last_drawn.x << "," << l.last_drawn.y;
        EXPECT_EQ(dc.GetPixel(l.to), kWhite) << l.to.x << "," << l.to.y;
        EXPECT_EQ(dc.GetCurrentPosition(), CPoint(l.to));
    }
}

TEST_F(GuiTest, StraightLinesKeepToTheClipAndTheRasterOperation) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 40, 40));
    Pump();
    // Straight lines from `from` toward `to`: the pixels from the start up to the end, which is
    // left out, where the clip lets them through.
    const struct {
        const char* name;
        POINT from, to;
    } lines[] = {
        {"right", {2, 10}, {30, 10}}, {"left", {30, 12}, {2, 12}},  {"down", {10, 2}, {10, 30}},
        {"up", {12, 30}, {12, 2}},    {"one pixel", {5, 5}, {6, 5}}, {"to itself: nothing", {7, 7}, {7, 7}},
    };
    CRgn two_boxes, second;
    two_boxes.CreateRectRgn(0, 0, 8, 40);
    second.CreateRectRgn(20, 0, 25, 40);
    two_boxes.CombineRgn(&two_boxes, &second, RGN_OR);
    const struct {
        const char* name;
        CRgn* region;  // none: the whole window
        std::function<bool(int, int)> inside;
    } clips[] = {
        {"no clip", nullptr, [](int, int) { return true; }},
        {"two boxes", &two_boxes, [](int x, int) { return x < 8 || (x >= 20 && x < 25); }},
    };
    for (const auto& clip : clips) {
        for (const auto& l : lines) {
            SCOPED_TRACE(std::string(clip.name) + ", " + l.name);
            CClientDC dc(&w);
            dc.FillSolidRect(0, 0, 40, 40, kWhite);
            dc.SelectClipRgn(clip.region);
            dc.MoveTo(l.from);
            dc.LineTo(l.to);
            const int dx = (l.to.x > l.from.x) - (l.to.x < l.from.x), dy = (l.to.y > l.from.y) - (l.to.y < l.from.y);
            std::set<std::pair<int, int>> drawn;
            for (POINT p = l.from; p.x != l.to.x || p.y != l.to.y; p.x += dx, p.y += dy)
                if (clip.inside(p.x, p.y)) drawn.insert({p.x, p.y});
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_EQ(BackingPixel(&w, x, y), drawn.count({x, y}) ? kBlack : kWhite) << x << "," << y;
            // In XOR a red line turns its black pixels red; the same line again restores them.
            dc.SetROP2(R2_XORPEN);
            CPen red(PS_SOLID, 1, kRed);
            CPen* old = dc.SelectObject(&red);
            for (COLORREF line_colour : {kRed, kBlack}) {
                dc.MoveTo(l.from);
                dc.LineTo(l.to);
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 40; ++x)
                        ASSERT_EQ(BackingPixel(&w, x, y), drawn.count({x, y}) ? line_colour : kWhite) << x << "," << y;
            }
            dc.SelectObject(old);
        }
    }
}

// Columns and rows of the client area where something was drawn on white.
CRect InkBox(CWnd& w, const CRect& area) {
    CRect ink(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (BackingPixel(&w, x, y) != kWhite) {
                ink.left = std::min<LONG>(ink.left, x), ink.top = std::min<LONG>(ink.top, y);
                ink.right = std::max<LONG>(ink.right, x + 1), ink.bottom = std::max<LONG>(ink.bottom, y + 1);
            }
    return ink;
}

TEST_F(GuiTest, DrawTextAlignsAndMeasuresSingleLines) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 300, 60));
    Pump();
    CClientDC dc(&w);
    CFont font;
    LOGFONT lf{};
    lf.lfHeight = -14;
    wcscpy(lf.lfFaceName, L"宋体");
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    const CString text = L"K线 Test";
    const CSize extent = dc.GetTextExtent(text);
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    ASSERT_GT(extent.cx, 20);

    CRect calc(10, 10, 11, 11);
    EXPECT_EQ(dc.DrawText(text, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX), tm.tmHeight);
    EXPECT_EQ(calc, CRect(10, 10, 10 + extent.cx, 10 + tm.tmHeight));

    const CRect box(20, 5, 280, 55);
    const struct {
        UINT format;
        int want_left, want_right;  // expected ink edges, within a few pixels
    } cases[] = {
        {DT_LEFT, box.left, box.left + extent.cx},
        {DT_RIGHT, box.right - extent.cx, box.right},
        {DT_CENTER, box.left + (box.Width() - extent.cx) / 2, box.left + (box.Width() + extent.cx) / 2},
    };
    for (const auto& c : cases) {
        dc.FillSolidRect(0, 0, 300, 60, kWhite);
        dc.SetBkMode(TRANSPARENT);
        CRect r = box;
        dc.DrawText(text, &r, c.format | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        const CRect ink = InkBox(w, CRect(0, 0, 300, 60));
        EXPECT_NEAR(ink.left, c.want_left, 3) << c.format;
        EXPECT_NEAR(ink.right, c.want_right, 3) << c.format;
        // Vertically centred: the cell sits in the middle of the box.
        const int cell_top = box.top + (box.Height() - tm.tmHeight) / 2;
        EXPECT_GE(ink.top, cell_top);
        EXPECT_LE(ink.bottom, cell_top + tm.tmHeight);
    }
}

TEST_F(GuiTest, DrawTextWrapsElidesAndStripsPrefixes) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 300, 200));
    Pump();
    CClientDC dc(&w);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const CString words = L"one two three four five six";
    const int narrow = dc.GetTextExtent(L"three four").cx + 2;
    CRect wrap(0, 0, narrow, 0);
    const int h = dc.DrawText(words, &wrap, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    EXPECT_GE(h, 3 * tm.tmHeight);
    EXPECT_EQ(h % tm.tmHeight, 0);
    EXPECT_LE(wrap.Width(), narrow);

    CRect two_lines(0, 0, 300, 0);
    EXPECT_EQ(dc.DrawText(L"a\r\nb", &two_lines, DT_CALCRECT | DT_NOPREFIX), 2 * tm.tmHeight);

    CRect prefixed(0, 0, 1, 1), plain(0, 0, 1, 1);
    dc.DrawText(L"&Save", &prefixed, DT_CALCRECT | DT_SINGLELINE);
    dc.DrawText(L"Save", &plain, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(prefixed.Width(), plain.Width());

    dc.FillSolidRect(0, 0, 300, 200, kWhite);
    dc.SetBkMode(TRANSPARENT);
    CRect cut(10, 100, 60, 130);
    dc.DrawText(words, &cut, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    const CRect ink = InkBox(w, CRect(0, 90, 300, 140));
    EXPECT_LE(ink.right, 60);
    EXPECT_GT(ink.right, 30);
}

TEST_F(GuiTest, AlphaBlendWithConstantAlphaMixesBothColours) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 40, 40));
    Pump();
    CClientDC dc(&w);
    MemoryBitmap src(&dc, 20, 20);
    CDC& mem = src.dc;
    mem.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
    mem.FillSolidRect(10, 0, 10, 20, RGB(200, 100, 0));
    dc.FillSolidRect(0, 0, 40, 40, RGB(0, 0, 0));
    dc.FillSolidRect(0, 10, 40, 30, RGB(0, 0, 200));
    const BLENDFUNCTION bf{AC_SRC_OVER, 0, 125, 0};
    ASSERT_TRUE(dc.AlphaBlend(0, 0, 20, 20, &mem, 0, 0, 20, 20, bf));
    auto near = [](COLORREF got, int r, int g, int b) {
        return std::abs(GetRValue(got) - r) <= 1 && std::abs(GetGValue(got) - g) <= 1 && std::abs(GetBValue(got) - b) <= 1;
    };
    // 255 * 125 / 255 = 125 over black; 200 * 125 / 255 + 200 * 130 / 255 over blue.
    EXPECT_PRED4(near, dc.GetPixel(2, 2), 125, 125, 125);
    EXPECT_PRED4(near, dc.GetPixel(15, 2), 98, 49, 0);
    EXPECT_PRED4(near, dc.GetPixel(15, 15), 98, 49, 102);
    EXPECT_EQ(dc.GetPixel(25, 2), RGB(0, 0, 0));
}

TEST_F(GuiTest, ClippingAndSavedStatesLimitDrawing) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 50, 50));
    Pump();
    CClientDC dc(&w);
    dc.FillSolidRect(0, 0, 50, 50, kWhite);
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(10, 10, 20, 20);
    dc.FillSolidRect(0, 0, 50, 50, kRed);
    EXPECT_EQ(dc.GetPixel(15, 15), kRed);
    EXPECT_EQ(dc.GetPixel(25, 15), kWhite);
    CRgn ellipse;
    ellipse.CreateEllipticRgn(30, 30, 50, 50);
    dc.SelectClipRgn(&ellipse);
    dc.FillSolidRect(0, 0, 50, 50, RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(40, 40), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(31, 31), kWhite);
    dc.RestoreDC(saved);
    dc.FillSolidRect(0, 0, 5, 5, RGB(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(0, 255, 0));
}

TEST_F(GuiTest, StretchBltWithANegativeHeightFlips) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 40, 40));
    Pump();
    CClientDC dc(&w);
    MemoryBitmap src(&dc, 4, 4);
    CDC& mem = src.dc;
    mem.FillSolidRect(0, 0, 4, 2, kRed);
    mem.FillSolidRect(0, 2, 4, 2, RGB(0, 0, 255));
    dc.StretchBlt(0, 8, 8, -8, &mem, 0, 0, 4, 4, SRCCOPY);
    EXPECT_EQ(dc.GetPixel(3, 1), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(3, 6), kRed);
}

TEST_F(GuiTest, GradientFillRunsFromTheFirstColourToTheSecond) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 120, 20));
    Pump();
    CClientDC dc(&w);
    TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0}, {100, 10, 0, 0, 0xFF00, 0}};
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(dc.GradientFill(v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(dc.GetPixel(0, 5), RGB(255, 0, 0));
    const COLORREF mid = dc.GetPixel(50, 5);
    EXPECT_NEAR(GetRValue(mid), 127, 2);
    EXPECT_NEAR(GetBValue(mid), 127, 2);
    EXPECT_GT(GetBValue(dc.GetPixel(99, 5)), 250);
}

TEST_F(GuiTest, ScrollWindowMovesPixelsAndRepaintsWhatItUncovers) {
    PaintWnd w;
    w.fill = RGB(0, 255, 0);
    ASSERT_TRUE(CreateTop(w, 0, 0, 50, 50));
    Pump();
    {
        CClientDC dc(&w);
        dc.FillSolidRect(0, 0, 50, 50, kWhite);
        dc.FillSolidRect(0, 20, 50, 5, kRed);
    }
    w.paints.clear();
    w.ScrollWindow(0, -10);
    EXPECT_EQ(BackingPixel(&w, 5, 12), kRed);
    EXPECT_EQ(BackingPixel(&w, 5, 22), kWhite);
    Pump();
    ASSERT_EQ(w.paints.size(), 1u);
    EXPECT_EQ(w.paints[0], CRect(0, 40, 50, 50));
    EXPECT_EQ(BackingPixel(&w, 5, 45), RGB(0, 255, 0));
}

TEST_F(GuiTest, AChildWithABorderHasItsClientInside) {
    RecordingWnd parent, child;
    ASSERT_TRUE(CreateTop(parent, 0, 0, 100, 100));
    ASSERT_TRUE(child.CreateEx(WS_EX_CLIENTEDGE, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 60, 50), &parent, 1));
    CRect client, window;
    child.GetClientRect(&client);
    child.GetWindowRect(&window);
    EXPECT_EQ(client, CRect(0, 0, 50 - 6, 40 - 6));
    CPoint origin(0, 0);
    child.ClientToScreen(&origin);
    EXPECT_EQ(origin, CPoint(13, 13));
    EXPECT_EQ(window, CRect(10, 10, 60, 50));
}

TEST_F(GuiTest, AWorkerThreadCanInvalidateAWindow) {
    PaintWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 40, 40));
    Pump();
    w.paints.clear();
    const HWND h = w;
    std::thread([h] {
        const RECT r{5, 5, 10, 10};
        ::InvalidateRect(h, &r, FALSE);
    }).join();
    EXPECT_TRUE(PumpUntil([&] { return !w.paints.empty(); }, 2000));
    ASSERT_EQ(w.paints.size(), 1u);
    EXPECT_EQ(w.paints[0], CRect(5, 5, 10, 10));
}
}  // namespace
