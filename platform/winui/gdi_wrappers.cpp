// CGdiObject and its kinds: the owning wrappers of GDI handles.
#include "platform/winui/dc.h"
#include "platform/winui/gdi_impl.h"

#include <cwchar>

using namespace qen::winui;

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::~CGdiObject() {
    // Only the wrapper recorded as the owner deletes the handle; wrappers of stock objects and
    // temporary ones leave it alone. The lookup comes first because the object may already be
    // gone, as when a temporary wrapper is destroyed along with its object.
    if (GdiData* d = gdi_of(m_hObject); d && d->attached == this) DeleteObject();
}

// Makes this wrapper the owner of a live handle. It refuses when the wrapper already holds one, so
// nothing held is lost by overwriting.
BOOL CGdiObject::Attach(HGDIOBJ object) {
    GdiData* d = gdi_of(object);
    if (!d || m_hObject) return FALSE;
    m_hObject = object;
    // A stock object is shared by everyone who asks for it, so the wrapper holds its handle
    // without owning it.
    if (!d->stock) d->attached = this;
    return TRUE;
}

// Gives the handle back to the caller, who then has to delete it. The owner link is cleared only
// if it points here, so detaching a mere holder does not take the handle from its real owner.
HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    if (GdiData* d = gdi_of(h); d && d->attached == this) d->attached = nullptr;
    m_hObject = nullptr;
    return h;
}

// Detaches first, so the wrapper ends up empty whatever the global function answers. For a stock
// object that answer is FALSE and the object lives on.
BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    HGDIOBJ h = Detach();
    return ::DeleteObject(h);
}

int CGdiObject::GetObject(int size, LPVOID out) const { return ::GetObject(m_hObject, size, out); }

BOOL CGdiObject::CreateStockObject(int index) {
    HGDIOBJ h = GetStockObject(index);
    if (!h) return FALSE;
    // The handle is set without Attach(), so no owner is recorded and the destructor leaves the
    // stock object alone.
    m_hObject = h;
    return TRUE;
}

// Returns the owning wrapper if there is one, or else a temporary wrapper that is made once and
// kept inside the object. Repeated calls give the same temporary, which dies with the object, so
// callers must not delete it or keep it longer.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) {
    GdiData* d = gdi_of(object);
    if (!d) return nullptr;
    if (d->attached) return d->attached;
    if (!d->temporary) {
        CGdiObject* w = nullptr;
        // The class follows the kind, so a caller that knows it passed a pen handle may cast the
        // result to CPen.
        switch (d->kind) {
            case GdiKind::Pen: w = new CPen; break;
            case GdiKind::Brush: w = new CBrush; break;
            case GdiKind::Font: w = new CFont; break;
            case GdiKind::Bitmap: w = new CBitmap; break;
            case GdiKind::Region: w = new CRgn; break;
        }
        w->m_hObject = object;  // not attached: the wrapper never deletes the handle
        d->temporary.reset(w);
    }
    return d->temporary.get();
}

namespace {
// Hands a freshly created handle to its wrapper. If the wrapper is already in use, the new handle
// is deleted, since nobody else would free it, and the old one stays. A wrapper therefore has to
// be emptied with DeleteObject() before it can be created again.
BOOL adopt(CGdiObject* self, HGDIOBJ h) {
    if (!h) return FALSE;
    if (self->m_hObject) {
        ::DeleteObject(h);
        return FALSE;
    }
    return self->Attach(h);
}
}  // namespace

