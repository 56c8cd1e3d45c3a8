// Device contexts: handles, attributes, object selection, coordinates, clipping and saved states.
#include "platform/winui/dc_impl.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace qen::winui {
namespace {
// Keeps the state behind device context handles and implements `CDC` on top of it. An `HDC` is the
// address of a `DcState`, and `dc_of` accepts it only while it is in the set of live DCs. Drawing
// goes through `painter`, which opens a `QPainter` on the target image when first needed and
// brings its clip and translation up to date. Changes of bitmap, origin or clip mark that cached
// state stale. Objects held by the current attributes or by a saved copy stay marked as selected,
// so each `gdi_select` needs its `gdi_deselect`.
std::unordered_set<DcState*>& live_dcs() {
    static std::unordered_set<DcState*> s;
    return s;
}
// The DC found last: a chart's paint makes thousands of calls on one DC in a row, each of which
// would otherwise look its handle up in the set. Always a live DC or null.
std::atomic<DcState*> last_found{nullptr};
// The DC whose painter is open on an image: one painter per image at a time.
std::unordered_map<const QImage*, DcState*>& painting() {
    static std::unordered_map<const QImage*, DcState*> m;
    return m;
}

// The 1x1 monochrome bitmap of a memory DC into which nothing has been selected yet. One bitmap
// serves all of them, so it is marked as stock.
BitmapData* default_bitmap() {
    static HBITMAP b = CreateBitmap(1, 1, 1, 1, nullptr);
    static_cast<GdiData*>(static_cast<HGDIOBJ>(b))->stock = true;
    return bitmap_of(b);
}
}  // namespace

// A new DC starts with stock objects, selected through `gdi_select` so that the destructor can
// deselect them like any others. Only a memory DC gets a bitmap here.
DcState::DcState(Kind k) : kind(k) {
    live_dcs().insert(this);
    a.pen = pen_of(GetStockObject(BLACK_PEN));
    a.brush = brush_of(GetStockObject(WHITE_BRUSH));
    a.font = font_of(GetStockObject(SYSTEM_FONT));
    gdi_select(a.pen);
    gdi_select(a.brush);
    gdi_select(a.font);
    if (k == Kind::Memory) {
        a.bitmap = default_bitmap();
        gdi_select(a.bitmap);
    }
    if (k == Kind::Screen) {
        // Gives a screen DC a real image to draw on, a single white pixel.
        screen_image = QImage(1, 1, QImage::Format_RGB32);
        screen_image.fill(0xFFFFFFFF);
    }
}

DcState::~DcState() {
    // The painter has to close before the bitmap it draws on is deselected.
    end_painting();
    for (DcAttributes& s : saved) {
        // A saved state holds its own selections, so states never restored are released here.
        gdi_deselect(s.pen), gdi_deselect(s.brush), gdi_deselect(s.font), gdi_deselect(s.bitmap);
    }
    gdi_deselect(a.pen), gdi_deselect(a.brush), gdi_deselect(a.font), gdi_deselect(a.bitmap);
    live_dcs().erase(this);
    DcState* self = this;
    // Clears the shortcut only if it names this DC. Left in place, it would let `dc_of` accept the
    // address after the memory is freed.
    last_found.compare_exchange_strong(self, nullptr);
    if (wrapper) {
        // With the handle cleared first, the wrapper's destructor finds no DC and does not reach
        // back into this half-destroyed one.
        wrapper->m_hDC = nullptr;
        wrapper.reset();
    }
    if (owner) owner->m_hDC = nullptr;
}

// Picks the image that drawing lands on. For a window DC it is looked up from the window handle on
// each call; if the window is gone, drawing falls on `screen_image` and is lost instead of
// failing.
QImage* DcState::target() {
    switch (kind) {
        case Kind::Memory: return a.bitmap ? &a.bitmap->image : &screen_image;
        case Kind::Screen: return &screen_image;
        default: {
            WndImpl* impl = impl_of(hwnd);
            return impl ? &impl->backing : &screen_image;
        }
    }
}

