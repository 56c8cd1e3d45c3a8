// The readers of the formula directory's binary files over any bytes: a formula file (as an
// unprotected file, so that no password prompt opens), a parameter-set file and a hidden-line
// file. Counts and lengths past the bytes must fail before anything is allocated for them.
#include "app/formulas/store/taf_file.h"
#include "base/crc.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() >= 5) {
        // Unprotected, with a checksum that matches, so that the records themselves are read.
        bytes[2] = 0;
        const uint16_t sum = qen::crc16(bytes.data() + 5, static_cast<int>(bytes.size() - 5));
        std::memcpy(bytes.data() + 3, &sum, 2);
    }
    std::vector<TAF_StudyPtr> studies;
    TAF_File().ImportStudiesFrom(bytes, studies);
    const std::string raw(reinterpret_cast<const char*>(data), size);
    std::vector<TAF_ParamSet> sets;
    TAF_File::ParseParams(raw, sets);
    std::vector<TAF_DrawHide> hides;
    TAF_File::ParseDrawHide(raw, hides);
    return 0;
}
