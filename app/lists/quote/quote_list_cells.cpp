// The text and colour of one cell: special columns from the symbol, formula outputs by their
// signal texts, every other item through its catalogue entry (decimals, units, percent, colour
// rule) and the value formatter.
#include "app/charts/chart_color.h"
#include "app/config/config.h"
#include "app/lists/quote/quote_list_source.h"
#include "app/lists/quote/quote_single.h"
#include "app/lists/quote/quote_cell_format.h"
#include "app/shell/symbol_manager.h"
#include "data/item_registry.h"
#include "data/phase_stat_store.h"
#include "dmc/QuoApi.h"
#include "base/common/xstr.h"

using quote_lists::single;

namespace {

// Palette slots.
constexpr int kCode = 16, kSelfSymbol = 17, kUp = 12, kDown = 13, kEqual = 14;

}  // namespace

bool CQuoteListSource::GetCellText(int row, unsigned short item, CString& text, COLORREF& colour) const
{
    symbol_info symbol;
    bool child = false;
    int index = 0;
    if (!RowSymbol(row, symbol, child, index)) return false;
    switch (item) {
        case 0:
            if (!child) text.Format(L"%d", index + 1);
            colour = XGetColor(kCode);
            return true;
        case 2:
            text = XStr::ASC2UNC(symbol.code);
            colour = XGetColor(kCode);
            return true;
        case 3:
            text = XStr::ASC2UNC(GetSymbolNameEx(symbol));
            colour = XGetColor(single<CSymbolManager>().IsSelfSymbol(symbol, 0) ? kSelfSymbol : kCode);
            return true;
        default: break;
    }
    const int record = FindRecord(symbol);
    ItemNoTypeInfo_t info;
    if (record < 0 || !GetItemNoTypeInfo(item, info)) return false;
    if (info.vtype == item_kind::ta) {
        qen::rs::field field;
        if (!GetItemField(record, item, field)) return false;
        int value = 0;
        field.get(value);
        // The analysis item the number stands for (its period is the sub id) names the text.
        text = XStr::ASC2UNC(QuoApi::GetTAMemoryString(info.id, value));
        const int dir = GetTAItemNoValueDir(info.id, value);
        colour = XGetColor(dir < 0 ? kDown : (dir > 0 ? kUp : kEqual));
        return true;
    }
    return FormatValue(symbol, record, item, text, colour);
}

bool CQuoteListSource::FormatValue(const symbol_info& symbol, int record, unsigned short item, CString& text,
                                   COLORREF& colour) const
{
    const tagITEMCFG* entry = single<CConfig>().GetItemNoConfig().FindItem(item);
    unsigned char type = 0, size = 0;
    if (!entry || !GetItemNoTypeInfo(item, type, size)) return false;
    // A field the layout lacks reads as zero, like a value that never came.
    uint64_t zero[4] = {};
    qen::rs::field value;
    if (!GetItemField(record, item, value)) {
        if (size > sizeof zero) return false;
        value.reset(type, size, zero);
    }
    CellValueContext context;
    context.priceDigits = QuoApi::GetSymbolPriceDigit(symbol);
    context.volumeUnit = QuoApi::GetSymbolVolUnit(symbol);
    context.reference = ReadDouble(record, ColourReferenceItem(symbol.market));
    // A phase-statistics run keeps the change as a ratio, and its summed turnover comes as a sum of
    // fractions too (the bars' volumes in volume units against the tradable shares, as the bars'
    // own turnover): both columns read in percent, as 涨幅% and 换手% do.
    double percent = 0;
    if ((item == phase_stat::kRiseItem || item == phase_stat::kTurnoverItem) && value.get(percent)) {
        percent *= 100;
        value.reset(percent);
    }
    if (!FormatItemCell(item, *entry, value, context, text, colour)) return false;
    // Until a phase-statistics run gave the stock its figures (none is run when the page opens),
    // its record holds zeros that no run computed: shown as no value, not as a flat stretch.
    double figure = 0;
    if (phase_stat::IsPhaseStatItem(item) && !phase_stat::Find(symbol, item, figure)) text = L"--";
    return true;
}
