// Internal to the GUI layer: the hooks through which the DC's primitives reach a test's record
// (primitive_log.h). Each primitive calls one of them first; they cost a pointer test while no
// recorder is on.
#pragma once

#include "platform/winui/dc_impl.h"
#include "platform/winui/primitive_log.h"

namespace qen::winui {

struct PrimitiveLog {
    std::vector<testing::Primitive> entries;
};

struct PrimitiveArgs {
    const POINT* points = nullptr;
    int count = 0;
    RECT rect{};
    COLORREF color = CLR_INVALID;
    const BrushData* brush = nullptr;  // handed to the call in place of the DC's
    LPCTSTR text = nullptr;
    int text_count = 0;
    UINT format = 0;
};

void record_primitive(DcState* d, testing::PrimitiveKind kind, const PrimitiveArgs& args);

inline void log_primitive(DcState* d, testing::PrimitiveKind kind, const PrimitiveArgs& args) {
    if (d->primitive_log) [[unlikely]]
        record_primitive(d, kind, args);
}

// LineTo: from the current position to (x, y).
inline void log_line_to(DcState* d, int x, int y) {
    if (d->primitive_log) [[unlikely]] {
        const POINT ends[2] = {{d->a.pos.x(), d->a.pos.y()}, {x, y}};
        record_primitive(d, testing::PrimitiveKind::LineTo, {.points = ends, .count = 2});
    }
}

}  // namespace qen::winui
