/*
 * Computes one running CRC-64 over selected parts of a record set's image, feeding each result
 * into the next call, so the order of the parts matters.
 */
#include "platform/codec/dm_crc.h"

#include "base/crc.h"

namespace {
constexpr uint32_t counts_offset = 6;  // record count, record size, field count
// The counts take bytes 6 to 13, so the descriptors follow directly at 14.
constexpr uint32_t counts_size = 8;
constexpr uint32_t descriptors_offset = 14;
constexpr uint32_t descriptor_size = 6;
}  // namespace

uint64_t dm_recordset_crc64(const qen::rs::recordset& rs) {
    if (!rs.is_valid()) return 0;
    const unsigned char* image = rs.get_data().data();
    uint64_t crc = qen::crc64(0, image + counts_offset, counts_size);
    crc = qen::crc64(crc, image + descriptors_offset,
                     static_cast<uint64_t>(descriptor_size) * rs.get_fieldcount());
    const uint64_t records = static_cast<uint64_t>(rs.get_recsize()) * rs.get_reccount();
    return qen::crc64(crc, image + rs.get_record_pos(0), records);
}
