// Cloud packages as they come from the server or a snapshot file: reading must stay inside the
// bytes whatever the lengths and counts say, and a package that is taken must write back to
// exactly the bytes it was read from. A package refused at its header goes in a second time with
// the version, body length and CRC made to fit its body, so that mutated entries are parsed, not
// only caught by the CRC.
#include "app/account/cloud_package.h"
#include "base/crc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Put(uint8_t* at, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Version 1 at 0, the CRC-64 of the body at 10, the body's length at 18.
std::vector<uint8_t> WithFittingHeader(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> fitted(data, data + size);
    const uint64_t body = size - CCloudPackage::kHeaderSize;
    Put(fitted.data(), CCloudPackage::kVersion, 2);
    Put(fitted.data() + 10, qen::crc64(0, fitted.data() + CCloudPackage::kHeaderSize, body), 8);
    Put(fitted.data() + 18, body, 4);
    return fitted;
}

// True when the package was taken.
bool Exercise(const uint8_t* data, size_t size)
{
    CCloudPackage package;
    if (!package.LoadFromBuffer(data, static_cast<uint32_t>(size)))
        return false;
    for (const auto& entry : package.GetEntries())
        (void)CCloudPackage::IsUserFileOf(entry.id, entry.name);
    qen::binbuffer again;
    if (!package.Serialise(again) || again.size() != size || std::memcmp(again.data(), data, size) != 0)
        std::abort();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (Exercise(data, size) || size < CCloudPackage::kHeaderSize || size > UINT32_MAX)
        return 0;
    const std::vector<uint8_t> fitted = WithFittingHeader(data, size);
    if (std::memcmp(fitted.data(), data, size) != 0)
        Exercise(fitted.data(), fitted.size());
    return 0;
}
