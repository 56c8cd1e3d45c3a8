/*
 * Keeps a picture as 32-bit premultiplied pixels and paints it through GDI-style calls. Create and
 * Load both drop the old pixels first and install new ones only after every step has succeeded, so
 * a failure leaves the image empty while its type stays as it was. Draw copies the pixels into a
 * temporary bitmap, then blends or stretches that bitmap according to the alpha flag those two
 * set.
 */
#include "platform/image/ximage.h"

#include "platform/winui/dc.h"
#include "platform/winui/image_file.h"

#include <QImage>

#include <cstring>

struct CxImage::Pixels {
    QImage image;  // premultiplied ARGB
    bool alpha = false;
};

CxImage::CxImage(DWORD type) : m_type(type) {}
CxImage::~CxImage() = default;

CxImage::CxImage(const CxImage& other) : m_type(other.m_type) {
    if (other.m_pixels) m_pixels = std::make_unique<Pixels>(*other.m_pixels);
}

CxImage& CxImage::operator=(const CxImage& other) {
    if (this != &other) {
        m_type = other.m_type;
        m_pixels = other.m_pixels ? std::make_unique<Pixels>(*other.m_pixels) : nullptr;
    }
    return *this;
}

bool CxImage::Create(DWORD width, DWORD height, DWORD, DWORD type) {
    Destroy();
    // Widened to 64 bits so the product cannot wrap; 16384 by 16384 is exactly 2^28 and passes,
    // 16385 by 16384 fails.
    if (width == 0 || height == 0 || static_cast<unsigned long long>(width) * height > (1ull << 28)) return false;
    auto p = std::make_unique<Pixels>();
    p->image = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
    if (p->image.isNull()) return false;
    p->image.fill(0);
    p->alpha = true;
    m_pixels = std::move(p);
    m_type = type;
    return true;
}

bool CxImage::Load(const wchar_t* path, DWORD type) {
    Destroy();
    // The kit's format numbers are the file formats' own.
    qen::winui::ImageFileFormat found = qen::winui::ImageFileFormat::Unknown;
    const QImage decoded = qen::winui::read_image_file(path, static_cast<qen::winui::ImageFileFormat>(type), &found);
    if (decoded.isNull()) return false;
    auto p = std::make_unique<Pixels>();
    // Asked before the conversion, whose result has an alpha channel in any case.
    p->alpha = decoded.hasAlphaChannel();
    p->image = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_pixels = std::move(p);
    m_type = static_cast<DWORD>(found);
    return true;
}

bool CxImage::Destroy() {
    const bool had = m_pixels != nullptr;
    m_pixels.reset();
    return had;
}

bool CxImage::IsValid() const { return m_pixels && !m_pixels->image.isNull(); }
DWORD CxImage::GetWidth() const { return IsValid() ? static_cast<DWORD>(m_pixels->image.width()) : 0; }
DWORD CxImage::GetHeight() const { return IsValid() ? static_cast<DWORD>(m_pixels->image.height()) : 0; }
bool CxImage::AlphaIsValid() const { return IsValid() && m_pixels->alpha; }

long CxImage::Draw(HDC hdc, long x, long y, long cx, long cy, RECT* clip, bool smooth) const {
    CDC* dc = CDC::FromHandle(hdc);
    if (!dc || !IsValid()) return 0;
    // Each side falls back on its own: a 100 by 50 image drawn with cx 200 and cy -1 comes out 200
    // by 50, not in proportion.
    const int w = cx < 0 ? m_pixels->image.width() : static_cast<int>(cx);
    const int h = cy < 0 ? m_pixels->image.height() : static_cast<int>(cy);
    if (w <= 0 || h <= 0) return 0;
    const QImage& src = m_pixels->image;
    // The pixels go through a top-down DIB section of the image's own size.
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = src.width();
    // A negative height puts row 0 first, matching the order of the scan lines copied below; a
    // positive one would turn the picture upside down.
    bmi.bmiHeader.biHeight = -src.height();
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    CBitmap bitmap;
    if (!bitmap.Attach(CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0)) || !bits) return 0;
    for (int row = 0; row < src.height(); ++row)
        std::memcpy(static_cast<uint8_t*>(bits) + static_cast<size_t>(row) * src.width() * 4, src.constScanLine(row),
                    static_cast<size_t>(src.width()) * 4);
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(&bitmap);
    // Saved so that the clip and stretch mode set below do not outlast this call on the caller's
    // context.
    const int saved = dc->SaveDC();
    if (clip) dc->IntersectClipRect(clip);
    if (m_pixels->alpha) {
        // AC_SRC_ALPHA expects premultiplied colour, which the stored format provides; 255 adds no
        // overall fading. The smooth argument plays no part on this path.
        const BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        dc->AlphaBlend(static_cast<int>(x), static_cast<int>(y), w, h, &mem, 0, 0, src.width(), src.height(), bf);
    } else {
        dc->SetStretchBltMode(smooth ? HALFTONE : COLORONCOLOR);
        dc->StretchBlt(static_cast<int>(x), static_cast<int>(y), w, h, &mem, 0, 0, src.width(), src.height(), SRCCOPY);
    }
    dc->RestoreDC(saved);
    // The temporary bitmap has to leave the memory context before both are destroyed at return.
    mem.SelectObject(old);
    return 1;
}

long CxImage::Draw(HDC hdc, const RECT& rect, RECT* clip, bool smooth) const {
    return Draw(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, clip, smooth);
}
