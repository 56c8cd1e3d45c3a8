// Loads a record-set image from untrusted bytes, in memory (a received packet) and through
// a file (load and the record-set file), then reads every value it offers. An image the file
// readers would refuse goes through them a second time mended (its header made to fit its bytes), so
// that mutated records and fields are read, not only refused.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "base/recordset.h"
#include "base/rsfile.h"
#include "fuzz/support/sound_recordset.h"

namespace {

void read_everything(const qen::rs::recordset& set)
{
    std::string text;
    qen::xdatetime when;
    double number = 0;
    const int records = static_cast<int>(set.get_reccount() < 64 ? set.get_reccount() : 64);
    for (int i = -1; i <= records; ++i) {
        for (int k = -1; k <= set.get_fieldcount() && k < 64; ++k) {
            const qen::rs::field f = set.get_field(i, k);
            f.get(text);
            f.get(when);
            f.get(number);
        }
        set.get_record(i).set_blank();
    }
    if (set.get_exheadptr())
        std::memset(set.get_exheadptr(), 0, set.get_exheadlen());
}

void read_file(const char* path)
{
    qen::rs::rsfile file(true);
    if (!file.open(path))
        return;
    std::string text;
    int n = 0;
    for (bool more = file.first(); more && !file.eof() && n < 64; more = file.next(), ++n)
        for (int k = 0; k < file.get_fieldcount() && k < 64; ++k)
            file.get_field(k).get(text);
    qen::binbuffer block;
    file.first();
    file.get_record_block(block, 64);
    read_everything(file.to_recordset());
}

// As a file, kept in memory.
void read_as_file(const uint8_t* data, size_t size)
{
    static const int fd = memfd_create("rsimage", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return;
    qen::rs::recordset loaded;
    if (loaded.load(path.c_str()))
        read_everything(loaded);
    read_file(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // As received: whatever is_valid says, no accessor may reach outside the bytes.
    qen::binbuffer image(static_cast<uint32_t>(size));
    if (size != 0)
        std::memcpy(image.data(), data, size);
    const qen::rs::recordset received(image);
    received.is_valid();
    read_everything(received);

    read_as_file(data, size);

    // Mended from the bytes as they came (the reads above blank records in place).
    qen::binbuffer mended(static_cast<uint32_t>(size));
    if (size != 0)
        std::memcpy(mended.data(), data, size);
    if (fuzz_support::make_recordset_sound(mended.data(), mended.size()) && std::memcmp(mended.data(), data, size) != 0) {
        read_everything(qen::rs::recordset(mended));
        read_as_file(mended.data(), size);
    }
    return 0;
}
