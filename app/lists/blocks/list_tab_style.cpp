/*
 * Gives a tab strip its common look in two steps: ApplyListTabStyle sets font, widths and style
 * bits and ends with the colours, while ApplyListTabColors can be called alone when only the
 * palette has changed.
 */
#include "app/lists/blocks/list_tab_style.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"

namespace {
constexpr int kTabFont = 1;
}  // namespace

void ApplyListTabStyle(CSTabbedPanel& strip, int text_margin, DWORD style_bits)
{
    if (CFont* font = XGetFont(kTabFont)) strip.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), TRUE);
    strip.SetBorderWidth(1);
    strip.SetDividerWidth(1);
    strip.SetLeftMarginWidth(1);
    strip.EnableActiveTextShadow(FALSE);
    strip.EnableInactiveTextShadow(FALSE);
    strip.SetHorzPadWidthOfButtonText(text_margin, text_margin);
    // Removes the whole low word before adding the new bits; WS_CHILD and WS_VISIBLE lie in the
    // high word and survive, so a shown strip stays shown.
    strip.ModifyStyle(0xFFFF, style_bits);
    ApplyListTabColors(strip);
}

void ApplyListTabColors(CSTabbedPanel& strip)
{
    strip.SetBackgroundColor(XGetColor(74));
    strip.SetBorderColor(XGetColor(1));
    strip.SetActiveTextColor(XGetColor(75));
    strip.SetActiveTextHoverColor(XGetColor(76));
    strip.SetActiveTextShadowColor(XGetColor(77));
    strip.SetInactiveTextColor(XGetColor(78));
    strip.SetInactiveTextHoverColor(XGetColor(79));
    strip.SetInactiveTextShadowColor(XGetColor(80));
    strip.SetDownBackgroundColor(XGetColor(81));
    strip.SetArrowTagColor(XGetColor(82));
    strip.SetArrowTagHoverColor(XGetColor(83));
    strip.SetArrowTagDisabledColor(XGetColor(84));
}
