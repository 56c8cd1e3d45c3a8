// The caption strip that docked bars and the pop-out of an auto-hidden bar draw themselves: a
// band with the title and the close and pin buttons at its right end.
#pragma once

#include "controls/bars/caption_buttons.h"

// Colours of the band: active (the focus is inside) and inactive, with their text colours.
constexpr COLORREF kActiveCaptionColor = RGB(53, 116, 215), kActiveCaptionText = RGB(255, 255, 255);
constexpr COLORREF kInactiveCaptionColor = RGB(205, 200, 185), kInactiveCaptionText = RGB(0, 0, 0);

// Paints the caption over `caption`: the band (framed in grey with `frame`), the title in
// `font`, and both buttons, which take their places and colours from it.
void DrawBarCaption(CDC* dc, LPCTSTR title, CFont* font, BOOL active, BOOL frame, const CRect& caption,
                    CSDrawButton* close, CSDrawButton* pin);

// Makes `owner` the owner of its caption's close and pin buttons, with its tooltip control and
// the buttons' tooltip texts.
void AttachCaptionButtons(CWnd* owner, CToolTipCtrl* tips, CSDrawButton* close, CSDrawButton* pin);

// The title as the caption shows it in a text room `room` wide, measured with the DC's font:
// up to ten times, while it is wider than the room less 30 pixels (the buttons), its last two
// characters go; if any went, two more give way to "...".
CString FitBarCaptionTitle(CDC* dc, const CString& title, int room);
