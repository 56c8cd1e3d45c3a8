// The item-number catalogue: the record-set type code and byte width of every data item.
#pragma once

#include <cstdint>

// True with the type code and width of a catalogue item; false (outputs untouched) for a
// number the catalogue does not hold.
bool dm_get_itemno_type_info(unsigned short item, unsigned char& type, unsigned char& width);
