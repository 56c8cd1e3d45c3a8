// A 60 x 30 sheet painted through a delegate that formats every cell with the value formatter,
// against the controls' sheet drawing the same texts stored in its cells.
#include "app/pages/format/xformat.h"
#include "app/pages/sheets/vr_sheet_wnd.h"
#include "platform/winui/dc.h"
#include "platform/winui/testing.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Paints the same 60 x 30 texts into a memory bitmap in two ways. In one, the sheet asks a
// delegate that formats the value whenever a cell is requested; in the other, the texts are
// formatted once and stored before the loop. Scene supplies the window, the bitmap and the rows
// and columns for both, and Painted calls the drawing methods directly, so no paint message is
// needed.
constexpr int kRows = 60, kColumns = 30;

// Row 0, column 0 gives 1234.567 and row 59, column 29 gives 2938270.62, so the texts differ in
// length.
double ValueOf(int row, int column) { return (row + 1) * 1234.567 + column * 98765.4; }

CString FormattedValue(int row, int column) {
    CXFormat format;
    format.SetDouble(ValueOf(row, column));
    format.SetDecimals(2);
    format.SetUnitSuffix(true);
    return format.Format(CString(L"--"));
}

class FormattingDelegate : public VRSheetDelegate {
public:
    bool GetCell(UINT, int row, int column, DWORD, VRSheetCell* cell) override {
        // A negative column has no value here, so the cell is left untouched and false is
        // returned.
        if (column < 0) return false;
        cell->text = FormattedValue(row, column);
        return true;
    }
};

template <class Sheet>
class Painted : public Sheet {
public:
    void PaintInto(CDC* dc) {
        CRect client;
        this->GetClientRect(&client);
        this->DrawHeader(dc, client);
        this->DrawClient(dc, client);
    }
};

struct Scene {
    CWnd parent;
    CDC dc;
    CBitmap bitmap;

    Scene() {
        qen::winui::testing::EnsureApplication();
        parent.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 2400, 1400), nullptr, 0);
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(2400, 1400, 1, 32, nullptr);
        // A new memory DC holds only a 1 x 1 monochrome bitmap, so without this selection the
        // painting would have no real surface.
        dc.SelectObject(&bitmap);
    }
    ~Scene() { parent.DestroyWindow(); }

    template <class Sheet>
    void Fill(Sheet& sheet) {
        sheet.Create(WS_CHILD | WS_VISIBLE, 0, CRect(0, 0, 2400, 1400), &parent, 1);
        for (int c = 0; c < kColumns; ++c) sheet.InsertColumn(c, L"现价", 0, 1, 78);
        for (int r = 0; r < kRows; ++r) sheet.InsertItem(-1, L"");
    }
};

void BM_PaintThroughFormattingDelegate(benchmark::State& state) {
    Scene scene;
    FormattingDelegate delegate;
    Painted<CVRSheetWnd> sheet;
    scene.Fill(sheet);
    for (int c = 0; c < kColumns; ++c) sheet.SetColumnParam(c, 7);
    // The sheet gets a pointer to a local declared before it, so the delegate outlives the sheet.
    sheet.SetDelegate(&delegate);
    for (auto _ : state) sheet.PaintInto(&scene.dc);
    sheet.DestroyWindow();
}
BENCHMARK(BM_PaintThroughFormattingDelegate)->Unit(benchmark::kMillisecond);

void BM_PaintStoredTexts(benchmark::State& state) {
    Scene scene;
    Painted<CSSheetWnd> sheet;
    scene.Fill(sheet);
    // All 1,800 texts are formatted here, outside the timed loop, so the loop draws stored texts.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) sheet.SetItemText(r, c, FormattedValue(r, c));
    for (auto _ : state) sheet.PaintInto(&scene.dc);
    sheet.DestroyWindow();
}
BENCHMARK(BM_PaintStoredTexts)->Unit(benchmark::kMillisecond);

}  // namespace
