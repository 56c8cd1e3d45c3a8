/*
 * Builds empty record sets over a layout, taken from a description or from another set, and keeps
 * such sets in day files. Saving is incremental: the caller holds a count of records already on
 * disk, and that count advances only after both the copy and the cut have succeeded.
 */
#include "quote/series/q_layout.h"

#include <algorithm>
#include <vector>

#include "base/rsfile.h"
#include "platform/codec/dm_copy.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/series/q_day_file.h"

qen::rs::recordset q_new_recordset(const dm_rec_info& info, uint32_t capacity)
{
    if (info.empty())
        return {};
    return qen::rs::recordset(info.fieldinfo_count(), info.get_fieldinfo(), std::max<uint32_t>(capacity, 1));
}

qen::rs::recordset q_new_recordset_like(const qen::rs::recordset& layout, uint32_t capacity)
{
    std::vector<qen::rs::rs_fieldinfo_t> infos;
    for (int i = 0; i < layout.get_fieldcount(); ++i)
        infos.push_back(*layout.get_fieldinfo(i));
    if (infos.empty())
        return {};
    return qen::rs::recordset(static_cast<uint16_t>(infos.size()), infos.data(), std::max<uint32_t>(capacity, 1));
}

bool q_save_records_from(const std::string& path, const qen::rs::recordset& records, int32_t& saved)
{
    const uint32_t held = records.get_reccount();
    qen::rs::rsfile file;
    // A negative count is taken as nothing saved. With saved 100, 103 records held and 100 in the
    // file, only records 100 to 102 are copied.
    uint32_t from = static_cast<uint32_t>(std::max(saved, 0));
    if (!file.open(path.c_str())) {
        if (!file.create(path.c_str(), records.get_fieldcount(), records.get_fieldinfo(0)))
            return false;
        from = 0;
    }
    // Starting past the file's end would leave a gap of unwritten positions, so everything is
    // copied again.
    if (file.get_reccount() < from)
        from = 0;
    if (from < held && !dm_copy_recordset(file, from, records, from, held - from))
        return false;
    if (file.get_reccount() > held && !file.truncate(held))
        return false;
    saved = static_cast<int32_t>(held);
    return true;
}

int64_t q_load_records(const std::string& path, qen::rs::recordset& records, uint32_t limit)
{
    return q_load_day_records(path, records, limit) == q_day_file_state::ok ? records.get_reccount() : -1;
}
