/*
 * Decides which items a quote panel asks for and how each answer looks. QuoteInfoItemList turns
 * the cells' item numbers into one request without duplicates, and FormatQuoteInfoValue makes text
 * and colour from a returned field, following its catalogue entry and the symbol's context. The
 * functions keep nothing between calls: what they need comes in as arguments.
 */
#include "app/lists/info/quote_info_fill.h"

#include "app/lists/quote/quote_cell_format.h"
#include "app/pages/format/xformat.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"

#include <algorithm>

namespace {

constexpr uint16_t kEarnings = 265, kReportPeriod = 270;

bool IsSettlementMarket(uint8_t market) { return (market >= 5 && market <= 9) || market == 11; }

}  // namespace

int QuoteInfoTableKind(const symbol_info& symbol)
{
    // The market is tested first, so an index of markets 5 to 9 or 11 still gets the futures
    // table.
    if (IsSettlementMarket(symbol.market)) return 2;
    return QuoApi::SymbolIsIndex(symbol) ? 1 : 0;
}

std::vector<uint16_t> QuoteInfoItemList(const std::vector<uint16_t>& cell_items, uint16_t reference_item,
                                        const std::function<bool(uint16_t)>& excluded)
{
    std::vector<uint16_t> sorted = cell_items;
    std::sort(sorted.begin(), sorted.end());
    // unique removes only equal neighbours and binary_search needs order, so both rest on the sort
    // above.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const auto has = [&](uint16_t item) { return std::binary_search(sorted.begin(), sorted.end(), item); };
    std::vector<uint16_t> items;
    items.reserve(sorted.size() + 2);
    // With nothing excluded, cells {265, 7, 7} and reference 1 give {1, 7, 270, 265}. The
    // reference and the report period are the two possible extras that the reserve allows for.
    if (!has(reference_item)) items.push_back(reference_item);
    for (const uint16_t item : sorted) {
        if (item == 2 || item == 3 || excluded(item)) continue;
        // The period names the earnings figure's caption; a cell of its own asks for it anyway.
        if (item == kEarnings && !has(kReportPeriod)) items.push_back(kReportPeriod);
        items.push_back(item);
    }
    return items;
}

bool FormatQuoteInfoValue(const tagITEMCFG& entry, const qen::rs::field& value, const QuoteInfoValueContext& context,
                          CString& text, COLORREF& colour)
{
    // Rules 101 to 103 compare floating values; on other fields they read as the value colour.
    const bool comparing = entry.C >= 101 && entry.C <= 103;
    colour = ItemRuleColour(comparing ? 1 : entry.C, 0, 0, 0);
    CXFormat format;
    // Values 0 to 6 are the number of decimals itself; anything larger means the symbol's own
    // price digits, so 7 with a context of 2 gives 2 decimals.
    format.SetDecimals(entry.D <= 6 ? entry.D : context.priceDigits);
    format.SetUnitSuffix(entry.MU != 0);
    format.SetPercent(entry.P != 0);
    switch (value.get_type()) {
        case qen::rs::RS_UINT8:
        case qen::rs::RS_UINT16:
        case qen::rs::RS_UINT32: {
            unsigned int n = 0;
            value.get(n);
            format.SetUInt(ScaleByVolumeUnit(n, entry.Div, context.volumeUnit));
            text = format.Format(CString());
            return true;
        }
        case qen::rs::RS_FLOAT:
        case qen::rs::RS_FLOAT2:
        case qen::rs::RS_DOUBLE: {
            double x = 0;
            value.get(x);
            // An entry with EV0 shows an empty cell for zero, but the colour below is still worked
            // out from the value.
            if (entry.EV0 && x == 0) {
                text = CString();
            } else {
                format.SetDouble(ScaleByVolumeUnit(x, entry.Div, context.volumeUnit));
                text = format.Format(CString());
            }
            if (comparing)
                colour = ItemRuleColour(entry.C, x, context.reference, context.priceDigits, context.ratioBase);
            return true;
        }
        case qen::rs::RS_TEXT: {
            std::string s;
            value.get(s);
            text = XStr::ASC2UNC(s);
            return true;
        }
        default: return false;
    }
}

CString EarningsCaption(unsigned period)
{
    static const wchar_t* const marks[] = {L"收益㈠", L"收益㈡", L"收益㈢", L"收益㈣"};
    // Period 2 reads marks[1], "收益㈡"; 0 or 5 falls outside the table and gives the plain word.
    return CString(period >= 1 && period <= 4 ? marks[period - 1] : L"收益");
}

// Searches for the shared word, so a caption is recognised with whichever quarter mark it has, or
// with none.
bool IsEarningsCaption(const CString& text) { return text.Find(L"收益") >= 0; }
