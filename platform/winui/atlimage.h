// The framework's image class: a picture loaded from a file (PNG, BMP...) with its alpha kept
// as the file gives it (not premultiplied), whose pixels the program may change in place, and
// which draws a source rectangle into a device context with per-pixel alpha, with a transparent
// colour, or as a plain copy.
#pragma once

#include "platform/winui/wingdi.h"

#include <cstdint>
#include <functional>
#include <vector>

class CDC;

// Results of the calls that report through them.
using HRESULT = LONG;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

class CImage {
public:
    CImage() = default;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // A file with transparency gives a 32-bit image (blue, green, red, alpha bytes), any other a
    // 24-bit one (blue, green, red). A failed load leaves the image empty.
    HRESULT Load(LPCTSTR path);
    void Destroy();
    bool IsNull() const { return m_width == 0; }

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBPP() const { return m_bpp; }
    // Bytes from one row to the next; rows run from the top, each padded to 4 bytes.
    int GetPitch() const { return m_pitch; }
    // The top row's first pixel.
    void* GetBits() { return IsNull() ? nullptr : m_bits.data(); }
    const void* GetBits() const { return IsNull() ? nullptr : m_bits.data(); }
    void* GetPixelAddress(int x, int y);
    COLORREF GetPixel(int x, int y) const;
    // Whether the pixels carry alpha: such an image is drawn with per-pixel alpha.
    bool HasAlphaChannel() const { return m_alpha; }

    // The colour that Draw leaves out for an image without alpha (CLR_INVALID: none); answers
    // the previous one.
    COLORREF SetTransparentColor(COLORREF color);
    COLORREF GetTransparentColor() const { return m_transparent; }

    // Draws the source rectangle (xs, ys, ws, hs) of the image into (x, y, w, h) of the DC,
    // stretching as needed: with per-pixel alpha when the image has alpha (the pixels must then
    // be premultiplied, as the blending expects), else without the transparent colour when one
    // is set, else as a plain copy.
    BOOL Draw(HDC dc, int x, int y, int w, int h, int xs, int ys, int ws, int hs) const;
    BOOL Draw(HDC dc, const RECT& dest, const RECT& src) const;
    BOOL Draw(HDC dc, const RECT& dest) const;
    BOOL Draw(HDC dc, int x, int y) const;
    // The three ways of drawing, each on its own.
    BOOL AlphaBlend(HDC dc, int x, int y, int w, int h, int xs, int ys, int ws, int hs, BYTE alpha = 0xFF,
                    BYTE op = AC_SRC_OVER) const;
    BOOL TransparentBlt(HDC dc, int x, int y, int w, int h, int xs, int ys, int ws, int hs, UINT transparent) const;
    BOOL StretchBlt(HDC dc, int x, int y, int w, int h, int xs, int ys, int ws, int hs, DWORD rop = SRCCOPY) const;
    BOOL BitBlt(HDC dc, int x, int y, int w, int h, int xs, int ys, DWORD rop = SRCCOPY) const;

private:
    // Runs `draw` with the DC and a memory DC holding the pixels as a 32-bit DIB section.
    BOOL with_pixels(HDC dc, const std::function<BOOL(CDC& dc, CDC& pixels)>& draw) const;

    std::vector<uint8_t> m_bits;
    int m_width = 0, m_height = 0, m_bpp = 0, m_pitch = 0;
    bool m_alpha = false;
    COLORREF m_transparent = CLR_INVALID;
};
