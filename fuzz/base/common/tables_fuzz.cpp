// Hostile table images: the first byte picks the reader, the rest is the image. Every reader
// walks all that the image claims to hold; the sanitizers catch any read outside it.
#include "base/dataset.h"
#include "base/dbf.h"
#include "base/dsfile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Both loops run up to and including the count, so an index equal to it is asked for as well: with
// 3 records claimed, r takes 0 to 3. The cap of 64 bounds the work when the header claims a huge
// number.
void walk_dbf(const uint8_t* data, size_t size) {
    qen::dbf::dbf_buffer table(data, static_cast<int>(size));
    const unsigned records = std::min(table.get_record_number(), 64u);
    for (unsigned r = 0; r <= records; ++r) {
        const qen::dbf::record rec = table.get_record(r);
        for (uint16_t f = 0; f <= rec.get_fieldcount(); ++f) {
            const qen::dbf::field field = rec.get_field(f);
            std::string text;
            double d;
            long long ll;
            int i;
            field.get(text);
            field.get(d);
            field.get(ll);
            field.get(i);
            if (const auto* info = table.get_fieldinfo(f)) {
                // The name may fill its whole array with no terminating zero, so the length is
                // bounded by the array size.
                std::string name(info->name, strnlen(info->name, sizeof(info->name)));
                table.get_field(name, r).get(text);
            }
        }
    }
}

void walk_dataset(qen::ds::dataset& t) {
    std::string buf;
    const uint32_t count = std::min(t.get_index_size(), 256u);
    for (uint32_t i = 0; i < count; ++i) {
        const qen::ds::ds_index_t* e = t.get_index_by_pos(i);
        if (!e) break;
        // The length is the image's own claim: beyond 1 MiB the entry's data is not read, so a few
        // bytes cannot demand a buffer of gigabytes. The lookup by id still runs.
        if (e->length <= (1u << 20)) {
            buf.resize(e->length);
            t.read_data(reinterpret_cast<unsigned char*>(buf.data()), e);
        }
        t.get_index_by_id(e->id);
    }
    // The edits come after the walk, so that it sees the entries as the image gave them.
    t.insert(7, reinterpret_cast<const unsigned char*>("fuzz"), 4);
    t.remove(7);
    t.cleanup();
}

void walk_dsfile(const uint8_t* data, size_t size) {
    // The process id keeps parallel runs from overwriting each other's file.
    static const std::string path = "/tmp/tables_fuzz_" + std::to_string(::getpid()) + ".ds";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    {
        qen::ds::dsfile file;
        if (file.open(path.c_str())) {
            qen::ds::dataset all = file.to_dataset();
            walk_dataset(all);
            file.insert(9, reinterpret_cast<const unsigned char*>("fuzz"), 4);
            file.remove(1);
        }  // a change: the close compacts
    }
    // Opened only after the block above has closed the first object, so this reads the file as
    // that close left it.
    qen::ds::dsfile again(true);
    if (again.open(path.c_str())) again.to_dataset();
    std::remove(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t pick = data[0] % 3;
    ++data, --size;
    if (pick == 0) {
        walk_dbf(data, size);
    } else if (pick == 1) {
        // The image cut into a head and a data buffer at the head's own claim.
        uint32_t count = 0;
        if (size >= 12) std::memcpy(&count, data + 8, 4);
        // The head is 16 bytes plus 18 per entry, cut to what is there: a count of 2 gives 52, but
        // a 40-byte image gives a head of 40 and an empty body. The 64-bit product keeps a large
        // count from wrapping to a small head.
        const size_t head_len = std::min<size_t>(size, 16 + 18 * uint64_t{count});
        qen::binbuffer head(static_cast<uint32_t>(head_len)), body(static_cast<uint32_t>(size - head_len));
        if (head_len) std::memcpy(head.data(), data, head_len);
        if (size > head_len) std::memcpy(body.data(), data + head_len, size - head_len);
        qen::ds::dataset t(head, body);
        walk_dataset(t);
    } else {
        walk_dsfile(data, size);
    }
    return 0;
}
