// The field mapping between two record layouts, worked out once per copy: runs of fields
// that lie alike in both records are moved as one block, the rest convert field by field.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/recordset.h"
#include "base/rsrecord.h"

class copy_plan {
public:
    copy_plan(const qen::rs::rs_fieldinfo_t* dst_fields, uint16_t dst_count,
              const qen::rs::rs_fieldinfo_t* src_fields, uint16_t src_count);

    // Copies one record; false when a value does not convert.
    bool apply(unsigned char* dst_record, const unsigned char* src_record) const;
    // Records of these sizes are copied whole by one move: both layouts alike and filling them.
    bool moves_whole_records(uint32_t dst_size, uint32_t src_size) const {
        return m_conversions.empty() && m_moves.size() == 1 && m_moves[0].dst_offset == 0 &&
               m_moves[0].src_offset == 0 && m_moves[0].len == dst_size && dst_size == src_size;
    }
    // Copies between two record views when each holds every field the plan touches; false
    // (nothing copied) when one does not.
    bool apply_if_inside(const qen::rs::record& dst, const qen::rs::record& src, bool& converted) const;

private:
    struct block_move {
        uint16_t dst_offset, src_offset;
        uint32_t len;
    };
    struct conversion {
        qen::rs::rs_fieldinfo_t dst, src;
    };

    std::vector<block_move> m_moves;
    std::vector<conversion> m_conversions;
    // The positions of the copied fields that reach furthest into each record, -1 for none:
    // a view whose bounds hold these holds every field the plan touches.
    int m_dst_reach = -1;
    int m_src_reach = -1;
};

// The plan of a layout pair, worked out at its first copy on the calling thread and kept for
// the pairs used last, so that copies of single records (pushed snapshots) pay no mapping. The
// reference holds until the thread's next call. While the thread ends, the plan is built into
// `spare` instead, which the caller keeps as long as it uses the plan.
const copy_plan& copy_plan_for(const qen::rs::rs_fieldinfo_t* dst_fields, uint16_t dst_count,
                               const qen::rs::rs_fieldinfo_t* src_fields, uint16_t src_count,
                               std::optional<copy_plan>& spare);
