// Painting the two-period matrix sheet at 1600 x 900, 100 cells holding 5,000 names, against
// drawing the same 5,000 names as text into a memory DC in the same font. Goal: at most 2 times.
#include "app/formulas/matrix/dbmatrix/dbmatrix_sheet_wnd.h"
#include "platform/winui/testing.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1600, kHeight = 900;
// Both benches share this layout: (1600 - 80) / 10 gives columns of 152 pixels, (900 - 50) / 10
// gives rows of 85, and 10 x 10 x 50 makes the 5,000 names.
constexpr int kColumns = 10, kRows = 10, kNamesPerCell = 50;
constexpr int kRowHeaderWidth = 80, kHeaderHeight = 50;

// The same cell font on both sides, so that they draw the same glyphs.
CFont& NameFont()
{
    static CFont font;
    if (!font.GetSafeHandle()) font.CreateFont(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"SimSun");
    return font;
}

// Numbers run on from cell to cell, so no name repeats: cell 3 holds 150 to 199.
std::vector<CString> CellNames(int cell)
{
    std::vector<CString> names;
    for (int i = 0; i < kNamesPerCell; ++i)
        names.push_back(CString((L"名称" + std::to_wstring(cell * kNamesPerCell + i)).c_str()));
    return names;
}

void BM_PaintMatrixSheet(benchmark::State& state)
{
    qen::winui::testing::EnsureApplication();
    CWnd host;
    host.CreateEx(0, nullptr, L"matrix", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
    CDBMatrixSheetWnd sheet;
    sheet.Create(WS_CHILD | WS_VISIBLE, SSS_HGRIDLINE | SSS_VGRIDLINE, CRect(0, 0, kWidth, kHeight), &host, 256);
    sheet.SetHeaderHeight(kHeaderHeight);
    sheet.SetTextFont(&NameFont());
    const int column_width = (kWidth - kRowHeaderWidth) / kColumns;
    const int row_height = (kHeight - kHeaderHeight) / kRows;
    sheet.InsertColumn(0, L"成份股[BkColor=0]", 0, 2, kRowHeaderWidth);
    for (int c = 1; c <= kColumns; ++c) sheet.InsertColumn(c, L"底\n顶[BkColor=2]", 0, 2, column_width);
    for (int r = 0; r < kRows; ++r) {
        sheet.InsertItem(r, L"底[BkColor=1]");
        sheet.SetItemHeight(r, row_height);
    }
    // Column 0 is the row header, so cells start at column 1: row 2, column 3 is cell 22.
    for (int r = 0; r < kRows; ++r)
        for (int c = 1; c <= kColumns; ++c) sheet.SetCellNames(r, c, CellNames(r * kColumns + c - 1));
    sheet.UpdateSkin();
    qen::winui::testing::Pump();
    for (auto _ : state) {
        // UpdateWindow paints at once, but only if something is invalid; without this mark the
        // later iterations would time no painting.
        sheet.Invalidate(FALSE);
        sheet.UpdateWindow();
    }
    sheet.DestroyWindow();
    host.DestroyWindow();
}
BENCHMARK(BM_PaintMatrixSheet)->Unit(benchmark::kMillisecond);

void BM_NamesIntoMemoryDC(benchmark::State& state)
{
    qen::winui::testing::EnsureApplication();
    std::vector<CString> names;
    for (int cell = 0; cell < kColumns * kRows; ++cell)
        for (const CString& name : CellNames(cell)) names.push_back(name);
    CDC screen;
    // A DC from GetDC must go back through ReleaseDC; the Detach at the end keeps CDC's destructor
    // from deleting it.
    screen.Attach(::GetDC(nullptr));
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    // A new memory DC holds a one-pixel monochrome bitmap, so without this one the text would be
    // clipped away.
    bitmap.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    CBitmap* old = mem.SelectObject(&bitmap);
    CFont* old_font = mem.SelectObject(&NameFont());
    const int column_width = (kWidth - kRowHeaderWidth) / kColumns;
    const int row_height = (kHeight - kHeaderHeight) / kRows;
    for (auto _ : state) {
        mem.FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
        // Each cell's names down its column, as many lines as its row holds.
        for (size_t i = 0; i < names.size(); ++i) {
            const int cell = static_cast<int>(i) / kNamesPerCell, line = static_cast<int>(i) % kNamesPerCell;
            const int x = kRowHeaderWidth + (cell % kColumns) * column_width;
            const int y = kHeaderHeight + (cell / kColumns) * row_height + (line * 16) % row_height;
            mem.TextOut(x, y, names[i]);
        }
        benchmark::DoNotOptimize(mem.GetPixel(800, 450));
    }
    // Put back first, as a bitmap still selected into a DC cannot be deleted, and bitmap is
    // destroyed before mem.
    mem.SelectObject(old_font);
    mem.SelectObject(old);
    ::ReleaseDC(nullptr, screen.Detach());
}
BENCHMARK(BM_NamesIntoMemoryDC)->Unit(benchmark::kMillisecond);

}  // namespace
