// Internal to the GUI layer: texts drawn from their glyphs' kept coverage. Qt's glyph drawing
// sets up and walks its glyph cache for every glyph of every text; a quote list draws the same
// few hundred glyphs in every frame. Each glyph's coverage at each sub-pixel place is taken once
// from Qt's own drawing and kept, and a text is blended straight into the pixels glyph by glyph,
// in Qt's order and with Qt's arithmetic, so the picture stays the same to the pixel.
#pragma once

#include "platform/winui/text_shaping.h"

#include <QImage>
#include <QRect>

namespace qen::winui {

// Whether the text is drawn from kept coverage into an image of `format`; finds (and first
// takes) its glyphs' coverage. False: draw it with Qt.
bool kept_coverage(const ShapedText& text, QImage::Format format);

// Blends the text's kept coverage in the opaque colour with the start of its baseline at
// `origin`, writing only the pixels inside `clip` (image coordinates both).
void blend_coverage(QImage& image, QPoint origin, const ShapedText& text, QRgb color, const QRect& clip);

}  // namespace qen::winui
