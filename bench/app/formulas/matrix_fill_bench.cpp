// Refilling the 40 visible rows of a matrix list over 72 day columns from calculation results
// (the column matching and the cell writes) against writing the same cells into the sheet alone
// (goal: at most 2 times).
#include "app/formulas/matrix/matrix_bar_match.h"
#include "app/pages/sheets/matrix_sheet_wnd.h"
#include "platform/winui/testing.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kRows = 40, kColumns = 72, kFixed = 2;

struct SheetFixture {
    CWnd parent;
    CMatrixSheetWnd sheet;
    std::vector<qen::xdatetime> columns;
    std::vector<TAF_MatrixResult> results;

    SheetFixture()
    {
        qen::winui::testing::EnsureApplication();
        parent.CreateEx(0, nullptr, L"bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1800, 1000), nullptr, 0);
        sheet.Create(WS_CHILD | WS_VISIBLE, 13339, CRect(0, 0, 1800, 1000), &parent, 256);
        for (int c = 0; c < kColumns + kFixed; ++c) sheet.InsertColumn(c, L"", 0, 0, 22);
        for (int r = 0; r < kRows; ++r) sheet.InsertItem(r, L"1");
        // A result for every weekday of the columns and a few days before them.
        int32_t day = 0;
        qen::xdate::Jul_fromDate(day, qen::xdate(2024, 6, 28));
        std::vector<qen::xdatetime> days;
        for (; days.size() < kColumns + 20; --day) {
            const uint8_t weekday = qen::xdate::Jul_getWeekDay(day);
            if (weekday == 0 || weekday == 6) continue;
            qen::xdate d;
            qen::xdate::Jul_toDate(day, d);
            days.insert(days.begin(), qen::xdatetime(d.get_year(), d.get_month(), d.get_day(), 0, 0, 0));
        }
        columns.assign(days.end() - kColumns, days.end());
        for (size_t i = 0; i < days.size(); ++i)
            results.push_back({days[i], static_cast<int32_t>(i % 2 ? 0x0000FF : 0x00FF00), -1, i % 5 ? "" : "X", 0xFFFFFF});
    }
    void Write(int row, int column, const TAF_MatrixResult& cell)
    {
        sheet.SetItemBkColor(row, column, static_cast<COLORREF>(cell.background));
        sheet.SetItemText(row, column, cell.text.empty() ? L"" : L"X");
        sheet.SetItemTextColor(row, column, static_cast<COLORREF>(cell.textColor));
    }
};

void BM_RefillRowsFromResults(benchmark::State& state)
{
    // Made and destroyed within the run, while the GUI layer is alive.
    SheetFixture f;
    const symbol_info symbol{1, "000001"};
    for (auto _ : state) {
        for (int row = 0; row < kRows; ++row) {
            const std::vector<int> matched = matrix_match::MatchColumns(101, symbol, f.columns, f.results);
            for (int k = 0; k < kColumns; ++k) f.Write(row, kFixed + k, f.results[static_cast<size_t>(matched[static_cast<size_t>(k)])]);
        }
    }
}
BENCHMARK(BM_RefillRowsFromResults);

void BM_WriteCellsOnly(benchmark::State& state)
{
    SheetFixture f;
    const size_t first = f.results.size() - kColumns;
    for (auto _ : state) {
        for (int row = 0; row < kRows; ++row)
            for (int k = 0; k < kColumns; ++k) f.Write(row, kFixed + k, f.results[first + static_cast<size_t>(k)]);
    }
}
BENCHMARK(BM_WriteCellsOnly);

}  // namespace