// Returns the clip in image pixels, kept until it is invalidated. The selected clip is in device
// units, so `device_origin` is added: a clip starting at (10, 10) with a device origin of (5, 5)
// starts at (15, 15) in the image. A window DC is also limited by `system_clip`, and no clip
// reaches past the image.
const QRegion& DcState::clip_in_image() {
    if (!clip_cache_valid) {
        QImage* img = target();
        QRegion r(QRect(QPoint(0, 0), img->size()));
        if (kind == Kind::Memory || kind == Kind::Screen) {
            if (a.has_clip) r &= a.clip.translated(device_origin);
        } else {
            QRegion vis = system_clip;
            if (a.has_clip) vis &= a.clip;
            r &= vis.translated(device_origin);
        }
        clip_cache_ = r;
        clip_cache_valid = true;
    }
    return clip_cache_;
}

QPainter& DcState::painter() {
    QImage* img = target();
    // The target can change between calls, for instance when another bitmap is selected, so an
    // open painter is reused only for the same image.
    if (!painter_.isActive() || painter_image_ != img) {
        end_painting();
        auto& owners = painting();
        // Qt allows one active painter per image. If another DC has one open here, it is closed,
        // and that DC opens it again at its next drawing call.
        if (auto it = owners.find(img); it != owners.end() && it->second != this) it->second->end_painting();
        painter_.begin(img);
        painter_image_ = img;
        owners[img] = this;
        painter_dirty = true;
    }
    if (painter_dirty) {
        // Qt reads a clip region through the current transform. The clip is in image pixels, so it
        // must be set with no transform, before the translation for logical coordinates.
        painter_.resetTransform();
        const QRegion clip = clip_in_image();
        // A clip that covers the whole image has no effect, so clipping is switched off to spare
        // its cost.
        if (clip.rectCount() == 1 && clip.boundingRect() == QRect(QPoint(0, 0), img->size()))
            painter_.setClipping(false);
        else
            painter_.setClipRegion(clip);
        painter_.setTransform(QTransform::fromTranslate(logical_to_image().x(), logical_to_image().y()));
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_dirty = false;
    }
    return painter_;
}

void DcState::end_painting() {
    if (!painter_.isActive()) return;
    painter_.end();
    auto& owners = painting();
    // The entry may name another DC by now, and only this DC's own entry may be removed.
    if (auto it = owners.find(painter_image_); it != owners.end() && it->second == this) owners.erase(it);
    painter_image_ = nullptr;
}

void release_image(const QImage* image) {
    auto& owners = painting();
    // `end_painting` erases the entry that `it` points to, so the iterator must not be used after
    // this call.
    if (auto it = owners.find(image); it != owners.end()) it->second->end_painting();
}

// Returns the image for direct pixel access. `bits` detaches it, giving it pixels of its own if it
// shared them with a copy.
QImage* writable_target(DcState* d) {
    QImage* img = d->target();
    // A painter open on a shared image would keep drawing into the old copy.
    if (!img->isDetached()) release_image(img);
    img->bits();
    return img;
}

// Each of the four table bits adds one combination of pen and destination. `R2_XORPEN` is 7, so
// the table is 6 (binary 0110): bits 1 and 2 give `~pen & dst` and `pen & ~dst`, together an
// exclusive or. `R2_COPYPEN` is 13, the table 12, and the result is the pen itself.
uint32_t apply_rop2(int rop2, uint32_t pen, uint32_t dst) {
    // rop2 - 1 is the truth table: bit (pen bit * 2 + destination bit).
    const int table = (rop2 - 1) & 0x0F;
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i)
        if (table & (1 << i)) r |= ((i & 2) ? pen : ~pen) & ((i & 1) ? dst : ~dst);
    // The inversions also touch the top byte, so alpha is set to opaque whatever the operation.
    return r | 0xFF000000u;
}

// The pointer is compared but not dereferenced until it is known to be live, so a stale or foreign
// handle gives null. The methods below rely on this to do nothing without a DC.
DcState* dc_of(HDC hdc) {
    auto* d = reinterpret_cast<DcState*>(hdc);
    if (!d) return nullptr;
    if (d == last_found.load(std::memory_order_relaxed)) return d;
    if (!live_dcs().count(d)) return nullptr;
    last_found.store(d, std::memory_order_relaxed);
    return d;
}

HDC handle_of(DcState* dc) { return reinterpret_cast<HDC>(dc); }

}  // namespace qen::winui

using namespace qen::winui;

IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {
DcState* state(const CDC* dc) { return dc_of(dc->m_hDC); }

template <class Data>
Data* swap_selected(Data*& slot, Data* next) {
    Data* prev = slot;
    // The new object is selected before the old one is released. When both are the same object, it
    // therefore does not become unselected in between.
    gdi_select(next);
    slot = next;
    gdi_deselect(prev);
    return prev;
}
}  // namespace

