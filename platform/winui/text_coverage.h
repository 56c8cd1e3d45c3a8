// Internal to the GUI layer: texts drawn again from their kept glyph coverage. Qt's glyph
// drawing sets up and walks its glyph cache for every glyph of every text; a quote list redraws
// the same few hundred texts at every scroll. A text drawn a second time keeps the coverage of
// its glyphs, and from then on it is blended straight into the pixels with Qt's own arithmetic,
// so the picture stays the same to the pixel.
#pragma once

#include "platform/winui/text_shaping.h"

#include <QImage>
#include <QRect>

namespace qen::winui {

// Whether the text's coverage is kept and blends as Qt draws it into an image of `format`. It
// counts the text's drawings: the coverage is taken at the second one. False: draw with Qt.
bool kept_coverage(const FontData& font, const ShapedText& text, QImage::Format format);

// Blends the kept coverage in the opaque colour with the start of the baseline at `origin`,
// writing only the pixels inside `clip` (image coordinates both).
void blend_coverage(QImage& image, QPoint origin, const ShapedText& text, QRgb color, const QRect& clip);

}  // namespace qen::winui
