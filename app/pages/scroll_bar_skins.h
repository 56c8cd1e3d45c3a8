// The skins of a view's scroll bars: the colour scheme's images "HScroll" and "VScroll" of the
// resource folder, loaded into the bars that have a window.
#pragma once

class CSScrollBar;

void ApplyScrollBarSkins(CSScrollBar& horizontal, CSScrollBar& vertical);
