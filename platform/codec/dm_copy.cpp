/*
 * Copies runs of records between record sets and files whose layouts may differ. Each overload
 * checks both ends and the ranges, gets a copy_plan for the pair of layouts and applies it record
 * by record; they differ in how they reach the bytes. Set to set works in memory, with a single
 * block move where the plan allows it; a source file is read in chunks, and a destination file is
 * written one record at a time. A value that does not convert makes the result false but does not
 * stop the copy, while a failed file operation ends it at once, with the records already copied
 * left in place.
 */
#include "platform/codec/dm_copy.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/binbuffer.h"
#include "platform/codec/copy_plan.h"

namespace {

// Records read from a file at a time, to bound the memory of a long copy.
constexpr uint32_t file_chunk = 4096;

bool in_range(uint32_t pos, uint32_t count, uint64_t available) {
    // Widened to 64 bits so that the sum cannot wrap: position 4294967295 with count 2 gives
    // 4294967297 and is refused, where 32 bits would give 1.
    return static_cast<uint64_t>(pos) + count <= available;
}

template <class Dst, class Src>
const copy_plan& plan_for(const Dst& dst, const Src& src, std::optional<copy_plan>& spare) {
    // The plan may live in `spare`, so the caller must declare that before the plan and keep it
    // until the last use.
    return copy_plan_for(dst.get_fieldinfo(0), dst.get_fieldcount(), src.get_fieldinfo(0),
                         src.get_fieldcount(), spare);
}

unsigned char* first_record(const qen::rs::recordset& rs, uint32_t pos) {
    return rs.get_data().data() + rs.get_record_pos(static_cast<int>(pos));
}

}  // namespace

bool dm_copy_recordset(qen::rs::recordset& dst, uint32_t dst_pos, const qen::rs::recordset& src,
                       uint32_t src_pos, uint32_t count) {
    if (!dst.is_valid() || !src.is_valid()) return false;
    if (!in_range(src_pos, count, src.get_reccount()) || !in_range(dst_pos, count, dst.get_reccount()))
        return false;
    if (count == 0) return true;

    std::optional<copy_plan> spare;
    const copy_plan& plan = plan_for(dst, src, spare);
    const uint32_t src_size = src.get_recsize();
    const uint32_t dst_size = dst.get_recsize();
    const unsigned char* from = first_record(src, src_pos);
    unsigned char* to = first_record(dst, dst_pos);

    // Records of one layout that their fields fill move as a single block (the ranges may overlap).
    if (plan.moves_whole_records(dst_size, src_size)) {
        std::memmove(to, from, static_cast<uint64_t>(src_size) * count);
        return true;
    }
    // Within one block the ranges may overlap: copy from a snapshot of the source.
    std::vector<unsigned char> snapshot;
    // Records of differing layouts in one block can be overwritten before they are read, as the
    // two strides differ. The snapshot holds just the `count` source records, so `from` then
    // points at its start.
    if (src.get_data().data() == dst.get_data().data()) {
        snapshot.assign(from, from + static_cast<uint64_t>(src_size) * count);
        from = snapshot.data();
    }
    bool all = true;
    // The call to apply stands left of `&&`, so that a failure in one record does not skip the
    // later ones.
    for (uint32_t i = 0; i < count; ++i)
        all = plan.apply(to + static_cast<uint64_t>(i) * dst_size,
                         from + static_cast<uint64_t>(i) * src_size) && all;
    return all;
}

bool dm_copy_recordset(qen::rs::recordset& dst, uint32_t dst_pos, qen::rs::rsfile& src,
                       uint32_t src_pos, uint32_t count) {
    if (!dst.is_valid() || !src.isopened()) return false;
    if (!in_range(src_pos, count, src.get_reccount()) || !in_range(dst_pos, count, dst.get_reccount()))
        return false;
    if (count == 0) return true;

    std::optional<copy_plan> spare;
    const copy_plan& plan = plan_for(dst, src, spare);
    const uint32_t src_size = src.get_recsize();
    const uint32_t dst_size = dst.get_recsize();
    unsigned char* to = first_record(dst, dst_pos);
    qen::binbuffer block;
    bool all = true;
    for (uint32_t done = 0; done < count;) {
        // A count of 10000 is read as 4096, 4096 and 1808 records. A short read counts as a
        // failure, as the rest of the block would not hold this chunk's records.
        const uint32_t n = std::min(file_chunk, count - done);
        if (!src.moveto(src_pos + done) ||
            src.get_record_block(block, static_cast<int>(n)) != static_cast<int>(n))
            return false;
        for (uint32_t i = 0; i < n; ++i)
            all = plan.apply(to + static_cast<uint64_t>(done + i) * dst_size,
                             block.data() + static_cast<uint64_t>(i) * src_size) && all;
        done += n;
    }
    return all;
}

bool dm_copy_recordset(qen::rs::rsfile& dst, uint32_t dst_pos, const qen::rs::recordset& src,
                       uint32_t src_pos, uint32_t count) {
    if (!dst.isopened() || !src.is_valid()) return false;
    // A file can grow, so its record count is no limit here. The bound keeps dst_pos + count
    // within 32 bits for the sums below.
    if (!in_range(src_pos, count, src.get_reccount()) || !in_range(dst_pos, count, UINT32_MAX - 1))
        return false;
    if (count == 0) return true;
    // Grows the file first, so that moveto finds each target record. A file that is already long
    // enough keeps its length.
    if (dst_pos + count > dst.get_reccount() && !dst.truncate(dst_pos + count)) return false;

    std::optional<copy_plan> spare;
    const copy_plan& plan = plan_for(dst, src, spare);
    const uint32_t src_size = src.get_recsize();
    const unsigned char* from = first_record(src, src_pos);
    bool all = true;
    for (uint32_t i = 0; i < count; ++i) {
        if (!dst.moveto(dst_pos + i)) return false;
        unsigned char* record = static_cast<unsigned char*>(dst.get_record_buffer());
        if (record == nullptr) return false;
        // The plan writes into the file's own record buffer after moveto, so fields that the
        // source lacks keep the values of the record there.
        all = plan.apply(record, from + static_cast<uint64_t>(i) * src_size) && all;
        dst.begin_edit();
        if (!dst.flush()) return false;
    }
    return all;
}
