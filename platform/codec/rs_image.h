// Checks of a record-set image that comes from outside (a peer's packet body).
#pragma once

#include <cstdint>

// True when the len bytes are exactly one record-set image whose header, descriptors and
// records agree: head length covers the descriptors, the widths add up to the record
// size, every field lies inside the record, and the counted records fill the rest.
bool rs_image_is_sound(const unsigned char* bytes, uint32_t len);
