/*
 * Turns one typed field into cell text and a palette colour. FormatItemCell branches on the
 * field's type, takes decimals, unit suffix and percent sign from the catalogue entry, scales
 * numbers by the volume unit, then asks ItemRuleColour for the colour of the scaled number.
 * ColourReferenceItem names the item whose value a caller reads beforehand and hands over as the
 * context's reference.
 */
#include "app/lists/quote/quote_cell_format.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_price.h"
#include "app/pages/format/xformat.h"
#include "base/common/xstr.h"

#include <string>

namespace {

// Palette slots.
constexpr int kText = 9, kValue = 11, kWhite = 5, kRed = 6, kGreen = 7, kVolume = 18;

COLORREF ExactCompareColour(double value, double reference) { return XGetCompareColorD(&value, &reference); }

}  // namespace

COLORREF ItemRuleColour(uint8_t rule, double value, double reference, unsigned char digits, double ratio_base)
{
    switch (rule) {
        case 0: return XGetColor(kText);
        case 1: return XGetColor(kValue);
        case 2: return XGetColor(kWhite);
        case 3: return XGetColor(kRed);
        case 4: return XGetColor(kGreen);
        case 5: return XGetColor(kVolume);
        case 101: {
            // This comparison takes floats and a digit count, so both doubles are narrowed first;
            // rules 102 and 103 compare the doubles as they are.
            const float v = static_cast<float>(value), r = static_cast<float>(reference);
            return XGetCompareColor(&v, &r, digits);
        }
        case 102: return ExactCompareColour(value, 0);
        case 103: return ExactCompareColour(value, ratio_base);
        default: return XGetColor(kValue);
    }
}

unsigned short ColourReferenceItem(uint8_t market)
{
    // Markets 5 to 9 and 11 give item 320; market 10, for one, falls to 106.
    const bool settlement = (market >= 5 && market <= 9) || market == 11;
    return settlement ? 320 : 106;
}

bool FormatItemCell(unsigned short item, const tagITEMCFG& entry, const qen::rs::field& value,
                    const CellValueContext& context, CString& text, COLORREF& colour)
{
    CXFormat format;
    // A D below 7 is the decimal count itself; from 7 up the symbol's price digits apply, so D = 7
    // with priceDigits 3 shows three decimals.
    format.SetDecimals(entry.D < 7 ? entry.D : context.priceDigits);
    format.SetUnitSuffix(entry.MU != 0);
    format.SetPercent(entry.P != 0);
    switch (value.get_type()) {
        case qen::rs::RS_UINT8:
        case qen::rs::RS_UINT16:
        case qen::rs::RS_UINT32: {
            unsigned int n = 0;
            value.get(n);
            if (entry.EV0 && n == 0) {
                text = L"--";
            } else {
                // Unsigned integer division drops the remainder: 1250 with Div 1 and unit 100
                // shows as 12.
                n = ScaleByVolumeUnit(n, entry.Div, context.volumeUnit);
                format.SetUInt(n);
                text = format.Format(CString());
            }
            // The reference is 0 here, so rule 101 compares a count with zero, not with
            // context.reference.
            colour = ItemRuleColour(entry.C, n, 0, 0);
            return true;
        }
        case qen::rs::RS_FLOAT:
        case qen::rs::RS_FLOAT2:
        case qen::rs::RS_DOUBLE: {
            double x = 0;
            value.get(x);
            // Ratios read with two decimals whatever the entry says, and keep the row's colour.
            if (item == 250 || item == 251) {
                CXFormat plain;
                plain.SetDecimals(2);
                plain.SetDouble(x);
                text = plain.Format(CString());
                return true;
            }
            if (entry.EV0 && x == 0) {
                text = L"--";
            } else {
                x = ScaleByVolumeUnit(x, entry.Div, context.volumeUnit);
                format.SetDouble(x);
                text = format.Format(CString());
            }
            colour = ItemRuleColour(entry.C, x, context.reference, context.priceDigits);
            return true;
        }
        case qen::rs::RS_TEXT: {
            std::string s;
            value.get(s);
            text = XStr::ASC2UNC(s);
            colour = XGetColor(kText);
            return true;
        }
        default: return true;
    }
}
