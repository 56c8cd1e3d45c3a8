// The field mapping between two record layouts, worked out once per copy: runs of fields
// that lie alike in both records are moved as one block, the rest convert field by field.
#pragma once

#include <cstdint>
#include <vector>

#include "base/recordset.h"

class copy_plan {
public:
    copy_plan(const qen::rs::rs_fieldinfo_t* dst_fields, uint16_t dst_count,
              const qen::rs::rs_fieldinfo_t* src_fields, uint16_t src_count);

    // Copies one record; false when a value does not convert.
    bool apply(unsigned char* dst_record, const unsigned char* src_record) const;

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
};
