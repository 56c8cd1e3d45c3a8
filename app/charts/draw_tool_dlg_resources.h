// Registers the palette's dialog template and tool bar once; the tool bar's bitmap is one of the
// shipped bitmaps.
#pragma once

void RegisterDrawToolResources();
