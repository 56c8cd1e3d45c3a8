/*
 * Checks the row list chart and its cells by geometry and by pixels: how rows share out width and
 * height, how pages turn, and what the bar, ranking and text cells draw. Most tests build rows or
 * a single cell, set a rectangle, draw on a RowCanvas and read back chosen pixels. Labels are
 * compared with the same text drawn separately by label(), so no picture files are needed. The
 * expected numbers depend on the fixed 300 by 30 cell of bar_cell() and on the palette that
 * PaletteTest sets up.
 */
#include "app/charts/chart_fonts.h"
#include "app/pages/row_list_chart.h"
#include "tests/app/pages/row_canvas.h"

namespace {

// Differs from the palette colours of PaletteTest, so a pixel of this colour means that only the
// cell's background is there.
constexpr COLORREF kCellBack = RGB(0, 0, 64);

class RowListChartTest : public PaletteTest {};

XCellBase* plain(int width) {
    auto* cell = new XCellBase;
    cell->SetWidth(width);
    return cell;
}

// A cell that draws its background: a text cell without text.
XCellBase* filled(int width, COLORREF back) {
    auto* cell = new XCellString;
    cell->SetWidth(width);
    cell->SetBkColor(back);
    return cell;
}

// The cell is returned as a raw pointer that the caller owns; the tests put it straight into a
// unique_ptr. The rectangle is what the label bands and bar positions below are worked out from.
template <typename Cell>
Cell* bar_cell() {
    auto* cell = new Cell;
    cell->SetBkColor(kCellBack);
    cell->SetRect(RECT{0, 0, 300, 30});
    return cell;
}

// How a label looks when drawn alone on the cell's background: same font, colour and band.
std::vector<COLORREF> label(const wchar_t* text, CFont* font, COLORREF color, const RECT& band, UINT align) {
    // Same size and background as the cell's canvas, because smoothed glyph edges blend with what
    // lies under them and the bands are compared pixel for pixel.
    RowCanvas canvas(300, 30, kCellBack);
    CFont* old = canvas.dc()->SelectObject(font);
    canvas.dc()->SetBkMode(TRANSPARENT);
    canvas.dc()->SetTextColor(color);
    CRect r(band);
    canvas.dc()->DrawText(text, -1, &r, align | DT_VCENTER | DT_SINGLELINE);
    canvas.dc()->SelectObject(old);
    return canvas.area(band);
}

// The label bands of a bar cell of (0, 0, 300, 30): 8 pixels in, 4 down, 37 wide.
constexpr RECT kLeftBand{8, 4, 45, 26};
// The left band mirrored: 300 - 8 = 292 on the right, and 292 - 37 = 255 on the left.
constexpr RECT kRightBand{255, 4, 292, 26};

std::vector<RECT> cell_rects(const XRow& row) {
    std::vector<RECT> out;
    for (int i = 0; i < row.GetCellCount(); ++i) out.push_back(row.GetCell(i)->GetRect());
    return out;
}

bool same(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    // Keeps the loop from reading past the end of the shorter list.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].left != b[i].left || a[i].right != b[i].right || a[i].top != b[i].top || a[i].bottom != b[i].bottom) return false;
    return true;
}

}  // namespace

