// Internal to the GUI layer: what a GDI handle points at.
#pragma once

#include "platform/winui/gdi.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRegion>

#include <memory>
#include <vector>

namespace qen::winui {

enum class GdiKind { Pen = OBJ_PEN, Brush = OBJ_BRUSH, Font = OBJ_FONT, Bitmap = OBJ_BITMAP, Region = OBJ_REGION };

struct GdiData {
    explicit GdiData(GdiKind k) : kind(k) {}
    virtual ~GdiData() = default;
    GdiKind kind;
    bool stock = false;
    int selected = 0;             // DCs holding it; a deleted object lives until the last lets go
    bool delete_pending = false;
    CGdiObject* attached = nullptr;               // the owning wrapper
    std::unique_ptr<CGdiObject> temporary;        // wrapper handed out by FromHandle
};

struct PenData : GdiData {
    PenData() : GdiData(GdiKind::Pen) {}
    int style = PS_SOLID;  // full style word
    int width = 0;
    COLORREF color = 0;
    std::vector<DWORD> user_style;
    int base_style() const { return style & PS_STYLE_MASK; }
};

struct BrushData : GdiData {
    BrushData() : GdiData(GdiKind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    QImage pattern;         // BS_PATTERN
    bool mono_pattern = false;  // 0 bits take the text colour, 1 bits the background colour
};

struct FontData : GdiData {
    FontData() : GdiData(GdiKind::Font), metrics(QFont()) {}
    LOGFONT lf{};
    QFont font;
    QFontMetrics metrics;
    // Where the kept shaped texts (text_shaping.h) file this font: the cache it was filed in
    // (0: none yet) and its key there.
    mutable unsigned shaping_cache = 0;
    mutable int shaping_key = 0;
};

struct BitmapData : GdiData {
    BitmapData() : GdiData(GdiKind::Bitmap) {}
    QImage image;
    bool mono = false;
    std::unique_ptr<uint8_t[]> dib_bits;  // a DIB section's memory, which `image` wraps
};

struct RegionData : GdiData {
    RegionData() : GdiData(GdiKind::Region) {}
    QRegion region;
};

PenData* pen_of(HGDIOBJ h);
BrushData* brush_of(HGDIOBJ h);
FontData* font_of(HGDIOBJ h);
BitmapData* bitmap_of(HGDIOBJ h);
RegionData* region_of(HGDIOBJ h);
GdiData* gdi_of(HGDIOBJ h);  // null for handles that are not live GDI objects

void gdi_select(GdiData* d);    // a DC starts holding the object
void gdi_deselect(GdiData* d);  // ... and stops; frees a deleted object
QFont make_qfont(const LOGFONT& lf);
QImage brush_tile(const BrushData* b, COLORREF text, COLORREF bk);
QRegion region_from_rect(int l, int t, int r, int b);
// A colour bitmap holding a copy of the image.
HBITMAP bitmap_from_image(const QImage& image);

}  // namespace qen::winui
