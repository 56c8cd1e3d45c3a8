// One record of a record description, every field blank when built.
#pragma once

#include <memory>
#include <vector>

#include "base/recordset.h"
#include "platform/codec/dm_rec_info.h"

class dm_record {
public:
    explicit dm_record(std::shared_ptr<const dm_rec_info> info);

    void set_blank();
    // Takes, by item number and with type conversion, the items that the view carries;
    // the others keep their values. False for an invalid view or a value that does not
    // convert (the other items are still taken).
    bool set_record(const qen::rs::record& view);
    // Gives its items to the view's fields of the same item numbers, converting types.
    bool get_record(qen::rs::record& view) const;
    // Points the view at the item's value inside this record: a write through it
    // changes the record. False when the item is absent.
    bool get_field_by_item(unsigned short item, qen::rs::field& field);

    const std::shared_ptr<const dm_rec_info>& get_rec_info() const { return m_info; }

private:
    qen::rs::record view() const;

    std::shared_ptr<const dm_rec_info> m_info;
    mutable std::vector<unsigned char> m_bytes;
};
