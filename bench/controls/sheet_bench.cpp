// A quote list of 5,000 rows in 30 columns filling a 1600 x 900 window: the frame time of the
// repaint after a line and after a page scroll (WM_PAINT through the memory bitmap and its
// blit), against a baseline that draws the same visible cells straight into a memory DC (goal:
// under 6 ms a frame, well inside the 8 ms of a frame); sorting (goal: at most 1.5 times std::sort of
// the same keys), a Shift-click over every row, and emptying and refilling.
#include "bench/support/bench_run.h"
#include "platform/winui/testing.h"
#include "tests/controls/sheet/quote_sheet_sample.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <random>
#include <vector>

namespace {
using namespace quote_sheet_sample;
namespace testing = qen::winui::testing;

constexpr int kColumns = 30, kWidth = 1600, kHeight = 900;
// A smoke run's list is a few pages long: enough for every scroll and the Shift-click to cross pages.
const int kRows = bench_support::smoke_run() ? 200 : 5000;
// As the program's quote lists: grid lines, multiple selection, bars of the parent (none here),
// rows to the last, wrapping pages, columns fixed in place.
constexpr DWORD kStyle = kQuoteListStyle | SSS_EXTERNALSCROLL | SSS_VSCROLLTOLAST | SSS_WRAPPAGES | SSS_NOCOLUMNMOVE;

class BenchSheet : public CSSheetWnd {
public:
    void Shuffle(std::mt19937& rng) { std::shuffle(m_vItems.begin() + m_nFixedItemCount, m_vItems.end(), rng); }
    int LastVisibleItem() const { return m_nLastVisibleItem; }
    int FirstVisibleColumn() const { return m_nFirstVisibleColumn; }
    int LastVisibleColumn() const { return m_nLastVisibleColumn; }
};

// A top-level window whose client area is the sheet.
struct QuoteList {
    CWnd frame;
    BenchSheet sheet;
    QuoteList() {
        testing::EnsureApplication();
        frame.CreateEx(0, nullptr, L"quotes", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        sheet.Create(WS_CHILD | WS_VISIBLE, kStyle, CRect(0, 0, kWidth, kHeight), &frame, 1);
        SetUpColumns(sheet, kColumns);
        FillRows(sheet, kRows);
        testing::Pump();
    }
    ~QuoteList() {
        sheet.DestroyWindow();
        frame.DestroyWindow();
        testing::Pump();
    }
};

// ---- the baseline: the same visible cells drawn straight into a memory DC ----
struct Baseline {
    CDC screen, mem;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    CFont font;
    CPen grid{PS_SOLID, 1, kGridLine};
    std::vector<int> rows, columns;
    std::vector<std::vector<CString>> texts;  // by visible row, visible column
    std::vector<CString> titles;

    explicit Baseline(const BenchSheet& sheet) {
        screen.Attach(::GetDC(nullptr));
        mem.CreateCompatibleDC(&screen);
        bitmap.CreateCompatibleBitmap(&screen, kWidth, kHeight);
        old = mem.SelectObject(&bitmap);
        LOGFONT lf{};
        lf.lfHeight = 12;
        lf.lfWidth = 6;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = GB2312_CHARSET;
        wcsncpy(lf.lfFaceName, L"宋体", LF_FACESIZE - 1);
        font.CreateFontIndirect(&lf);
        columns.push_back(0);
        for (int c = sheet.FirstVisibleColumn(); c <= sheet.LastVisibleColumn(); ++c) columns.push_back(c);
        rows.push_back(0);
        for (int r = 1; r <= sheet.LastVisibleItem(); ++r) rows.push_back(r);
        for (int r : rows) {
            texts.emplace_back();
            for (int c : columns) texts.back().push_back(CellText(r, c));
        }
        for (int c : columns) titles.push_back(ColumnTitle(c));
    }
    ~Baseline() {
        mem.SelectObject(old);
        ::ReleaseDC(nullptr, screen.Detach());
    }
    void Draw() {
        mem.FillSolidRect(0, 0, kWidth, kHeight, kBackground);
        CFont* was = mem.SelectObject(&font);
        CPen* pen = mem.SelectObject(&grid);
        mem.SetBkMode(TRANSPARENT);
        const UINT format = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
        for (size_t i = 0; i < columns.size(); ++i) {
            CRect cell(static_cast<int>(i) * kColumnWidth, 0, static_cast<int>(i + 1) * kColumnWidth, 20);
            mem.FillSolidRect(&cell, kHeaderBk);
            mem.Draw3dRect(&cell, RGB(255, 255, 255), RGB(128, 128, 128));
            mem.SetTextColor(kHeaderText);
            cell.DeflateRect(4, 0);
            mem.DrawText(titles[i], &cell, format);
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            const int top = 20 + static_cast<int>(r) * 20;
            if (r == 0) mem.FillSolidRect(0, top, static_cast<int>(columns.size()) * kColumnWidth, 20, kFixedRowBk);
            for (size_t i = 0; i < columns.size(); ++i) {
                CRect cell(static_cast<int>(i) * kColumnWidth, top, static_cast<int>(i + 1) * kColumnWidth, top + 20);
                mem.SetTextColor(CellColor(rows[r], columns[i]));
                CRect text = cell;
                text.DeflateRect(4, 0);
                mem.DrawText(texts[r][i], &text, format);
                mem.MoveTo(cell.left, cell.bottom - 1);
                mem.LineTo(cell.right, cell.bottom - 1);
                mem.MoveTo(cell.right - 1, cell.top);
                mem.LineTo(cell.right - 1, cell.bottom);
            }
        }
        mem.SelectObject(pen);
        mem.SelectObject(was);
    }
};

// Milliseconds a baseline frame takes, measured once.
double BaselineFrameMs() {
    static const double ms = [] {
        QuoteList list;
        Baseline baseline(list.sheet);
        baseline.Draw();
        constexpr int kRuns = 40;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRuns; ++i) baseline.Draw();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kRuns;
    }();
    return ms;
}

void BM_BaselineVisibleCellsIntoMemoryDC(benchmark::State& state) {
    QuoteList list;
    Baseline baseline(list.sheet);
    for (auto _ : state) {
        baseline.Draw();
        benchmark::DoNotOptimize(baseline.mem.GetPixel(800, 450));
    }
}
BENCHMARK(BM_BaselineVisibleCellsIntoMemoryDC)->Unit(benchmark::kMillisecond);

// Scrolls by `forward` and `back` in turn, repainting after each step.
void RepaintAfterScroll(benchmark::State& state, UINT forward, UINT back) {
    QuoteList list;
    const double baseline = BaselineFrameMs();
    bool ahead = false;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        list.sheet.SendMessage(WM_VSCROLL, ahead ? back : forward);
        ahead = !ahead;
        list.sheet.UpdateWindow();
    }
    const double frame =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / state.iterations();
    state.counters["frame_ms"] = frame;
    state.counters["x_baseline"] = frame / baseline;
}

