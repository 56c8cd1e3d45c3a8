#include "quote/series/q_layout.h"

#include <algorithm>
#include <vector>

#include "platform/codec/dm_rec_info.h"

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
