/*
 * Helpers for window classes, a shared font and images, with no state but that font. An image
 * should be premultiplied once, after loading and before drawing, as a second pass would darken
 * its translucent pixels again.
 */
#include "controls/widgets/ui_common.h"

#include "platform/winui/atlimage.h"

#include <cstring>
#include <cwchar>

void RegisterControlClass(LPCTSTR name, UINT style, HBRUSH background) {
    WNDCLASS wc{};
    // The first registration of a name wins, and a later call's style and background are ignored.
    if (GetClassInfo(AfxGetInstanceHandle(), name, &wc)) return;
    wc.style = style;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
}

CFont* GetUiDefaultFont() {
    // Never deleted: windows may still hold its handle while the process ends.
    static CFont* const font = [] {
        LOGFONT lf{};
        lf.lfHeight = 12;
        lf.lfWidth = 6;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = GB2312_CHARSET;
        // The zeroed structure and the limit of one less than the array keep the name terminated.
        std::wcsncpy(lf.lfFaceName, L"宋体", LF_FACESIZE - 1);
        auto* f = new CFont;
        f->CreateFontIndirect(&lf);
        return f;
    }();
    return font;
}

void PremultiplyImageAlpha(CImage& image) {
    if (image.IsNull() || image.GetBPP() != 32) return;
    for (int y = 0; y < image.GetHeight(); ++y) {
        auto* p = static_cast<uint8_t*>(image.GetPixelAddress(0, y));
        for (int x = 0; x < image.GetWidth(); ++x, p += 4) {
            const unsigned alpha = p[3];
            // Adding 127 rounds to the nearest value: 201 at alpha 128 gives 25855 / 255 = 101,
            // where plain division would give 100.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * alpha + 127) / 255);
        }
    }
}

void DrawImageCentered(CDC* dc, const CImage& image, const CRect& rect, int frame_left, int frame_width) {
    if (!dc || image.IsNull() || frame_width <= 0) return;
    const int h = image.GetHeight();
    // A frame of 16 in a rectangle 100 wide starts 42 pixels in; one wider than the rectangle
    // overhangs on both sides.
    const int x = rect.left + (rect.Width() - frame_width) / 2;
    const int y = rect.top + (rect.Height() - h) / 2;
    image.Draw(dc->m_hDC, x, y, frame_width, h, frame_left, 0, frame_width, h);
}