CDC::~CDC() {
    if (m_own) DeleteDC();
    // After `DeleteDC` the handle is null and this does nothing. It matters for an attached DC,
    // which outlives this object and must not keep pointing to it.
    if (DcState* d = state(this); d && d->owner == this) d->owner = nullptr;
}

CDC* CDC::FromHandle(HDC hdc) {
    DcState* d = dc_of(hdc);
    if (!d) return nullptr;
    if (d->owner) return d->owner;
    if (!d->wrapper) {
        // The wrapper belongs to the DC, so repeated calls return the same object, and it dies
        // with the handle. Callers must not delete it or keep it longer.
        d->wrapper = std::make_unique<CDC>();
        d->wrapper->m_hDC = hdc;
    }
    return d->wrapper.get();
}

BOOL CDC::Attach(HDC hdc) {
    DcState* d = dc_of(hdc);
    if (!d || m_hDC) return FALSE;
    m_hDC = hdc;
    // A DC that already has an owner keeps it; this object then just shares the handle. `m_own`
    // stays false, so destroying this object does not delete the DC.
    if (!d->owner) d->owner = this;
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    if (DcState* d = state(this); d && d->owner == this) d->owner = nullptr;
    m_hDC = nullptr;
    // The caller now has to delete the handle.
    m_own = false;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC*) {
    if (m_hDC) return FALSE;
    auto* d = new DcState(DcState::Kind::Memory);
    d->owner = this;
    m_hDC = handle_of(d);
    m_own = true;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    DcState* d = state(this);
    if (!d) return FALSE;
    // The links are cut before the delete, so the destructor does not write to this object again.
    d->owner = nullptr;
    m_hDC = nullptr;
    m_own = false;
    delete d;
    return TRUE;
}

HDC CreateCompatibleDC(HDC) { return handle_of(new DcState(DcState::Kind::Memory)); }

BOOL DeleteDC(HDC hdc) {
    DcState* d = dc_of(hdc);
    if (!d) return FALSE;
    // The owner may still have `m_own` set, but with a null handle its later `DeleteDC` returns
    // FALSE and nothing is deleted twice.
    if (d->owner) d->owner->m_hDC = nullptr;
    delete d;
    return TRUE;
}

CWnd* CDC::GetWindow() const {
    DcState* d = state(this);
    return d ? CWnd::FromHandle(d->hwnd) : nullptr;
}

int CDC::GetDeviceCaps(int index) const {
    switch (index) {
        case LOGPIXELSX: case LOGPIXELSY: return 96;
        case BITSPIXEL: return 32;
        case PLANES: return 1;
        case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
        case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
        case NUMCOLORS: return -1;
        default: return 0;
    }
}

CBrush* CDC::GetHalftoneBrush() {
    static CBrush* brush = [] {
        const WORD bits[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
        uint8_t packed[16];
        // Rows of a monochrome bitmap are padded to 16 bits, so each of the 8 rows takes two bytes
        // and the second is unused padding. The low bytes 0x55 and 0xAA alternate, 01010101 over
        // 10101010, which makes the checkerboard.
        for (int i = 0; i < 8; ++i) packed[i * 2] = static_cast<uint8_t>(bits[i]), packed[i * 2 + 1] = 0;
        CBitmap bm;
        bm.CreateBitmap(8, 8, 1, 1, packed);
        auto* b = new CBrush;
        b->CreatePatternBrush(&bm);
        return b;
    }();
    return brush;
}

// ---- selection ----

HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
    DcState* d = state(this);
    GdiData* g = gdi_of(object);
    if (!d || !g) return nullptr;
    switch (g->kind) {
        case GdiKind::Pen: return swap_selected(d->a.pen, static_cast<PenData*>(g));
        case GdiKind::Brush: return swap_selected(d->a.brush, static_cast<BrushData*>(g));
        case GdiKind::Font: return swap_selected(d->a.font, static_cast<FontData*>(g));
        case GdiKind::Bitmap: {
            if (d->kind != DcState::Kind::Memory) return nullptr;
            auto* bm = static_cast<BitmapData*>(g);
            // The open painter belongs to the old bitmap's image, and the cached clip was cut to
            // that image's size; neither fits the new bitmap.
            d->end_painting();
            d->clip_changed();
            return swap_selected(d->a.bitmap, bm);
        }
        case GdiKind::Region: return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(static_cast<CRgn*>(CGdiObject::FromHandle(object)))));
    }
    return nullptr;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    CDC* dc = CDC::FromHandle(hdc);
    return dc ? dc->SelectObject(object) : nullptr;
}

