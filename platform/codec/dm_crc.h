// The checksum by which client and server tell whether a table changed.
#pragma once

#include <cstdint>

#include "base/recordset.h"

// CRC-64 of the record count, record size, field count, descriptors and counted records;
// the owner's flag, version and extra head are not covered. 0 for a set without image.
uint64_t dm_recordset_crc64(const qen::rs::recordset& rs);