TEST_F(RowListChartTest, CellsShareTheWidthTheFixedCellsLeave) {
    struct Case {
        const char* what;
        std::vector<int> widths;
        std::vector<RECT> rects;
    };
    // Widths of 0 or less share what the fixed cells leave: with 100 fixed, (300 - 100) / 2 gives
    // 100 to each of two. Fixed cells are served from left to right, so the second 200 gets just
    // 100, and a cell with no room left is empty at 300.
    const Case cases[] = {
        {"two share cells", {100, -1, -1}, {{0, 5, 100, 25}, {100, 5, 200, 25}, {200, 5, 300, 25}}},
        {"cut at the right edge", {200, 200}, {{0, 5, 200, 25}, {200, 5, 300, 25}}},
        {"past the edge: empty at the edge", {300, 50, -1}, {{0, 5, 300, 25}, {300, 5, 300, 25}, {300, 5, 300, 25}}},
        {"width 0 shares", {0, 100}, {{0, 5, 200, 25}, {200, 5, 300, 25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XRow row;
        // Set before the cells are added, with no later SetRect or Draw, so the cells must be laid
        // out without either.
        row.SetRect(RECT{0, 5, 300, 25});
        for (int width : c.widths) row.AddCell(plain(width));
        // A null cell is ignored and does not count.
        row.AddCell(nullptr);
        EXPECT_EQ(row.GetCellCount(), static_cast<int>(c.widths.size()));
        EXPECT_TRUE(same(cell_rects(row), c.rects));
        EXPECT_EQ(row.GetCell(-1), nullptr);
        EXPECT_EQ(row.GetCell(row.GetCellCount()), nullptr);
    }

    // Drawn: each cell fills its own share.
    XRowListChart chart;
    auto* row = new XRow;
    row->AddCell(filled(100, RGB(1, 0, 0)));
    row->AddCell(filled(-1, RGB(2, 0, 0)));
    row->AddCell(filled(-1, RGB(3, 0, 0)));
    chart.AddRow(row);
    chart.SetRect(RECT{0, 0, 300, 40});
    RowCanvas canvas(300, 40, RGB(255, 255, 255));
    chart.Draw(canvas.dc());
    // Both sides of each border are probed, since a cell's right edge belongs to its neighbour: 99
    // is still the first cell, 100 the second.
    for (const auto& [x, color] : std::vector<std::pair<int, COLORREF>>{{0, RGB(1, 0, 0)}, {99, RGB(1, 0, 0)}, {100, RGB(2, 0, 0)},
                                                                        {199, RGB(2, 0, 0)}, {200, RGB(3, 0, 0)}, {299, RGB(3, 0, 0)}})
        EXPECT_EQ(canvas.at(x, 10), color) << x;
    EXPECT_EQ(canvas.at(150, 30), kListBack);  // below the 20-pixel row: the list's background
}

TEST_F(RowListChartTest, AFilledOnePixelRowIsASeparatorLine) {
    XRowListChart chart;
    for (int i = 0; i < 3; ++i) {
        auto* row = new XRow;
        if (i == 1) {
            row->SetHeight(1);
            // A fill other than -1 turns filling on, but the line comes out in the colour of
            // palette slot 4, not in the 0 given here.
            row->SetFill(0);
            row->SetBkIndex(4);
        }
        chart.AddRow(row);
    }
    chart.SetRect(RECT{0, 0, 100, 60});
    RowCanvas canvas(100, 60, RGB(255, 255, 255));
    chart.Draw(canvas.dc());
    // Rows at 0-20 and 21-22, then 23-43.
    EXPECT_EQ(canvas.area(RECT{0, 21, 100, 22}), std::vector<COLORREF>(100, kBorder));
    EXPECT_EQ(canvas.at(50, 20), kListBack);
    EXPECT_EQ(canvas.at(50, 22), kListBack);
    // Each row counts its height plus one pixel of gap, 20 + 1, 1 + 1 and 20 + 1; -1 as the end
    // means up to the last row.
    EXPECT_EQ(chart.CalcRowsHeight(0, -1), 21 + 2 + 21);
}

TEST_F(RowListChartTest, PagesTurnFromTheFirstRowThatDidNotFit) {
    XRowListChart chart;
    for (int i = 0; i < 4; ++i) chart.AddRow(new XRow);
    chart.AddRow(nullptr);
    ASSERT_EQ(chart.GetRowCount(), 4);
    // The rows start at 0, 21, 42 and 63. With a height of 50 the third still begins inside, while
    // the fourth does not and becomes the stop row.
    chart.SetRect(RECT{0, 0, 100, 50});
    RowCanvas canvas(100, 100, RGB(255, 255, 255));
    chart.Draw(canvas.dc());
    EXPECT_EQ(chart.GetRow(2)->GetRect().top, 42);
    EXPECT_EQ(chart.GetRow(2)->GetRect().bottom, 62);  // partly inside, drawn whole
    EXPECT_EQ(chart.GetStopRow(), 3);
    chart.NextPage();
    EXPECT_EQ(chart.GetFirstRow(), 3);
    EXPECT_EQ(chart.GetRow(3)->GetRect().top, 0);
    chart.Draw(canvas.dc());
    // The stop row equals the row count, so no rows are left and the next turn goes back to row 0.
    EXPECT_EQ(chart.GetStopRow(), 4);
    chart.NextPage();
    EXPECT_EQ(chart.GetFirstRow(), 0);  // the pages cycle
    EXPECT_EQ(chart.GetRow(0)->GetRect().top, 0);

    auto* tall = new XRow;
    tall->SetHeight(24);
    auto* line = new XRow;
    line->SetHeight(1);
    XRowListChart heights;
    heights.AddRow(new XRow);
    heights.AddRow(tall);
    heights.AddRow(line);
    // 21 + 25 + 2. The end row is not included: rows 1 to 2 give only the tall row, 24 + 1.
    EXPECT_EQ(heights.CalcRowsHeight(0, -1), 48);
    EXPECT_EQ(heights.CalcRowsHeight(1, 2), 25);
    std::vector<XCellBase*> cells;
    tall->AddCell(plain(5));
    line->AddCell(plain(6));
    heights.GetAllCells(cells);
    ASSERT_EQ(cells.size(), 2u);
    // The cells come in row order, so the second is the one from the line row.
    EXPECT_EQ(cells[1]->GetWidth(), 6);
    heights.RemoveAll();
    EXPECT_EQ(heights.GetRowCount(), 0);
}

TEST_F(RowListChartTest, ALongShortColumnSplitsItsBarAndReadsBothShares) {
    RowCanvas empty(300, 30, RGB(255, 255, 255));
    std::unique_ptr<XCellDKColumn> cell(bar_cell<XCellDKColumn>());
    cell->Draw(empty.dc());
    EXPECT_EQ(empty.area(RECT{0, 0, 300, 30}), std::vector<COLORREF>(300 * 30, kCellBack));  // share 0: background only

    // 62.5 % of 204 is 127.5, cut to 127, so the long box ends before 175 and its edge is drawn at
    // 174.
    cell->SetLongValue(62.5f);
    RowCanvas canvas(300, 30, RGB(255, 255, 255));
    cell->Draw(canvas.dc());
    // The bar runs from 48 to 252 (204 pixels); the long part ends at 48 + 127.
    EXPECT_EQ(canvas.at(100, 15), kLong);
    EXPECT_EQ(canvas.at(173, 15), kLong);
    EXPECT_EQ(canvas.at(174, 15), kPen);  // the long box's right edge
    EXPECT_EQ(canvas.at(176, 15), kShort);
    EXPECT_EQ(canvas.at(250, 15), kShort);
    EXPECT_EQ(canvas.at(48, 15), kPen);
    EXPECT_EQ(canvas.at(4, 15), kCellBack);
    CFont* font = XGetFont(18);
    // Guards the comparisons below: if the font drew nothing, the two labels would be equal and
    // matching them would prove nothing.
    ASSERT_NE(label(L"62.5", font, kLong, kLeftBand, DT_RIGHT), label(L"37.5", font, kLong, kLeftBand, DT_RIGHT));
    EXPECT_EQ(canvas.area(kLeftBand), label(L"62.5", font, kLong, kLeftBand, DT_RIGHT));
    // The short share is not set anywhere; it is the rest, 100 - 62.5.
    EXPECT_EQ(canvas.area(kRightBand), label(L"37.5", font, kShort, kRightBand, DT_LEFT));
}

TEST_F(RowListChartTest, ALongVersusShortCellDrawsItsTrackAndBothLabels) {
    std::unique_ptr<XCellDuoKongPK> cell(bar_cell<XCellDuoKongPK>());
    RowCanvas empty(300, 30, RGB(255, 255, 255));
    cell->Draw(empty.dc());
    // With both values at 0 even the track is left out.
    EXPECT_FALSE(empty.holds(RECT{0, 0, 300, 30}, kTrack));

    // The long value stays 0 and its label reads 0.0: here the two values are independent and do
    // not add up to 100.
    cell->SetShortValue(30);
    RowCanvas canvas(300, 30, RGB(255, 255, 255));
    cell->Draw(canvas.dc());
    EXPECT_EQ(canvas.at(100, 15), kTrack);
    EXPECT_EQ(canvas.at(189, 15), kTrack);
    EXPECT_EQ(canvas.at(200, 15), kShort);  // short bar from 252 - 61 = 190
    CFont* font = XGetFont(18);
    EXPECT_EQ(canvas.area(kLeftBand), label(L"0.0", font, kLong, kLeftBand, DT_RIGHT));
    EXPECT_EQ(canvas.area(kRightBand), label(L"30.0", font, kShort, kRightBand, DT_LEFT));
}

TEST_F(RowListChartTest, ARankingCellShowsTheShareOfSymbolsBeaten) {
    struct Case {
        uint32_t rank, total;
        bool drawn;
    };
    // Rank 5 of 40 beats 35 symbols, and 35 / 40 is 87.5 %. A rank beyond the total, or a total of
    // 0, leaves only the background.
    const Case cases[] = {{5, 40, true}, {41, 40, false}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        std::unique_ptr<XCellSymbolRanking> cell(bar_cell<XCellSymbolRanking>());
        cell->m_rank = c.rank;
        cell->m_total = c.total;
        RowCanvas canvas(300, 30, RGB(255, 255, 255));
        cell->Draw(canvas.dc());
        if (!c.drawn) {
            EXPECT_EQ(canvas.area(RECT{0, 0, 300, 30}), std::vector<COLORREF>(300 * 30, kCellBack));
            continue;
        }
        // 87.5 % of the 194-pixel bar from 58: up to 227.
        EXPECT_EQ(canvas.at(150, 15), kLong);
        EXPECT_EQ(canvas.at(225, 15), kLong);
    EXPECT_EQ(canvas.at(226, 15), kPen);
        EXPECT_EQ(canvas.at(240, 15), kCellBack);
        // Ten pixels wider than kLeftBand, just as the bar starts at 58 instead of 48.
        const RECT rankBand{8, 4, 55, 26};
        EXPECT_EQ(canvas.area(rankBand), label(L"5名", XGetFont(18), kText, rankBand, DT_RIGHT));
        EXPECT_EQ(canvas.area(kRightBand), label(L"87.5%", XGetFont(18), kText, kRightBand, DT_LEFT));
    }
}

TEST_F(RowListChartTest, AMarkThatDoesNotFitKeepsFourCharactersAgainstTheRightEdge) {
    XCellString cell;
    cell.SetRect(RECT{0, 0, 200, 24});
    cell.SetText(L"AB");
    cell.SetMarkText(L"标记标记标记标记标记标记标记标记标记标记");  // far wider than the cell
    // Serves only as a device context to measure text in the cell's mark font.
    RowCanvas probe(10, 10, 0);
    CFont* old = probe.dc()->SelectObject(cell.GetMarkFont());
    const int four = 4 * probe.dc()->GetTextExtent(CString(L"字")).cx;
    probe.dc()->SelectObject(old);
    // Keeps 196 - four above 40, so that the gap checked between text and mark is not an empty
    // rectangle.
    ASSERT_LT(four, 150);

    RowCanvas hidden(200, 24, RGB(0, 0, 0));
    cell.Draw(hidden.dc());
    EXPECT_TRUE(hidden.drawn(RECT{0, 0, 40, 24}, 0));
    EXPECT_FALSE(hidden.drawn(RECT{40, 0, 200, 24}, 0));  // the mark is off

    cell.SetShowMark(true);
    RowCanvas canvas(200, 24, RGB(0, 0, 0));
    cell.Draw(canvas.dc());
    // The mark ends at 196, four pixels inside the cell, so its four characters start at 196 -
    // four; left of that nothing may show after the text.
    EXPECT_FALSE(canvas.drawn(RECT{40, 0, 196 - four, 24}, 0));
    EXPECT_TRUE(canvas.drawn(RECT{196 - four, 0, 196 - four + 8, 24}, 0));
    EXPECT_TRUE(canvas.drawn(RECT{196 - 8, 0, 196, 24}, 0));
    // The four-pixel margin at the right edge stays empty.
    EXPECT_FALSE(canvas.drawn(RECT{196, 0, 200, 24}, 0));
}
