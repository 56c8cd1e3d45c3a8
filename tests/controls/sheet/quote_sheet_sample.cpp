/*
 * Works out the cells of a made-up quote list from their row and column numbers and loads them
 * into a sheet. The close and the day's change follow from the row number by fixed arithmetic, the
 * price follows from those two, and both the texts and the colours draw on them, so a cell and its
 * colour agree without anything being stored. SetUpColumns has to run before FillRows, which makes
 * cells for the columns the sheet already has.
 */
#include "quote_sheet_sample.h"

#include <algorithm>
#include <cstdlib>

namespace quote_sheet_sample {
namespace {
// The place of a title is its field number: the cases in CellText and the fields in CellColor
// count on this order, so a title moved here needs both changed.
const wchar_t* const kTitles[] = {L"代码", L"名称", L"最新", L"涨幅%", L"涨跌", L"买入", L"卖出", L"成交量",
                                  L"成交额", L"换手%", L"今开", L"最高", L"最低", L"昨收", L"市盈率"};
constexpr int kTitleCount = static_cast<int>(sizeof(kTitles) / sizeof(kTitles[0]));
const wchar_t* const kNames[] = {L"璞岑银行", L"茗棠银行", L"珀岚银行", L"沃蓁A", L"栖霭酒业", L"弥砾保险",
                                 L"筠岫电器", L"芷醴坊", L"蔺苔新能", L"鹭沅证券", L"峦骁车", L"澹屿电力"};
constexpr int kNameCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));

// A made-up but steady quote of a row: yesterday's close and today's change in hundredths.
int close_of(int row) { return 800 + (row * 7919) % 9000; }
int change_of(int row) { return ((row * 104729) % 2001) - 1000; }  // -10.00% .. +10.00%
// Row 1 closes at 8719 with a change of -323, so its price is 8719 - 281 = 8438, the division
// dropping the fraction towards zero.
int price_of(int row) { return close_of(row) + close_of(row) * change_of(row) / 10000; }

CString money(int hundredths) {
    CString s;
    s.Format(L"%d.%02d", hundredths / 100, std::abs(hundredths % 100));
    // -50 divides to 0, which prints no sign, so 0.50 gets its minus here; -323 already prints as
    // -3.23.
    if (hundredths < 0 && hundredths > -100) s = L"-" + s;
    return s;
}
}  // namespace

CString ColumnTitle(int column) { return kTitles[column % kTitleCount]; }

WORD ColumnFormat(int column) { return column % kTitleCount <= 1 ? 0 : 1; }

CString CellText(int row, int column) {
    if (row == 0) {
        switch (column % kTitleCount) {
            case 0: return L"000001";
            case 1: return L"上证指数";
            default: break;
        }
    }
    CString s;
    switch (column % kTitleCount) {
        case 0: s.Format(L"%06d", 600000 + row); return s;
        case 1: return kNames[row % kNameCount];
        case 2: return money(price_of(row));
        case 3: return money(change_of(row));
        case 4: return money(price_of(row) - close_of(row));
        case 5: return money(price_of(row) - 1);
        case 6: return money(price_of(row) + 1);
        case 7: s.Format(L"%d", 1000 + (row * 37) % 900000); return s;
        case 8: s.Format(L"%d.%d万", 10 + (row * 53) % 90000, row % 10); return s;
        case 9: return money((row * 13) % 2000);
        case 10: return money(close_of(row) + 3);
        case 11: return money(std::max(price_of(row), close_of(row)) + 5);
        case 12: return money(std::min(price_of(row), close_of(row)) - 5);
        case 13: return money(close_of(row));
        default: return money(1000 + (row * 29) % 8000);
    }
}

COLORREF CellColor(int row, int column) {
    const int field = column % kTitleCount;
    if (field == 0) return kCode;
    if (field == 1 || field == 7 || field == 8 || field == 9 || field == 14) return kText;
    const int change = change_of(row);
    return change > 0 ? kRise : change < 0 ? kFall : kText;
}

void SetUpColumns(CSSheetWnd& sheet, int columns) {
    sheet.SetBkColor(kBackground);
    sheet.SetTextColor(kText);
    sheet.SetSelectedBkColor(kSelectedBk);
    sheet.SetHeaderBkColor(kHeaderBk);
    sheet.SetHeaderTextColor(kHeaderText);
    sheet.SetGridLine(PS_SOLID, 1, kGridLine);
    for (int c = 0; c < columns; ++c)
        sheet.InsertColumn(c, ColumnTitle(c), c == 0 ? SHEET_COLUMN_FIXED : 0, ColumnFormat(c), kColumnWidth);
}

void FillRows(CSSheetWnd& sheet, int rows) {
    const int columns = sheet.GetColumnCount();
    for (int r = 0; r < rows; ++r) {
        auto* row = new CSItem;
        for (int c = 0; c < columns; ++c) {
            row->SetGridText(c, CellText(r, c));
            // A cell of the ordinary colour gets none of its own; SetUpColumns has made kText the
            // sheet's text colour.
            if (CellColor(r, c) != kText) row->SetGridTextColor(c, CellColor(r, c));
        }
        if (r == 0) {
            row->SetStyle(SHEET_ITEM_FIXED);
            row->SetBkColor(kFixedRowBk);
        }
        sheet.InsertItem(-1, row);
    }
}

}  // namespace quote_sheet_sample
