/*
 * Builds a record layout as a packed list of field descriptors. Each append places its field at
 * the current record size and then grows that size, while remove recomputes the offsets, so fields
 * never overlap or leave gaps. Item numbers are unique and not zero, which lets the lookups stop
 * at the first match.
 */
#include "platform/codec/dm_rec_info.h"

#include "platform/codec/item_catalogue.h"

namespace {
constexpr unsigned int max_record_size = 65535;
constexpr std::size_t max_fields = 65535;
}  // namespace

bool dm_rec_info::append(unsigned short item) {
    unsigned char type = 0, width = 0;
    return dm_get_itemno_type_info(item, type, width) && append(item, type, width);
}

bool dm_rec_info::append(unsigned short item, unsigned char type, unsigned char width) {
    if (item == 0 || width == 0 || get_fieldinfo_by_item(item) != nullptr) return false;
    // The size limit also keeps each offset within the 16 bits it is stored in.
    if (m_fields.size() >= max_fields || m_record_size + width > max_record_size) return false;
    qen::rs::rs_fieldinfo_t field{};
    field.itemno = item;
    field.type = type;
    field.offset = static_cast<uint16_t>(m_record_size);
    field.width = width;
    m_fields.push_back(field);
    m_record_size += width;
    return true;
}

bool dm_rec_info::append(const std::vector<unsigned short>& items) {
    bool all = true;
    for (unsigned short item : items) all = append(item) && all;
    return all;
}

void dm_rec_info::clear() {
    m_fields.clear();
    m_record_size = 0;
}

bool dm_rec_info::remove(unsigned short item) {
    const int pos = get_fieldinfo_pos_by_item(item);
    if (pos < 0) return false;
    m_fields.erase(m_fields.begin() + pos);
    m_record_size = 0;
    // With widths 4, 2 and 8 the offsets are 0, 4 and 6; removing the second field leaves 0 and 4,
    // and a size of 12.
    for (auto& field : m_fields) {
        field.offset = static_cast<uint16_t>(m_record_size);
        m_record_size += field.width;
    }
    return true;
}

const qen::rs::rs_fieldinfo_t* dm_rec_info::get_fieldinfo_by_item(unsigned short item) const {
    const int pos = get_fieldinfo_pos_by_item(item);
    // The pointer leads into the vector, so a later append, remove or clear can invalidate it.
    return pos < 0 ? nullptr : &m_fields[pos];
}

int dm_rec_info::get_fieldinfo_pos_by_item(unsigned short item) const {
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].itemno == item) return static_cast<int>(i);
    return -1;
}
