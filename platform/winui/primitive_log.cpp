/*
 * Fills and reads the log that a PrimitiveRecorder shares with one device context. The recorder's
 * constructor hangs the log on the DcState, record_primitive appends an entry that copies the
 * call's arguments and the DC's current pen, brush, font and text settings, and the destructor
 * unhooks it. record_primitive dereferences the log unchecked, so the inline hooks test it first.
 */
#include "platform/winui/primitive_log_impl.h"

#include <cwchar>

namespace qen::winui {

void record_primitive(DcState* d, testing::PrimitiveKind kind, const PrimitiveArgs& args) {
    testing::Primitive p;
    p.kind = kind;
    if (args.points && args.count > 0) p.points.assign(args.points, args.points + args.count);
    p.rect = args.rect;
    if (const PenData* pen = d->a.pen) {
        p.pen.style = pen->style;
        p.pen.width = pen->width;
        p.pen.color = pen->color;
        p.pen.user_style = pen->user_style;
    }
    if (const BrushData* brush = args.brush ? args.brush : d->a.brush) {
        p.brush.style = brush->style;
        p.brush.color = brush->color;
        p.brush.hollow = brush->style == BS_NULL;
    }
    p.color = args.color;
    p.text_color = d->a.text_color;
    p.bk_mode = d->a.bk_mode;
    if (d->a.font) p.font = d->a.font->lf;
    // A negative count means the text runs to its terminating null; otherwise exactly that many
    // characters are copied, and no terminator is needed.
    if (args.text) {
        const int n = args.text_count < 0 ? static_cast<int>(std::wcslen(args.text)) : args.text_count;
        p.text.assign(args.text, static_cast<size_t>(n));
    }
    p.format = args.format;
    d->primitive_log->entries.push_back(std::move(p));
}

}  // namespace qen::winui

namespace qen::winui::testing {

PrimitiveRecorder::PrimitiveRecorder(CDC* dc)
    : m_hdc(dc ? dc->GetSafeHdc() : nullptr), m_log(std::make_shared<PrimitiveLog>()) {
    if (DcState* d = dc_of(m_hdc)) d->primitive_log = m_log;
}

PrimitiveRecorder::~PrimitiveRecorder() {
    // The DC may be gone, or its handle reused by another: only our own log is switched off.
    if (DcState* d = dc_of(m_hdc); d && d->primitive_log == m_log) d->primitive_log.reset();
}

// The reference is to the live log: further drawing or Clear changes it and can invalidate
// iterators into it.
const std::vector<Primitive>& PrimitiveRecorder::Primitives() const { return m_log->entries; }

std::vector<Primitive> PrimitiveRecorder::Of(PrimitiveKind kind) const {
    std::vector<Primitive> out;
    for (const Primitive& p : m_log->entries)
        if (p.kind == kind) out.push_back(p);
    return out;
}

void PrimitiveRecorder::Clear() { m_log->entries.clear(); }

}  // namespace qen::winui::testing
