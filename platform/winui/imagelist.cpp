// Image lists and icons: pictures with transparency from bitmaps (a mask bitmap or a colour
// that is transparent), drawn by index into device contexts, blended for selected items.
#include "platform/winui/imagelist_impl.h"

#include "platform/winui/dc_impl.h"
#include "platform/winui/resource.h"

#include <QPainter>

#include <mutex>
#include <unordered_set>
#include <vector>

namespace qen::winui {
namespace {
// Holds image lists and icons as heap objects whose addresses serve as the handles. Two registries
// record which addresses are live, and the public functions look a handle up there before using
// it. Bitmaps are cut into premultiplied cells when added, with masked pixels already cleared, so
// drawing needs no separate mask. CImageList wraps a handle, and the list data points back to its
// wrapper so that destroying either one updates the other.
struct ImageListData {
    int cx = 16, cy = 16;
    UINT flags = 0;
    // CLR_NONE means that no background is painted behind the images.
    COLORREF bk = CLR_NONE;
    std::vector<QImage> images;  // premultiplied ARGB, transparent where masked
    // The wrapper that took the list through Attach; it is not owned here.
    CImageList* attached = nullptr;
    // A wrapper made by FromHandle for a list nobody attached; it is owned here and goes away with
    // the list.
    std::unique_ptr<CImageList> temporary;
    HBITMAP info_image = nullptr;  // the bitmap GetImageInfo hands out, kept by the list
};

struct IconData {
    QImage image;
};

std::unordered_set<ImageListData*>& lists() {
    static std::unordered_set<ImageListData*> s;
    return s;
}
std::unordered_set<IconData*>& icons() {
    static std::unordered_set<IconData*> s;
    return s;
}

// The address is looked up before it is dereferenced, so a null or unregistered handle gives
// nullptr.
ImageListData* list_of(HIMAGELIST h) {
    auto* d = reinterpret_cast<ImageListData*>(h);
    return d && lists().count(d) ? d : nullptr;
}

IconData* icon_of(HICON h) {
    auto* d = reinterpret_cast<IconData*>(h);
    return d && icons().count(d) ? d : nullptr;
}

QImage premultiplied(const QImage& i) { return i.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// Cuts a bitmap into the list's cells, making `transparent` decide which pixels disappear.
template <class Transparent>
int add_cells(ImageListData* d, const QImage& source, Transparent&& transparent) {
    // Returns the index of the first new image, or -1 if nothing was added.
    if (source.isNull() || d->cx <= 0) return -1;
    const int first = static_cast<int>(d->images.size());
    // Leftover columns are dropped: a bitmap 100 wide with cells of 16 gives 6 images and loses
    // the last 4 columns. One narrower than a cell still gives one image.
    const int count = std::max(1, source.width() / d->cx);
    for (int n = 0; n < count; ++n) {
        QImage cell = premultiplied(source.copy(n * d->cx, 0, d->cx, d->cy));
        for (int y = 0; y < cell.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(cell.scanLine(y));
            // The test receives coordinates in the whole bitmap, not in the cell. Premultiplied
            // pixels need their colour cleared along with alpha, hence the plain 0.
            for (int x = 0; x < cell.width(); ++x)
                if (transparent(n * d->cx + x, y)) row[x] = 0;
        }
        d->images.push_back(std::move(cell));
    }
    return first;
}

QImage image_of(HBITMAP bitmap) {
    const BitmapData* b = bitmap_of(bitmap);
    return b ? b->image : QImage();
}

// SourceAtop keeps the image's own alpha, so the tint colours only what is visible. At 50 percent
// the tint's alpha is 255 * 50 / 100 = 127. The caller's image is left unchanged.
QImage blended(const QImage& image, QColor tint, int percent) {
    QImage out = image;
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    tint.setAlpha(255 * percent / 100);
    p.fillRect(out.rect(), tint);
    return out;
}
}  // namespace

QImage image_list_image(HIMAGELIST list, int index) {
    ImageListData* d = list_of(list);
    if (!d || index < 0 || index >= static_cast<int>(d->images.size())) return QImage();
    return d->images[static_cast<size_t>(index)];
}

QSize image_list_size(HIMAGELIST list) {
    ImageListData* d = list_of(list);
    return d ? QSize(d->cx, d->cy) : QSize();
}

QImage icon_image(HICON icon) {
    IconData* d = icon_of(icon);
    return d ? d->image : QImage();
}

// The icon gets its own registered object, which the caller must release with DestroyIcon.
HICON icon_from_image(const QImage& image) {
    if (image.isNull()) return nullptr;
    auto* d = new IconData{premultiplied(image)};
    icons().insert(d);
    return reinterpret_cast<HICON>(d);
}

}  // namespace qen::winui

using namespace qen::winui;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int) {
    if (cx <= 0 || cy <= 0) return nullptr;
    auto* d = new ImageListData;
    d->cx = cx, d->cy = cy, d->flags = flags;
    // This only reserves room; the new list still holds no images. A negative count is raised to
    // 0, since converted to size_t it would become enormous.
    d->images.reserve(static_cast<size_t>(std::max(0, initial)));
    lists().insert(d);
    return reinterpret_cast<HIMAGELIST>(d);
}

