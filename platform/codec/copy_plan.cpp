#include "platform/codec/copy_plan.h"

#include <cstring>

copy_plan::copy_plan(const qen::rs::rs_fieldinfo_t* dst_fields, uint16_t dst_count,
                     const qen::rs::rs_fieldinfo_t* src_fields, uint16_t src_count) {
    for (uint16_t d = 0; d < dst_count; ++d) {
        const qen::rs::rs_fieldinfo_t& df = dst_fields[d];
        const qen::rs::rs_fieldinfo_t* sf = nullptr;
        for (uint16_t s = 0; s < src_count && sf == nullptr; ++s)
            if (src_fields[s].itemno == df.itemno) sf = &src_fields[s];
        if (sf == nullptr) continue;
        if (sf->type != df.type || sf->width != df.width) {
            m_conversions.push_back({df, *sf});
            continue;
        }
        // Extend the previous move when this field follows it in both records.
        if (!m_moves.empty()) {
            block_move& last = m_moves.back();
            if (last.dst_offset + last.len == df.offset && last.src_offset + last.len == sf->offset) {
                last.len += df.width;
                continue;
            }
        }
        m_moves.push_back({df.offset, sf->offset, df.width});
    }
}

bool copy_plan::apply(unsigned char* dst_record, const unsigned char* src_record) const {
    for (const block_move& m : m_moves) {
        unsigned char* to = dst_record + m.dst_offset;
        const unsigned char* from = src_record + m.src_offset;
        // Fixed sizes let the common single-field moves compile to one load and store.
        switch (m.len) {
            case 4: std::memcpy(to, from, 4); break;
            case 8: std::memcpy(to, from, 8); break;
            case 2: std::memcpy(to, from, 2); break;
            case 1: *to = *from; break;
            default: std::memcpy(to, from, m.len); break;
        }
    }
    bool all = true;
    for (const conversion& c : m_conversions) {
        qen::rs::field to(c.dst.type, c.dst.width, dst_record + c.dst.offset);
        const qen::rs::field from(c.src.type, c.src.width,
                                  const_cast<unsigned char*>(src_record) + c.src.offset);
        all = to.copy(from) && all;
    }
    return all;
}
