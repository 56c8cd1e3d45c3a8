// Device contexts: `CDC` draws on a window's backing image or on the bitmap selected into a
// memory DC; `CPaintDC`, `CClientDC` and `CWindowDC` are the window DCs.
#pragma once

#include "platform/winui/gdi.h"
#include "platform/winui/winuser.h"

// Declares the drawing interface that the program uses, in the shape of MFC's device context
// classes. A `CDC` holds little more than a handle; the attributes, clip and painter live in the
// state behind it, so objects that share a handle also share its settings. The usual course is to
// obtain a DC, select objects while keeping the previous ones, draw, and select the previous ones
// back. The derived classes tie a DC to a window for their own lifetime, and the inline overloads
// unpack points, rectangles and strings for the main forms.
class CWnd;

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)

public:
    CDC() = default;
    ~CDC() override;
    // Copying is forbidden because two objects with `m_own` set would both answer for deleting one
    // handle.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Null while no DC is held. It is also set to null when the DC is deleted through its raw
    // handle, so an owner does not keep a dead one.
    HDC m_hDC = nullptr;

    // Lets a `CDC` be passed where a raw handle is expected, without giving up ownership.
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    // The CDC that owns the handle, or one kept with the handle while it lives.
    static CDC* FromHandle(HDC hdc);
    // Fails if this object already holds a handle or if `hdc` is not a live DC. The attached DC is
    // not deleted with this object.
    BOOL Attach(HDC hdc);
    // Returns the handle and leaves this object empty; a DC created here is then the caller's to
    // delete.
    HDC Detach();
    // Fails if a handle is already held. The new memory DC starts with a 1x1 bitmap, so a bitmap
    // of the wanted size must be selected before drawing.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    CWnd* GetWindow() const;
    // Reports fixed values, such as 96 dots per inch and 32 bits per pixel, and 0 for an index it
    // does not know.
    int GetDeviceCaps(int index) const;
    // The 8x8 checkerboard brush of trackers and drag frames (inverted with PATINVERT).
    static CBrush* GetHalftoneBrush();

    // ---- objects and attributes ----
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectObject(CGdiObject* object);
    // Unlike the other overloads, this returns an integer and not the previous object: selecting a
    // region sets the clip.
    int SelectObject(CRgn* rgn);
    // The object overloads above lead here; the kind of object is found from the handle at run
    // time.
    HGDIOBJ SelectObject(HGDIOBJ object);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    // Null unless a bitmap is selected, which only a memory DC allows.
    CBitmap* GetCurrentBitmap() const;
    // The setters in this group return the previous value, which can be passed back to restore it.
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    int SetROP2(int mode);
    int GetROP2() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;
    int SetPolyFillMode(int mode);
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const;
    // Has no effect and returns `MM_TEXT`.
    int SetMapMode(int mode);
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }

    // ---- coordinates: logical = device - viewport origin + window origin ----
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint GetViewportOrg() const;
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const;
    CPoint OffsetWindowOrg(int dx, int dy);
    // Converts the points in place; the default count handles a single point.
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPRECT rect) const;
    void DPtoLP(LPPOINT points, int count = 1) const;
    void DPtoLP(LPRECT rect) const;

    // Returns the level to pass to `RestoreDC`, 1 for the first save, or 0 without a DC.
    int SaveDC();
    // Takes such a level, or a negative number counted from the newest state, -1 being the last
    // saved. The restored state and those saved after it are used up, so a level cannot be
    // restored twice.
    BOOL RestoreDC(int saved);

    // ---- clipping (regions in device units, rectangles in logical units) ----
    int SelectClipRgn(CRgn* rgn);
    int SelectClipRgn(CRgn* rgn, int mode);
    int IntersectClipRect(int left, int top, int right, int bottom);
    // The rectangle overloads here and below read the pointer at once, so it must not be null.
    int IntersectClipRect(LPCRECT rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(LPCRECT rect) { return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    int OffsetClipRgn(int dx, int dy);
    int GetClipBox(LPRECT rect) const;
    BOOL PtVisible(int x, int y) const;
    BOOL RectVisible(LPCRECT rect) const;

    // ---- paths ----
    BOOL BeginPath();
    BOOL EndPath();
    BOOL AbortPath();
    BOOL CloseFigure();
    BOOL StrokePath();
    BOOL FillPath();
    BOOL StrokeAndFillPath();
    BOOL SelectClipPath(int mode);

    // ---- lines and shapes (the pen's end point is excluded, as are a shape's right and bottom) ----
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const;
    BOOL Polyline(const POINT* points, int count);
    BOOL Polygon(const POINT* points, int count);
    // `points` holds the polygons one after another and `counts` their sizes: counts of 3 and 4
    // need seven points.
    BOOL PolyPolygon(const POINT* points, const INT* counts, int polygon_count);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int left, int top, int right, int bottom, int width, int height);
    BOOL RoundRect(LPCRECT r, POINT p) { return RoundRect(r->left, r->top, r->right, r->bottom, p.x, p.y); }
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    BOOL Arc(int left, int top, int right, int bottom, int x_start, int y_start, int x_end, int y_end);
    BOOL Arc(LPCRECT r, POINT start, POINT end) {
        return Arc(r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y);
    }
    BOOL Pie(int left, int top, int right, int bottom, int x_start, int y_start, int x_end, int y_end);
    BOOL Pie(LPCRECT r, POINT start, POINT end) {
        return Pie(r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y);
    }
    void FillRect(LPCRECT rect, CBrush* brush);
    void FrameRect(LPCRECT rect, CBrush* brush);
    void InvertRect(LPCRECT rect);
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void Draw3dRect(LPCRECT rect, COLORREF top_left, COLORREF bottom_right);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF top_left, COLORREF bottom_right);
    void DrawFocusRect(LPCRECT rect);
    BOOL FillRgn(CRgn* rgn, CBrush* brush);
    BOOL FrameRgn(CRgn* rgn, CBrush* brush, int width, int height);
    BOOL InvertRgn(CRgn* rgn);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(POINT p, COLORREF color) { return SetPixel(p.x, p.y, color); }
    BOOL SetPixelV(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }

    // ---- blits ----
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int x_src, int y_src, DWORD rop);
    // Source and destination sizes are given separately; when they differ, the picture is scaled.
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int x_src, int y_src, int src_width,
                    int src_height, DWORD rop);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    BOOL AlphaBlend(int x, int y, int width, int height, CDC* src, int x_src, int y_src, int src_width,
                    int src_height, BLENDFUNCTION blend);
    BOOL TransparentBlt(int x, int y, int width, int height, CDC* src, int x_src, int y_src, int src_width,
                        int src_height, UINT transparent);
    BOOL GradientFill(TRIVERTEX* vertices, ULONG vertex_count, void* mesh, ULONG mesh_count, ULONG mode);

    // ---- text ----
    BOOL TextOut(int x, int y, LPCTSTR text, int count);
    // The length comes from the string itself, so the caller does not count characters.
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, LPINT dx);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, LPINT dx) {
        return ExtTextOut(x, y, options, rect, text, static_cast<UINT>(text.GetLength()), dx);
    }
    // Returns the height of the text; DT_CALCRECT only measures, extending the rectangle.
    int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format) {
        return DrawText(text, text.GetLength(), rect, format);
    }
    CSize GetTextExtent(LPCTSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    // Measures exactly as `GetTextExtent` does.
    CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(LPTEXTMETRIC tm) const;

protected:
    friend struct CDCAccess;
    // Builds a DC of a window: `client` selects the client area, `paint` the update region.
    BOOL AttachWindowDC(CWnd* wnd, bool client);
    // Set when `CreateCompatibleDC` makes the DC and cleared by `Detach` and `DeleteDC`; an
    // attached handle leaves it false.
    bool m_own = false;  // this object deletes the handle on destruction
};

class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)

public:
    // Explicit, as in the two classes below, so that a window pointer is not silently turned into
    // a temporary DC.
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    // Public, so that a paint handler can read the paint details from the DC.
    PAINTSTRUCT m_ps{};

protected:
    // Has no default value, so the constructor must set it on every path before the destructor can
    // use it.
    HWND m_hWnd;
};

class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)

public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};

class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)

public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};

// Free forms of the calls that the program makes on raw handles.
BOOL GetTextExtentPoint32(HDC hdc, LPCTSTR text, int count, SIZE* size);
// Takes raw handles for both sides, while the member of the same name takes its source as a `CDC`.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int x_src, int y_src, DWORD rop);