BOOL CPen::CreatePen(int style, int width, COLORREF color) { return adopt(this, ::CreatePen(style, width, color)); }
BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int count, const DWORD* styles) {
    return adopt(this, ::ExtCreatePen(static_cast<DWORD>(style), static_cast<DWORD>(width), brush,
                                      static_cast<DWORD>(count), styles));
}
BOOL CPen::CreatePenIndirect(const LOGPEN* lp) { return adopt(this, ::CreatePenIndirect(lp)); }
BOOL CBrush::CreateSolidBrush(COLORREF color) { return adopt(this, ::CreateSolidBrush(color)); }
BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color) { return adopt(this, ::CreateHatchBrush(hatch, color)); }
BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    return bitmap ? adopt(this, ::CreatePatternBrush(static_cast<HBITMAP>(*bitmap))) : FALSE;
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb) { return adopt(this, ::CreateBrushIndirect(lb)); }
// The system colour is read once, here; the brush keeps it even if the system colour changes
// later.
BOOL CBrush::CreateSysColorBrush(int index) { return adopt(this, ::CreateSolidBrush(GetSysColor(index))); }
BOOL CFont::CreateFontIndirect(const LOGFONT* lf) { return adopt(this, ::CreateFontIndirect(lf)); }
BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strike_out, BYTE charset, BYTE out_precision, BYTE clip_precision, BYTE quality,
                       BYTE pitch_and_family, LPCTSTR face) {
    return adopt(this, ::CreateFont(height, width, escapement, orientation, weight, italic, underline, strike_out,
                                    charset, out_precision, clip_precision, quality, pitch_and_family, face));
}
BOOL CFont::CreatePointFont(int tenths, LPCTSTR face, CDC*) {
    LOGFONT lf{};
    // Converts tenths of a point to pixels at 96 per inch: an inch has 720 tenths, and adding 360
    // rounds to the nearest pixel. For 100 this is (9600 + 360) / 720 = 13. The minus sign makes
    // it an em size, and the DC passed in has no influence.
    lf.lfHeight = -((tenths * 96 + 360) / 720);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (face) std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}
BOOL CBitmap::CreateBitmap(int w, int h, UINT planes, UINT bpp, const void* bits) {
    return adopt(this, ::CreateBitmap(w, h, planes, bpp, bits));
}
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int w, int h) {
    return adopt(this, ::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, w, h));
}
// Gives the real size of the image in pixels, or a default CSize when no live bitmap is held.
CSize CBitmap::GetBitmapDimension() const {
    BitmapData* b = bitmap_of(m_hObject);
    return b ? CSize(b->image.width(), b->image.height()) : CSize();
}
BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) { return adopt(this, ::CreateRectRgn(l, t, r, b)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT r) { return adopt(this, ::CreateRectRgnIndirect(r)); }
BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b) { return adopt(this, ::CreateEllipticRgn(l, t, r, b)); }
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT r) { return adopt(this, ::CreateEllipticRgnIndirect(r)); }
BOOL CRgn::CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
    return adopt(this, ::CreateRoundRectRgn(l, t, r, b, w, h));
}
BOOL CRgn::CreatePolygonRgn(const POINT* pts, int count, int mode) { return adopt(this, ::CreatePolygonRgn(pts, count, mode)); }
// This wrapper must already hold a region to receive the result. A null source is passed on as a
// null handle, which ends in ERROR unless the mode does not need it.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr, b ? static_cast<HRGN>(*b) : nullptr, mode);
}
int CRgn::CopyRgn(const CRgn* src) { return ::CombineRgn(*this, src ? static_cast<HRGN>(*src) : nullptr, nullptr, RGN_COPY); }
// A wrapper without a live region equals nothing, not even another such wrapper, while two empty
// regions are equal.
BOOL CRgn::EqualRgn(const CRgn* other) const {
    RegionData* a = region_of(m_hObject);
    RegionData* b = other ? region_of(other->m_hObject) : nullptr;
    return a && b && a->region == b->region ? TRUE : FALSE;
}
int CRgn::OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
BOOL CRgn::RectInRegion(LPCRECT r) const {
    RegionData* d = region_of(m_hObject);
    // Going through region_from_rect() makes the right and bottom edges exclusive, so a rectangle
    // that only touches the region does not count, and an empty one meets nothing.
    return d && r && d->region.intersects(region_from_rect(r->left, r->top, r->right, r->bottom).boundingRect()) ? TRUE : FALSE;
}
int CRgn::GetRgnBox(LPRECT rect) const { return ::GetRgnBox(*this, rect); }
void CRgn::SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
