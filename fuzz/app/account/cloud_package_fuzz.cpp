// Cloud packages as they come from the server or a snapshot file: reading must stay inside the
// bytes whatever the lengths and counts say, and a package that is taken must write back to
// exactly the bytes it was read from.
#include "app/account/cloud_package.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CCloudPackage package;
    if (!package.LoadFromBuffer(data, static_cast<uint32_t>(size)))
        return 0;
    for (const auto& entry : package.GetEntries())
        (void)CCloudPackage::IsUserFileOf(entry.id, entry.name);
    qen::binbuffer again;
    if (!package.Serialise(again) || again.size() != size || std::memcmp(again.data(), data, size) != 0)
        std::abort();
    return 0;
}
