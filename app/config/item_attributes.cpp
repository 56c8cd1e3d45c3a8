/*
 * Converts between a column or cell element and the process's item number. A fixed number stands
 * in the element itself, while a dynamic one is stored as the parts that identify it and
 * registered again on reading, so its number may differ between runs.
 */
#include "app/config/item_attributes.h"

#include "data/item_registry.h"

namespace config_xml {

item_reference read_item_reference(const pt::ptree& element) {
    item_reference ref;
    ref.kind = number_attribute<int32_t>(element, "T", 1);
    ref.key = number_attribute<uint16_t>(element, "I", 0);
    if (ref.kind == 1) {
        ref.number = ref.key;
        // A fixed number needs no registry, so the remaining attributes are not looked at.
        return ref;
    }
    const auto sub_id = number_attribute<uint16_t>(element, "IH", 0);
    switch (ref.kind) {
    case item_kind::ta:
        ref.number = CreateTADynaItemNo(number_attribute<uint16_t>(element, "II", 0), sub_id);
        break;
    case item_kind::cloud_value:
        ref.number = CreateCValueDynaItemNo(text_attribute(element, "IN"), sub_id);
        break;
    case item_kind::cloud_index_count:
        ref.number = CreateCIndexCountDynaItemNo(text_attribute(element, "IN"), sub_id);
        break;
    default:
        ref.number = 0;
    }
    return ref;
}

bool write_item_reference(pt::ptree& element, uint16_t number) {
    if (ItemNoIsDefault(number)) {
        set_attribute(element, "I", format_int(number));
        return true;
    }
    ItemNoTypeInfo_t info;
    // The lookup comes before the first attribute is set, which leaves the element untouched on
    // failure.
    if (!GetItemNoTypeInfo(number, info)) return false;
    set_attribute(element, "T", format_int(info.vtype));
    set_attribute(element, "IH", format_int(info.sub_id));
    if (info.vtype == item_kind::ta)
        set_attribute(element, "II", format_int(info.id));
    else
        set_attribute(element, "IN", to_utf8(info.name));
    return true;
}

}  // namespace config_xml
