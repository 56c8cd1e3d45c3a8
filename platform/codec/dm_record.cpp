#include "platform/codec/dm_record.h"

#include <algorithm>

#include "platform/codec/copy_plan.h"

namespace {

// Copies every field of `to` whose item `from` also carries; false when one does not convert.
bool copy_by_item(const qen::rs::record& from, qen::rs::record& to) {
    if (!from.is_valid() || !to.is_valid()) return false;
    std::optional<copy_plan> spare;
    const copy_plan& plan = copy_plan_for(to.get_fieldinfo(0), to.get_fieldcount(),
                                          from.get_fieldinfo(0), from.get_fieldcount(), spare);
    bool converted = false;
    if (plan.apply_if_inside(to, from, converted)) return converted;
    // A view too short for some of its fields: field by field, skipping those outside it.
    bool all = true;
    qen::rs::field src, dst;
    for (int i = 0; i < to.get_fieldcount(); ++i) {
        if (!from.get_field_by_item(to.get_fieldinfo(i)->itemno, src)) continue;
        to.get_field(i, dst);
        all = dst.copy(src) && all;
    }
    return all;
}

}  // namespace

dm_record::dm_record(std::shared_ptr<const dm_rec_info> info)
    : m_info(info ? std::move(info) : std::make_shared<const dm_rec_info>()),
      m_bytes(m_info->record_size(), 0) {}

qen::rs::record dm_record::view() const {
    return qen::rs::record(m_info->fieldinfo_count(), m_info->get_fieldinfo(), m_bytes.data());
}

void dm_record::set_blank() { std::fill(m_bytes.begin(), m_bytes.end(), 0); }

bool dm_record::set_record(const qen::rs::record& from) {
    qen::rs::record self = view();
    return copy_by_item(from, self);
}

bool dm_record::get_record(qen::rs::record& to) const { return copy_by_item(view(), to); }

bool dm_record::get_field_by_item(unsigned short item, qen::rs::field& field) {
    return view().get_field_by_item(item, field);
}
