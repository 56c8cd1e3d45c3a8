// The framework's image class over the layer's picture reader and blits: the pixels live in the
// object; each draw hands them to the DC through a 32-bit DIB section.
#include "platform/winui/atlimage.h"

#include "platform/winui/dc.h"
#include "platform/winui/image_file.h"

#include <cstring>

// Keeps a decoded picture as rows of blue, green, red and optionally alpha bytes, and draws it
// through the GDI-style calls. Load empties the object first, so a failed load leaves no image
// behind, then fills the size, pitch and pixel fields that the other methods read. The Draw
// overloads end in one that picks a blit, and each blit passes a small callback to with_pixels,
// which builds a temporary bitmap and memory DC around it.
HRESULT CImage::Load(LPCTSTR path) {
    Destroy();
    const QImage decoded = qen::winui::read_image_file(path, qen::winui::ImageFileFormat::Unknown);
    // The product is taken in 64 bits so that it cannot overflow before the test. A picture of
    // 16384 by 16384 is exactly 1 << 28 pixels and still passes.
    if (decoded.isNull() || static_cast<long long>(decoded.width()) * decoded.height() > (1LL << 28)) return E_FAIL;
    const bool alpha = decoded.hasAlphaChannel();
    // Straight (not premultiplied) alpha, as the file has it; on a little-endian machine a
    // 32-bit pixel's bytes are blue, green, red, alpha.
    const QImage image = decoded.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_BGR888);
    const int bytes_per_pixel = alpha ? 4 : 3;
    m_width = image.width();
    m_height = image.height();
    m_bpp = bytes_per_pixel * 8;
    // Rows are padded to a multiple of four bytes: 5 pixels of 3 bytes make 15, and (15 + 3) & ~3
    // gives 16.
    m_pitch = (m_width * bytes_per_pixel + 3) & ~3;
    m_alpha = alpha;
    m_bits.assign(static_cast<size_t>(m_pitch) * static_cast<size_t>(m_height), 0);
    for (int row = 0; row < m_height; ++row)
        std::memcpy(m_bits.data() + static_cast<size_t>(row) * static_cast<size_t>(m_pitch), image.constScanLine(row),
                    static_cast<size_t>(m_width) * bytes_per_pixel);
    return S_OK;
}

// The transparent colour is not reset, so one set before Load still applies to the new picture.
void CImage::Destroy() {
    m_bits.clear();
    m_bits.shrink_to_fit();
    m_width = m_height = m_bpp = m_pitch = 0;
    m_alpha = false;
}

// The pointer leads into m_bits, so it must not be kept across Load or Destroy.
void* CImage::GetPixelAddress(int x, int y) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return nullptr;
    return m_bits.data() + static_cast<size_t>(y) * static_cast<size_t>(m_pitch) + static_cast<size_t>(x) * (m_bpp / 8);
}

// The const_cast only reaches the non-const address lookup; nothing is written. Alpha is not part
// of the result.
COLORREF CImage::GetPixel(int x, int y) const {
    const auto* p = static_cast<const uint8_t*>(const_cast<CImage*>(this)->GetPixelAddress(x, y));
    return p ? RGB(p[2], p[1], p[0]) : CLR_INVALID;
}

// Passing CLR_INVALID turns the transparent colour off again for Draw.
COLORREF CImage::SetTransparentColor(COLORREF color) {
    const COLORREF old = m_transparent;
    m_transparent = color;
    return old;
}

// An alpha channel takes precedence: with one present, the transparent colour is not looked at.
BOOL CImage::Draw(HDC dc, int x, int y, int w, int h, int xs, int ys, int ws, int hs) const {
    if (m_alpha) return AlphaBlend(dc, x, y, w, h, xs, ys, ws, hs);
    if (m_transparent != CLR_INVALID) return TransparentBlt(dc, x, y, w, h, xs, ys, ws, hs, m_transparent);
    return StretchBlt(dc, x, y, w, h, xs, ys, ws, hs);
}

BOOL CImage::Draw(HDC dc, const RECT& d, const RECT& s) const {
    return Draw(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top, s.right - s.left, s.bottom - s.top);
}

BOOL CImage::Draw(HDC dc, const RECT& d) const {
    return Draw(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, 0, 0, m_width, m_height);
}

BOOL CImage::Draw(HDC dc, int x, int y) const { return Draw(dc, x, y, m_width, m_height, 0, 0, m_width, m_height); }

BOOL CImage::AlphaBlend(HDC dc, int x, int y, int w, int h, int xs, int ys, int ws, int hs, BYTE alpha, BYTE op) const {
    const BLENDFUNCTION bf{op, 0, alpha, static_cast<BYTE>(m_alpha ? AC_SRC_ALPHA : 0)};
    return with_pixels(dc, [&](CDC& to, CDC& from) { return to.AlphaBlend(x, y, w, h, &from, xs, ys, ws, hs, bf); });
}

BOOL CImage::TransparentBlt(HDC dc, int x, int y, int w, int h, int xs, int ys, int ws, int hs, UINT transparent) const {
    return with_pixels(dc, [&](CDC& to, CDC& from) { return to.TransparentBlt(x, y, w, h, &from, xs, ys, ws, hs, transparent); });
}

BOOL CImage::StretchBlt(HDC dc, int x, int y, int w, int h, int xs, int ys, int ws, int hs, DWORD rop) const {
    return with_pixels(dc, [&](CDC& to, CDC& from) { return to.StretchBlt(x, y, w, h, &from, xs, ys, ws, hs, rop); });
}

BOOL CImage::BitBlt(HDC dc, int x, int y, int w, int h, int xs, int ys, DWORD rop) const {
    return with_pixels(dc, [&](CDC& to, CDC& from) { return to.BitBlt(x, y, w, h, &from, xs, ys, rop); });
}

// The bitmap is rebuilt on each call, so changes made through GetPixelAddress show in the next
// draw.
BOOL CImage::with_pixels(HDC hdc, const std::function<BOOL(CDC&, CDC&)>& draw) const {
    CDC* dc = CDC::FromHandle(hdc);
    if (!dc || IsNull()) return FALSE;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = m_width;
    bmi.bmiHeader.biHeight = -m_height;  // rows from the top, as the image keeps them
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    CBitmap bitmap;
    if (!bitmap.Attach(CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0)) || !bits) return FALSE;
    auto* out = static_cast<uint8_t*>(bits);
    for (int row = 0; row < m_height; ++row) {
        const uint8_t* in = m_bits.data() + static_cast<size_t>(row) * static_cast<size_t>(m_pitch);
        // A 32-bit row is already a multiple of four bytes, so the target needs no padding, unlike
        // m_pitch.
        uint8_t* dst = out + static_cast<size_t>(row) * static_cast<size_t>(m_width) * 4;
        if (m_bpp == 32) {
            std::memcpy(dst, in, static_cast<size_t>(m_width) * 4);
            continue;
        }
        // Three-byte pixels are widened to four and given full alpha.
        for (int col = 0; col < m_width; ++col, in += 3, dst += 4) dst[0] = in[0], dst[1] = in[1], dst[2] = in[2], dst[3] = 0xFF;
    }
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(&bitmap);
    const BOOL done = draw(*dc, mem);
    // The bitmap has to be out of the DC before it is destroyed at the end of the scope.
    mem.SelectObject(old);
    return done;
}
