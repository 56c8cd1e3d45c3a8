// Turns a mutated record-set image into one that the loaders take, so that a fuzz run reaches
// the code behind the soundness check (the readers of records and fields) instead of stopping
// at it. Only the header and the descriptors change; the records stay as the mutation left them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/recordset.h"

namespace fuzz_support {

// Makes the image sound by its own numbers where it can: the field count cut to the descriptors
// there is room for, the head length between the descriptors' end and the image's, the record
// size the sum of the widths (as a record-set file must have it), every field moved inside the
// record, and the record count cut to the records the bytes hold. False when no image of that
// size can be sound (shorter than a header, or no field with a width).
inline bool make_recordset_sound(unsigned char* image, uint32_t size)
{
    constexpr uint32_t header = sizeof(qen::rs::rs_header_t), descriptor = sizeof(qen::rs::rs_fieldinfo_t);
    if (size < header)
        return false;
    qen::rs::rs_header_t h;
    std::memcpy(&h, image, sizeof h);
    const uint32_t room = std::min<uint32_t>(size, 0xFFFF);
    h.fieldcount = static_cast<uint16_t>(std::min<uint32_t>(h.fieldcount, (room - header) / descriptor));
    const uint32_t descriptors_end = header + descriptor * h.fieldcount;
    h.headlen = static_cast<uint16_t>(std::clamp<uint32_t>(h.headlen, descriptors_end, room));

    auto* infos = reinterpret_cast<qen::rs::rs_fieldinfo_t*>(image + header);
    uint32_t widths = 0;
    for (uint16_t i = 0; i < h.fieldcount; ++i)
        widths += infos[i].width;
    if (widths == 0 || widths > 0xFFFF)
        return false;
    h.recsize = static_cast<uint16_t>(widths);
    for (uint16_t i = 0; i < h.fieldcount; ++i) {
        qen::rs::rs_fieldinfo_t info;
        std::memcpy(&info, &infos[i], sizeof info);
        if (uint32_t{info.offset} + info.width > widths)
            info.offset = static_cast<uint16_t>(widths - info.width);
        std::memcpy(&infos[i], &info, sizeof info);
    }
    const uint32_t reccount = h.reccount;  // a packed member: no reference to it
    h.reccount = std::min<uint32_t>(reccount, (size - h.headlen) / h.recsize);
    std::memcpy(image, &h, sizeof h);
    return qen::rs::image_is_sound(image, size);
}

}  // namespace fuzz_support
