// The skinned scroll bars of the list views: the colour scheme's "HScroll" and "VScroll" images.
#pragma once

#include "controls/layout/scroll_bar.h"

void SkinScrollBars(CSScrollBar& horizontal, CSScrollBar& vertical);
