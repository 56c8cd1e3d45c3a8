// Test support: a record of the drawing calls made on one device context. CDC's calls are not
// virtual, so a test cannot intercept them; instead a recorder switched on for a DC keeps, for
// every primitive drawn on it, what was asked and with which pen, brush, text colour and font.
// While no recorder is on, the DC pays one pointer test per call.
#pragma once

#include "platform/winui/dc.h"

#include <memory>
#include <string>
#include <vector>

namespace qen::winui {
struct PrimitiveLog;
}

namespace qen::winui::testing {

// Calls that are made of other calls (FrameRect, Draw3dRect, PatBlt, PolyPolygon, the text
// background of ETO_OPAQUE) appear as those.
enum class PrimitiveKind {
    LineTo,
    Polyline,
    Polygon,
    Rectangle,
    RoundRect,
    Ellipse,
    Arc,
    Pie,
    FillRect,
    FillSolidRect,
    InvertRect,
    FillRgn,
    SetPixel,
    TextOut,
    ExtTextOut,
    DrawText,
    BitBlt,
    StretchBlt,
    AlphaBlend,
    TransparentBlt,
};

struct PenRecord {
    int style = PS_SOLID;  // the full style word (PS_GEOMETRIC | PS_USERSTYLE ...)
    int width = 0;
    COLORREF color = 0;
    std::vector<DWORD> user_style;
    int BaseStyle() const { return style & PS_STYLE_MASK; }
};

struct BrushRecord {
    bool hollow = false;
    UINT style = BS_SOLID;
    COLORREF color = 0;
};

struct Primitive {
    PrimitiveKind kind{};
    // Logical points: LineTo's start and end, the points of a poly line or polygon, the
    // position of TextOut / ExtTextOut, the pixel of SetPixel, the radials of Arc and Pie.
    std::vector<POINT> points;
    // Logical rectangle: of shapes and fills, DrawText's rectangle, ExtTextOut's clip, the
    // destination of blits, the bounds of a filled region.
    RECT rect{};
    PenRecord pen;
    BrushRecord brush;  // the DC's, or the one handed to FillRect / FillRgn
    // The colour handed to the call itself (FillSolidRect, SetPixel, TransparentBlt's key).
    COLORREF color = CLR_INVALID;
    COLORREF text_color = 0;
    int bk_mode = OPAQUE;
    LOGFONT font{};
    std::wstring text;
    // DrawText's format, ExtTextOut's options, a blit's raster operation, AlphaBlend's
    // constant alpha.
    UINT format = 0;
};

// Records while it lives; a second recorder on the same DC takes over from the first.
class PrimitiveRecorder {
public:
    explicit PrimitiveRecorder(CDC* dc);
    ~PrimitiveRecorder();
    PrimitiveRecorder(const PrimitiveRecorder&) = delete;
    PrimitiveRecorder& operator=(const PrimitiveRecorder&) = delete;

    const std::vector<Primitive>& Primitives() const;
    std::vector<Primitive> Of(PrimitiveKind kind) const;
    void Clear();

private:
    HDC m_hdc;
    std::shared_ptr<PrimitiveLog> m_log;
};

}  // namespace qen::winui::testing
