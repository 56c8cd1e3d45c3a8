// GDI object wrappers: pens, brushes, fonts, bitmaps and regions. Each owns its handle and
// deletes it on destruction; `FromHandle` gives a wrapper for a handle the caller does not own.
#pragma once

#include "platform/winui/object.h"
#include "platform/winui/wingdi.h"

// Each wrapper here adds typed creators and readers around a single handle, held in the shared
// base. A creator or Attach supplies the handle, the conversion operators lend it to drawing
// calls, and the GetLog readers pass through GetObject with the size of their struct. Behind the
// handle stands a record (gdi_impl.h) that counts the DCs holding the object, so one deleted while
// selected lives until the last DC lets go.
class CDC;

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)

public:
    CGdiObject() = default;
    ~CGdiObject() override;
    // With copying allowed, two wrappers would hold one handle and both destructors would delete
    // it. The derived classes inherit the ban.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Null means no object. Writing here directly leaves the record's `attached` pointer to its
    // owning wrapper unchanged.
    HGDIOBJ m_hObject = nullptr;

    // The handle is lent, not given away: the wrapper keeps ownership, so the result must not be
    // used after a temporary wrapper has gone.
    operator HGDIOBJ() const { return m_hObject; }
    // Reads a member, so the wrapper pointer itself must not be null; only the handle may be.
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, LPVOID out) const;
    BOOL CreateStockObject(int index);
    // Resets nothing and only reports whether a handle is held.
    BOOL UnrealizeObject() { return m_hObject != nullptr; }
    // The wrapper attached to the handle, or one kept with the handle until it is deleted.
    static CGdiObject* FromHandle(HGDIOBJ object);
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)

public:
    CPen() = default;
    // The creator's BOOL is dropped here, so callers who need to know of a failure should
    // default-construct and call CreatePen themselves.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    CPen(int style, int width, const LOGBRUSH* brush, int style_count = 0, const DWORD* styles = nullptr) {
        CreatePen(style, width, brush, style_count, styles);
    }
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int style_count = 0, const DWORD* styles = nullptr);
    BOOL CreatePenIndirect(const LOGPEN* lp);
    int GetLogPen(LOGPEN* lp) const { return GetObject(sizeof(LOGPEN), lp); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    // The cast is unchecked, so the handle must really be a pen. A wrapper made for the handle
    // belongs to the handle's record: don't delete it or keep it longer than the object.
    static CPen* FromHandle(HPEN pen) { return static_cast<CPen*>(CGdiObject::FromHandle(pen)); }
};

class CBitmap;

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)

public:
    CBrush() = default;
    // Explicit, so a plain colour is not silently turned into a temporary brush.
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    explicit CBrush(CBitmap* bitmap) { CreatePatternBrush(bitmap); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int hatch, COLORREF color);
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* lb);
    BOOL CreateSysColorBrush(int index);
    int GetLogBrush(LOGBRUSH* lb) const { return GetObject(sizeof(LOGBRUSH), lb); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH brush) { return static_cast<CBrush*>(CGdiObject::FromHandle(brush)); }
};

// Has no creating constructor: a new font holds no handle until one of the creators succeeds.
class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)

public:
    BOOL CreateFontIndirect(const LOGFONT* lf);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strike_out, BYTE charset, BYTE out_precision, BYTE clip_precision, BYTE quality,
                    BYTE pitch_and_family, LPCTSTR face);
    // Size in tenths of a point at 96 pixels per inch.
    BOOL CreatePointFont(int point_size_tenths, LPCTSTR face, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* lf) const { return GetObject(sizeof(LOGFONT), lf); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT font) { return static_cast<CFont*>(CGdiObject::FromHandle(font)); }
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)

public:
    // 1 bit per pixel gives a monochrome mask; anything else a 32-bit colour bitmap.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    int GetBitmap(BITMAP* bm) const { return GetObject(sizeof(BITMAP), bm); }
    CSize GetBitmapDimension() const;
    // A bitmap of the program's resources (see resource.h).
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmap(LPCTSTR name);
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP bitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(bitmap)); }
};

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)

public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(LPCRECT rect);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    BOOL CreateEllipticRgnIndirect(LPCRECT rect);
    BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int width_ellipse, int height_ellipse);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fill_mode);
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int CopyRgn(const CRgn* src);
    BOOL EqualRgn(const CRgn* other) const;
    int OffsetRgn(int dx, int dy);
    int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    BOOL RectInRegion(LPCRECT rect) const;
    int GetRgnBox(LPRECT rect) const;
    void SetRectRgn(int left, int top, int right, int bottom);
    // Passes edges, not a width and height: {10, 10, 30, 20} describes an area 20 wide and 10
    // high. The pointer is read without a null check.
    void SetRectRgn(LPCRECT rect) { SetRectRgn(rect->left, rect->top, rect->right, rect->bottom); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    static CRgn* FromHandle(HRGN rgn) { return static_cast<CRgn*>(CGdiObject::FromHandle(rgn)); }
};