// The typed overloads unwrap the object, call the handle form and wrap the previous handle again.
// A null argument changes nothing and returns null.
CPen* CDC::SelectObject(CPen* pen) { return pen ? CPen::FromHandle(static_cast<HPEN>(SelectObject(pen->m_hObject))) : nullptr; }
CBrush* CDC::SelectObject(CBrush* brush) {
    return brush ? CBrush::FromHandle(static_cast<HBRUSH>(SelectObject(brush->m_hObject))) : nullptr;
}
CFont* CDC::SelectObject(CFont* font) {
    return font ? CFont::FromHandle(static_cast<HFONT>(SelectObject(font->m_hObject))) : nullptr;
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return bitmap ? CBitmap::FromHandle(static_cast<HBITMAP>(SelectObject(bitmap->m_hObject))) : nullptr;
}
CGdiObject* CDC::SelectObject(CGdiObject* object) {
    return object ? CGdiObject::FromHandle(SelectObject(object->m_hObject)) : nullptr;
}
CGdiObject* CDC::SelectStockObject(int index) { return CGdiObject::FromHandle(SelectObject(GetStockObject(index))); }

CPen* CDC::GetCurrentPen() const {
    DcState* d = state(this);
    return d ? CPen::FromHandle(static_cast<HPEN>(static_cast<HGDIOBJ>(d->a.pen))) : nullptr;
}
CBrush* CDC::GetCurrentBrush() const {
    DcState* d = state(this);
    return d ? CBrush::FromHandle(static_cast<HBRUSH>(static_cast<HGDIOBJ>(d->a.brush))) : nullptr;
}
CFont* CDC::GetCurrentFont() const {
    DcState* d = state(this);
    return d ? CFont::FromHandle(static_cast<HFONT>(static_cast<HGDIOBJ>(d->a.font))) : nullptr;
}
CBitmap* CDC::GetCurrentBitmap() const {
    DcState* d = state(this);
    return d && d->a.bitmap ? CBitmap::FromHandle(static_cast<HBITMAP>(static_cast<HGDIOBJ>(d->a.bitmap))) : nullptr;
}

// ---- attributes ----

#define QEN_DC_SETTER(Type, Name, field)          \
    Type CDC::Set##Name(Type v) {                 \
        DcState* d = state(this);                 \
        if (!d) return Type{};                    \
        Type old = d->a.field;                    \
        d->a.field = v;                           \
        return old;                               \
    }                                             \
    Type CDC::Get##Name() const {                 \
        DcState* d = state(this);                 \
        return d ? d->a.field : Type{};           \
    }
// Each line defines a setter that returns the old value and its getter; both give 0 without a live
// DC. The painter is not marked stale, because `painter` sets up none of these attributes.
QEN_DC_SETTER(COLORREF, TextColor, text_color)
QEN_DC_SETTER(COLORREF, BkColor, bk_color)
QEN_DC_SETTER(int, BkMode, bk_mode)
QEN_DC_SETTER(int, ROP2, rop2)
QEN_DC_SETTER(int, StretchBltMode, stretch_mode)
QEN_DC_SETTER(UINT, TextAlign, text_align)
#undef QEN_DC_SETTER

int CDC::SetPolyFillMode(int mode) {
    DcState* d = state(this);
    if (!d) return 0;
    // After the swap, `mode` holds the old fill mode.
    std::swap(d->a.fill_mode, mode);
    return mode;
}

// `MM_TEXT`, one unit per pixel, is the only mapping, so a request for another is ignored.
int CDC::SetMapMode(int) { return MM_TEXT; }

CPoint CDC::SetBrushOrg(int x, int y) {
    DcState* d = state(this);
    if (!d) return CPoint();
    const QPoint old = d->a.brush_org;
    d->a.brush_org = QPoint(x, y);
    return CPoint(old.x(), old.y());
}

// ---- coordinates ----

