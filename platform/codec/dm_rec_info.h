// A record description built from item numbers: the ordered field descriptors of a
// record layout, each field typed and sized by the item catalogue.
#pragma once

#include <cstdint>
#include <vector>

#include "base/recordset.h"

class dm_rec_info {
public:
    dm_rec_info() = default;

    // Adds a field at the end with the catalogue's type and width. False (nothing added)
    // for an item the catalogue lacks, an item already present, or a record that would
    // pass 65535 bytes.
    bool append(unsigned short item);
    // Adds a field of the given type and width, for items outside the catalogue.
    bool append(unsigned short item, unsigned char type, unsigned char width);
    // Adds the items in order; those refused are skipped, and the result is then false.
    bool append(const std::vector<unsigned short>& items);
    void clear();
    bool remove(unsigned short item);
    bool empty() const { return m_fields.empty(); }

    // The descriptors in field order, offsets as running sums of the widths.
    unsigned short fieldinfo_count() const { return static_cast<unsigned short>(m_fields.size()); }
    const qen::rs::rs_fieldinfo_t* get_fieldinfo() const { return m_fields.data(); }
    const qen::rs::rs_fieldinfo_t* get_fieldinfo_by_item(unsigned short item) const;
    int get_fieldinfo_pos_by_item(unsigned short item) const;
    unsigned int record_size() const { return m_record_size; }

private:
    std::vector<qen::rs::rs_fieldinfo_t> m_fields;
    unsigned int m_record_size = 0;
};
