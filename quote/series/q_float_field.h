// Single-precision reads and writes on the path every push takes. A field that holds a float
// is read or written in place, as the field's own conversion would leave it; a field of any
// other type converts through the field.
#pragma once

#include <cstring>

#include "base/rsfield.h"

inline bool q_float_field_is_plain(const qen::rs::field& f)
{
    return (f.get_type() == qen::rs::RS_FLOAT || f.get_type() == qen::rs::RS_FLOAT2) && f.get_width() == 4 &&
           f.get_buffer() != nullptr;
}

inline bool q_get_float(const qen::rs::field& f, float& value)
{
    if (!q_float_field_is_plain(f))
        return f.get(value);
    std::memcpy(&value, f.get_buffer(), 4);
    return true;
}

inline bool q_set_float(qen::rs::field& f, float value)
{
    if (!q_float_field_is_plain(f))
        return f.set(value);
    std::memcpy(f.get_buffer(), &value, 4);
    return true;
}