namespace {
// The member pointer lets the viewport and window origins share this code. `origin_changed` has to
// follow the assignment, since the painter keeps a translation made from the old origin.
CPoint set_origin(DcState* d, QPoint DcAttributes::*field, QPoint v) {
    if (!d) return CPoint();
    const QPoint old = d->a.*field;
    d->a.*field = v;
    d->origin_changed();
    return CPoint(old.x(), old.y());
}
}  // namespace

CPoint CDC::SetViewportOrg(int x, int y) { return set_origin(state(this), &DcAttributes::viewport_org, QPoint(x, y)); }
CPoint CDC::GetViewportOrg() const {
    DcState* d = state(this);
    return d ? CPoint(d->a.viewport_org.x(), d->a.viewport_org.y()) : CPoint();
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    DcState* d = state(this);
    return d ? set_origin(d, &DcAttributes::viewport_org, d->a.viewport_org + QPoint(dx, dy)) : CPoint();
}
CPoint CDC::SetWindowOrg(int x, int y) { return set_origin(state(this), &DcAttributes::window_org, QPoint(x, y)); }
CPoint CDC::GetWindowOrg() const {
    DcState* d = state(this);
    return d ? CPoint(d->a.window_org.x(), d->a.window_org.y()) : CPoint();
}
CPoint CDC::OffsetWindowOrg(int dx, int dy) {
    DcState* d = state(this);
    return d ? set_origin(d, &DcAttributes::window_org, d->a.window_org + QPoint(dx, dy)) : CPoint();
}

void CDC::LPtoDP(LPPOINT pts, int count) const {
    DcState* d = state(this);
    if (!d) return;
    // With a viewport origin of (10, 0) and a window origin of (0, 20) the offset is (10, -20), so
    // logical (5, 30) becomes device (15, 10). `DPtoLP` subtracts the same offset.
    const QPoint o = d->a.viewport_org - d->a.window_org;
    for (int i = 0; i < count; ++i) pts[i].x += o.x(), pts[i].y += o.y();
}
// A `RECT` is four integers laid out like two points, left-top and right-bottom, so both corners
// are converted in one call.
void CDC::LPtoDP(LPRECT r) const { LPtoDP(reinterpret_cast<LPPOINT>(r), 2); }
void CDC::DPtoLP(LPPOINT pts, int count) const {
    DcState* d = state(this);
    if (!d) return;
    const QPoint o = d->a.viewport_org - d->a.window_org;
    for (int i = 0; i < count; ++i) pts[i].x -= o.x(), pts[i].y -= o.y();
}
void CDC::DPtoLP(LPRECT r) const { DPtoLP(reinterpret_cast<LPPOINT>(r), 2); }

// ---- saved states ----

int CDC::SaveDC() {
    DcState* d = state(this);
    if (!d) return 0;
    d->saved.push_back(d->a);
    // The copy refers to the same objects, so each is selected a second time and stays selected
    // even if the DC moves on to another.
    gdi_select(d->a.pen), gdi_select(d->a.brush), gdi_select(d->a.font), gdi_select(d->a.bitmap);
    return static_cast<int>(d->saved.size());
}

BOOL CDC::RestoreDC(int which) {
    DcState* d = state(this);
    if (!d || d->saved.empty()) return FALSE;
    const int n = static_cast<int>(d->saved.size());
    // A positive level counts from 1 as `SaveDC` returned it; a negative one counts back from the
    // newest. With three states saved, -1 gives index 2 and level 2 gives index 1. Zero is
    // refused.
    const int index = which < 0 ? n + which : which - 1;
    if (index < 0 || index >= n) return FALSE;
    // States saved after the restored one are dropped with it.
    while (static_cast<int>(d->saved.size()) > index + 1) {
        DcAttributes& s = d->saved.back();
        gdi_deselect(s.pen), gdi_deselect(s.brush), gdi_deselect(s.font), gdi_deselect(s.bitmap);
        d->saved.pop_back();
    }
    const bool bitmap_changed = d->saved.back().bitmap != d->a.bitmap;
    // Only the current selections are released. Those of the saved state pass to `a` with the
    // assignment below, so they are neither selected again nor deselected when the entry is
    // popped.
    gdi_deselect(d->a.pen), gdi_deselect(d->a.brush), gdi_deselect(d->a.font), gdi_deselect(d->a.bitmap);
    d->a = d->saved.back();
    d->saved.pop_back();
    // The painter is still open on the image of the bitmap that was just replaced.
    if (bitmap_changed) d->end_painting();
    d->clip_changed();
    return TRUE;
}