// The handle is unregistered first, and both kinds of wrapper lose their handle before the data is
// deleted, so neither is left pointing at a list that is gone.
BOOL ImageList_Destroy(HIMAGELIST list) {
    ImageListData* d = list_of(list);
    if (!d) return FALSE;
    lists().erase(d);
    if (d->attached) d->attached->m_hImageList = nullptr;
    if (d->temporary) d->temporary->m_hImageList = nullptr;
    if (d->info_image) DeleteObject(d->info_image);
    delete d;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    ImageListData* d = list_of(list);
    return d ? static_cast<int>(d->images.size()) : 0;
}

// Shrinking drops images from the end; growing appends fully transparent ones.
BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count) {
    ImageListData* d = list_of(list);
    if (!d) return FALSE;
    QImage blank(d->cx, d->cy, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    d->images.resize(count, blank);
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    ImageListData* d = list_of(list);
    const QImage source = image_of(image);
    if (!d || source.isNull()) return -1;
    // A mask bitmap's white pixels are transparent.
    const QImage m = mask ? image_of(mask) : QImage();
    return add_cells(d, source, [&](int x, int y) {
        // Pixels outside the mask stay visible, as do all pixels when there is no mask. Only the
        // colour bits are compared, not alpha.
        return !m.isNull() && x < m.width() && y < m.height() && (m.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask_color) {
    ImageListData* d = list_of(list);
    const QImage source = image_of(image);
    if (!d || source.isNull()) return -1;
    // CLR_DEFAULT: the bitmap's top-left pixel's colour is the transparent one.
    const QRgb key = mask_color == CLR_DEFAULT ? (source.pixel(0, 0) & 0xFFFFFF) : (to_qcolor(mask_color).rgb() & 0xFFFFFF);
    return add_cells(d, source, [&](int x, int y) { return (source.pixel(x, y) & 0xFFFFFF) == key; });
}

// A negative index appends the icon, while one past the end fails with -1. The icon is stretched
// to the cell size without keeping its proportions.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
    ImageListData* d = list_of(list);
    const QImage image = icon_image(icon);
    if (!d || image.isNull()) return -1;
    const QImage cell = premultiplied(image.scaled(d->cx, d->cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (index < 0) {
        d->images.push_back(cell);
        return static_cast<int>(d->images.size()) - 1;
    }
    if (index >= static_cast<int>(d->images.size())) return -1;
    d->images[static_cast<size_t>(index)] = cell;
    return index;
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) {
    ImageListData* d = list_of(list);
    if (!d || index < 0 || index >= static_cast<int>(d->images.size())) return FALSE;
    // A temporary list with the same cell size lets ImageList_Add do the cutting and masking. It
    // must be registered for its handle to be accepted, and removed again before this stack object
    // goes out of scope.
    ImageListData scratch;
    scratch.cx = d->cx, scratch.cy = d->cy;
    lists().insert(&scratch);
    const int added = ImageList_Add(reinterpret_cast<HIMAGELIST>(&scratch), image, mask);
    lists().erase(&scratch);
    if (added < 0) return FALSE;
    // Only the first cell is used, even if the bitmap is wide enough for several.
    d->images[static_cast<size_t>(index)] = scratch.images.front();
    return TRUE;
}

// Index -1 empties the list. Removing a single image moves the later ones down by one, so indexes
// held elsewhere shift.
BOOL ImageList_Remove(HIMAGELIST list, int index) {
    ImageListData* d = list_of(list);
    if (!d) return FALSE;
    if (index == -1) {
        d->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(d->images.size())) return FALSE;
    d->images.erase(d->images.begin() + index);
    return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg, UINT style) {
    ImageListData* d = list_of(list);
    DcState* state = dc_of(dc);
    if (!d || !state || index < 0 || index >= static_cast<int>(d->images.size())) return FALSE;
    QImage image = d->images[static_cast<size_t>(index)];
    // A size of zero or less falls back to the list's cell size; any other size stretches the
    // image.
    const QRect target(x, y, dx > 0 ? dx : d->cx, dy > 0 ? dy : d->cy);
    QPainter& p = state->painter();
    // Mask drawing returns early, so blending and background colours have no effect on it.
    if (style & ILD_MASK) {
        // The mask: black where the image shows, white where it is transparent.
        QImage mask(image.size(), QImage::Format_RGB32);
        for (int yy = 0; yy < image.height(); ++yy)
            for (int xx = 0; xx < image.width(); ++xx) mask.setPixel(xx, yy, qAlpha(image.pixel(xx, yy)) ? 0xFF000000 : 0xFFFFFFFF);
        p.drawImage(target, mask);
        return TRUE;
    }
    if (style & (ILD_BLEND25 | ILD_BLEND50)) {
        // Without an explicit foreground the tint is the system highlight colour. If both blend
        // flags are set, 50 percent wins.
        const QColor tint = fg == CLR_DEFAULT || fg == CLR_NONE ? to_qcolor(GetSysColor(COLOR_HIGHLIGHT)) : to_qcolor(fg);
        image = blended(image, tint, (style & ILD_BLEND50) ? 50 : 25);
    }
    // CLR_DEFAULT means the list's own background. The fill has to come before the image, which is
    // then drawn over it.
    const COLORREF back = bk == CLR_DEFAULT ? d->bk : bk;
    if (back != CLR_NONE && !(style & ILD_TRANSPARENT)) p.fillRect(target, to_qcolor(back));
    p.drawImage(target, image);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    ImageListData* d = list_of(list);
    if (!d) return FALSE;
    if (cx) *cx = d->cx;
    if (cy) *cy = d->cy;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy) {
    ImageListData* d = list_of(list);
    if (!d || cx <= 0 || cy <= 0) return FALSE;
    d->cx = cx, d->cy = cy;
    // The stored images were cut to the old size, so they are dropped even if the new size is the
    // same.
    d->images.clear();
    return TRUE;
}

// The rectangle locates the image within the strip: index 2 with cells 16 wide spans 32 to 48.
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info) {
    ImageListData* d = list_of(list);
    if (!d || !info || index < 0 || index >= static_cast<int>(d->images.size())) return FALSE;
    // The images side by side, as one bitmap that the list keeps.
    QImage strip(d->cx * static_cast<int>(d->images.size()), d->cy, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (size_t i = 0; i < d->images.size(); ++i) p.drawImage(static_cast<int>(i) * d->cx, 0, d->images[i]);
    p.end();
    // Each call replaces the previous strip, so a bitmap handle from an earlier call stops being
    // valid.
    if (d->info_image) DeleteObject(d->info_image);
    d->info_image = bitmap_from_image(strip);
    *info = IMAGEINFO{d->info_image, nullptr, 0, 0, RECT{index * d->cx, 0, (index + 1) * d->cx, d->cy}};
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
    ImageListData* d = list_of(list);
    if (!d) return CLR_NONE;
    const COLORREF old = d->bk;
    d->bk = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
    ImageListData* d = list_of(list);
    return d ? d->bk : CLR_NONE;
}

// Makes a new icon on each call, which the caller must destroy; an index out of range gives
// nullptr.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT) { return icon_from_image(image_list_image(list, index)); }

// ---- icons ----

HICON CopyIcon(HICON icon) { return icon_from_image(icon_image(icon)); }

BOOL DestroyIcon(HICON icon) {
    IconData* d = icon_of(icon);
    if (!d) return FALSE;
    icons().erase(d);
    delete d;
    return TRUE;
}

// A width or height of zero or less uses the icon's own. Only a solid brush paints a background;
// with any other, or none, the icon is drawn straight over what is there.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH flicker_free, UINT) {
    IconData* d = icon_of(icon);
    DcState* state = dc_of(dc);
    if (!d || !state) return FALSE;
    const QRect target(x, y, cx > 0 ? cx : d->image.width(), cy > 0 ? cy : d->image.height());
    QPainter& p = state->painter();
    if (const BrushData* b = brush_of(flicker_free); b && b->style == BS_SOLID) p.fillRect(target, to_qcolor(b->color));
    p.drawImage(target, d->image);
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

HICON LoadIconFromFile(LPCTSTR path, int cx, int cy) {
    QImage image(to_qstring(path));
    if (image.isNull()) return nullptr;
    // Scaling needs both sizes to be positive; otherwise the file's own size is kept.
    if (cx > 0 && cy > 0) image = image.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return icon_from_image(image);
}

// ---- CImageList ----

IMPLEMENT_DYNAMIC(CImageList, CObject)

CImageList::~CImageList() {
    // A temporary wrapper belongs to the list, not the other way round, so it must not destroy it.
    if (!m_temporary) DeleteImageList();
}

// Prefers the attached wrapper. Otherwise one temporary is made and returned again on later calls;
// it is valid only until the list is destroyed.
CImageList* CImageList::FromHandle(HIMAGELIST list) {
    ImageListData* d = list_of(list);
    if (!d) return nullptr;
    if (d->attached) return d->attached;
    if (!d->temporary) {
        d->temporary = std::make_unique<CImageList>();
        d->temporary->m_hImageList = list;
        d->temporary->m_temporary = true;
    }
    return d->temporary.get();
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    // If creation failed, Attach receives a null handle and returns FALSE.
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmap_id, int cx, int grow, COLORREF mask) {
    return Create(MAKEINTRESOURCE(bitmap_id), cx, grow, mask);
}

BOOL CImageList::Create(LPCTSTR bitmap_name, int cx, int grow, COLORREF mask) {
    CBitmap bitmap;
    if (!bitmap.Attach(::LoadBitmap(nullptr, bitmap_name))) return FALSE;
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    // The bitmap's height becomes the cell height. The divisor is kept at 1 or more because the
    // division runs before Create can reject a cx of 0.
    if (!Create(cx, bm.bmHeight, ILC_COLOR32 | ILC_MASK, bm.bmWidth / std::max(1, cx), grow)) return FALSE;
    return ImageList_AddMasked(m_hImageList, bitmap, mask) >= 0;
}

BOOL CImageList::DeleteImageList() {
    if (!m_hImageList) return FALSE;
    // Detaching first clears this object's handle and the list's link back to it before the data
    // is deleted.
    return ImageList_Destroy(Detach());
}

// Refuses a handle that is not registered, and an object that already holds a list.
BOOL CImageList::Attach(HIMAGELIST list) {
    ImageListData* d = list_of(list);
    if (!d || m_hImageList) return FALSE;
    m_hImageList = list;
    d->attached = this;
    return TRUE;
}

// The caller takes over the list and has to destroy it.
HIMAGELIST CImageList::Detach() {
    HIMAGELIST h = m_hImageList;
    if (ImageListData* d = list_of(h); d && d->attached == this) d->attached = nullptr;
    m_hImageList = nullptr;
    return h;
}

int CImageList::Add(CBitmap* bitmap, CBitmap* mask) {
    return ImageList_Add(m_hImageList, bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr, mask ? static_cast<HBITMAP>(*mask) : nullptr);
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
    return ImageList_AddMasked(m_hImageList, bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr, mask);
}

BOOL CImageList::Replace(int index, CBitmap* bitmap, CBitmap* mask) {
    return ImageList_Replace(m_hImageList, index, bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr,
                             mask ? static_cast<HBITMAP>(*mask) : nullptr);
}

BOOL CImageList::Draw(CDC* dc, int index, POINT at, UINT style) {
    return dc && ImageList_Draw(m_hImageList, index, dc->m_hDC, at.x, at.y, style);
}

BOOL CImageList::DrawEx(CDC* dc, int index, POINT at, SIZE size, COLORREF bk, COLORREF fg, UINT style) {
    return dc && ImageList_DrawEx(m_hImageList, index, dc->m_hDC, at.x, at.y, size.cx, size.cy, bk, fg, style);
}

BOOL CImageList::DragEnter(CWnd* lock, CPoint point) { return ImageList_DragEnter(lock ? lock->m_hWnd : nullptr, point.x, point.y); }
BOOL CImageList::DragLeave(CWnd* lock) { return ImageList_DragLeave(lock ? lock->m_hWnd : nullptr); }
