// The image kit: a picture loaded from a file whose format is found from its content, measured
// and drawn into a device context at its own size or scaled to a rectangle, with its alpha.
#pragma once

#include "platform/win/win.h"

#include <memory>

enum ENUM_CXIMAGE_FORMATS : DWORD {
    CXIMAGE_FORMAT_UNKNOWN = 0,
    CXIMAGE_FORMAT_BMP = 1,
    CXIMAGE_FORMAT_GIF = 2,
    CXIMAGE_FORMAT_JPG = 3,
    CXIMAGE_FORMAT_PNG = 4,
    CXIMAGE_FORMAT_ICO = 5,
};

class CxImage {
public:
    // An empty image; `type` is the format it is meant to hold (0: not known yet).
    explicit CxImage(DWORD type = CXIMAGE_FORMAT_UNKNOWN);
    ~CxImage();
    CxImage(const CxImage& other);
    CxImage& operator=(const CxImage& other);

    // An image of the given size, all pixels transparent black.
    bool Create(DWORD width, DWORD height, DWORD bits_per_pixel = 32, DWORD type = CXIMAGE_FORMAT_UNKNOWN);
    // Loads a file; with type 0 the format is found from the file's first bytes, otherwise the
    // file must be of that format. A failed load leaves the image empty.
    bool Load(const wchar_t* path, DWORD type = CXIMAGE_FORMAT_UNKNOWN);
    bool Destroy();
    bool IsValid() const;
    DWORD GetWidth() const;
    DWORD GetHeight() const;
    DWORD GetType() const { return m_type; }
    // Whether the image carries its own transparency.
    bool AlphaIsValid() const;

    // Draws at (x, y), scaled to cx by cy when those are not negative, blending by the image's
    // alpha; a clip rectangle limits the drawing. Answers 1 when something could be drawn.
    long Draw(HDC hdc, long x = 0, long y = 0, long cx = -1, long cy = -1, RECT* clip = nullptr,
              bool smooth = false) const;
    long Draw(HDC hdc, const RECT& rect, RECT* clip = nullptr, bool smooth = false) const;

private:
    struct Pixels;
    std::unique_ptr<Pixels> m_pixels;
    DWORD m_type;
};
