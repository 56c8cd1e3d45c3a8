// Clipping of a DC: regions in device units, rectangles in logical units, on top of the part of
// the target the DC may draw on.
#include "platform/winui/dc_impl.h"

using namespace qen::winui;

namespace {
// Keeps the DC's clip as a region in device units, in a.clip, with a.has_clip telling whether one
// is set. The calls that change it combine the current clip with a new shape, then run
// clip_changed and report the resulting type. Queries use clip_in_image, so they see the clip in
// image coordinates and convert between those and logical units.
DcState* state(const CDC* dc) { return dc_of(dc->m_hDC); }
}  // namespace

namespace {
// Classifies the clip in the image, not a.clip itself.
int clip_type(DcState* d) {
    const QRegion r = d->clip_in_image();
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRegion device_rect(DcState* d, int l, int t, int r, int b) {
    // With viewport origin 10 and window origin 100, logical 120 becomes device 30.
    const QPoint o = d->a.viewport_org - d->a.window_org;
    return region_from_rect(l, t, r, b).translated(o);
}

QRegion current_clip(DcState* d) {
    if (d->a.has_clip) return d->a.clip;
    const QImage* img = d->target();
    // Without a clip the whole target counts. Device (0, 0) lies at image pixel device_origin, so
    // the image starts at -device_origin.
    return QRegion(QRect(-d->device_origin, img->size()));
}
}  // namespace

int CDC::SelectClipRgn(CRgn* rgn) { return SelectClipRgn(rgn, RGN_COPY); }

int CDC::SelectClipRgn(CRgn* rgn, int mode) {
    DcState* d = state(this);
    if (!d) return ERROR;
    RegionData* r = rgn ? region_of(rgn->m_hObject) : nullptr;
    if (!r) {
        // A null region can only mean removing the clip; there is nothing to combine in the other
        // modes.
        if (mode != RGN_COPY) return ERROR;
        d->a.has_clip = false;
        d->a.clip = QRegion();
    } else {
        const QRegion cur = current_clip(d);
        switch (mode) {
            case RGN_AND: d->a.clip = cur.intersected(r->region); break;
            case RGN_OR: d->a.clip = cur.united(r->region); break;
            case RGN_XOR: d->a.clip = cur.xored(r->region); break;
            case RGN_DIFF: d->a.clip = cur.subtracted(r->region); break;
            // RGN_COPY and any unlisted mode replace the clip.
            default: d->a.clip = r->region; break;
        }
        d->a.has_clip = true;
    }
    d->clip_changed();
    return clip_type(d);
}

int CDC::SelectObject(CRgn* rgn) { return SelectClipRgn(rgn); }

int CDC::IntersectClipRect(int l, int t, int r, int b) {
    DcState* d = state(this);
    if (!d) return ERROR;
    // Starts from the whole target if no clip was set, and the result then becomes a set clip.
    d->a.clip = current_clip(d).intersected(device_rect(d, l, t, r, b));
    d->a.has_clip = true;
    d->clip_changed();
    return clip_type(d);
}

int CDC::ExcludeClipRect(int l, int t, int r, int b) {
    DcState* d = state(this);
    if (!d) return ERROR;
    d->a.clip = current_clip(d).subtracted(device_rect(d, l, t, r, b));
    d->a.has_clip = true;
    d->clip_changed();
    return clip_type(d);
}

int CDC::OffsetClipRgn(int dx, int dy) {
    DcState* d = state(this);
    if (!d) return ERROR;
    // The offset is in device units; an unset clip has nothing to move.
    if (d->a.has_clip) d->a.clip.translate(dx, dy);
    d->clip_changed();
    return clip_type(d);
}

int CDC::GetClipBox(LPRECT rect) const {
    DcState* d = state(this);
    if (!d || !rect) return ERROR;
    const QRect b = d->clip_in_image().boundingRect().translated(-d->logical_to_image());
    *rect = d->clip_in_image().isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return clip_type(d);
}

BOOL CDC::PtVisible(int x, int y) const {
    DcState* d = state(this);
    return d && d->clip_in_image().contains(d->to_image(x, y)) ? TRUE : FALSE;
}

BOOL CDC::RectVisible(LPCRECT r) const {
    DcState* d = state(this);
    if (!d || !r) return FALSE;
    const QRegion area = region_from_rect(r->left, r->top, r->right, r->bottom).translated(d->logical_to_image());
    // Tests the rectangle against the clip's actual shape, so one lying in a hole of the clip is
    // not visible.
    return d->clip_in_image().intersects(area.boundingRect()) ? TRUE : FALSE;
}

