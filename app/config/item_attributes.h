// The item number of a column or cell element: "T" says how it is given (1 a fixed number in
// "I"; 2 a formula output line from "II" and "IH"; 3 a cloud value and 4 a cloud index count
// named by "IN" with sub id "IH"). Dynamic numbers come from the process's item-number
// registry. Include only in .cpp files: it brings in the property tree.
#pragma once

#include "app/config/config_xml.h"

#include <cstdint>

namespace config_xml {

struct item_reference {
    int32_t kind = 1;     // "T"
    uint16_t key = 0;     // "I": the number itself for kind 1, for every kind the user-formula key
    uint16_t number = 0;  // the item number; 0 for an unknown kind
};

// Reads "T" and "I", and for the dynamic kinds "IN" (code page 936 in the registry), "II" and
// "IH", registering the dynamic number.
item_reference read_item_reference(const pt::ptree& element);

// Writes the attributes that name the item: "I" for a catalogue, extended or user-formula
// number; "T", "IH" and then "II" (formula output) or "IN" (the other kinds) for a dynamic
// number. False, writing nothing, when the registry does not know the number.
bool write_item_reference(pt::ptree& element, uint16_t number);

}  // namespace config_xml