void BM_RepaintAfterLineScroll(benchmark::State& state) { RepaintAfterScroll(state, SB_LINEDOWN, SB_LINEUP); }
BENCHMARK(BM_RepaintAfterLineScroll)->Unit(benchmark::kMillisecond);

void BM_RepaintAfterPageScroll(benchmark::State& state) { RepaintAfterScroll(state, SB_PAGEDOWN, SB_PAGEUP); }
BENCHMARK(BM_RepaintAfterPageScroll)->Unit(benchmark::kMillisecond);

// Paging on through the whole list: every page shows texts the platform layer has not drawn
// lately, so none of them comes from its kept shapes.
void BM_RepaintPagingThroughNewRows(benchmark::State& state) { RepaintAfterScroll(state, SB_PAGEDOWN, SB_PAGEDOWN); }
BENCHMARK(BM_RepaintPagingThroughNewRows)->Unit(benchmark::kMillisecond);

void BM_SortItems(benchmark::State& state) {
    QuoteList list;
    std::mt19937 rng(7);
    for (auto _ : state) {
        state.PauseTiming();
        list.sheet.Shuffle(rng);
        state.ResumeTiming();
        benchmark::DoNotOptimize(list.sheet.SortItems(0));
    }
}
BENCHMARK(BM_SortItems)->Unit(benchmark::kMillisecond);

void BM_StdSortOfTheSameKeys(benchmark::State& state) {
    std::vector<CString> keys;
    for (int r = 1; r < kRows; ++r) keys.push_back(CellText(r, 0));
    std::mt19937 rng(7);
    for (auto _ : state) {
        state.PauseTiming();
        std::shuffle(keys.begin(), keys.end(), rng);
        state.ResumeTiming();
        std::sort(keys.begin(), keys.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_StdSortOfTheSameKeys)->Unit(benchmark::kMillisecond);

void BM_ShiftClickOverAllRows(benchmark::State& state) {
    QuoteList list;
    list.sheet.SetFocus();
    CRect fixed_row;
    list.sheet.GetItemVisibleRect(0, fixed_row);
    for (auto _ : state) {
        state.PauseTiming();
        testing::Click(&list.sheet, fixed_row.CenterPoint());  // the anchor: the fixed first row
        list.sheet.SendMessage(WM_VSCROLL, SB_BOTTOM);
        CRect last;
        list.sheet.GetItemVisibleRect(kRows - 1, last);
        testing::KeyDown(VK_SHIFT);
        state.ResumeTiming();
        testing::Click(&list.sheet, last.CenterPoint());
        state.PauseTiming();
        testing::KeyUp(VK_SHIFT);
        if (list.sheet.GetSelectedItemCount() != kRows) state.SkipWithError("the range was not selected");
        list.sheet.SendMessage(WM_VSCROLL, SB_TOP);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShiftClickOverAllRows)->Unit(benchmark::kMillisecond);

void BM_DeleteAllItemsAndRefill(benchmark::State& state) {
    QuoteList list;
    for (auto _ : state) {
        list.sheet.DeleteAllItems();
        FillRows(list.sheet, kRows);
    }
}
BENCHMARK(BM_DeleteAllItemsAndRefill)->Unit(benchmark::kMillisecond);
}  // namespace
