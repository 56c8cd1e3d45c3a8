#pragma once
// The one table format of the system: typed fields named by item number and fixed-size
// little-endian records, in one shared byte image:
//   14-byte header {head length, flag, version, record count (32 bits), record size,
//   field count}, 6-byte field descriptors, an extra head of the owner's, the records.
// The same image is what a record-set file holds.
#include <cstdint>

#include "base/binbuffer.h"
#include "base/rsfield.h"
#include "base/rsrecord.h"

namespace qen::rs {

#pragma pack(push, 1)
struct rs_header_t {
    uint16_t headlen;  // 14 + 6 x field count + extra-head length
    uint16_t flag;
    uint16_t version;
    uint32_t reccount;
    uint16_t recsize;
    uint16_t fieldcount;
};
#pragma pack(pop)
static_assert(sizeof(rs_header_t) == 14);

class recordset {
public:
    static constexpr uint32_t npos = 0xFFFFFFFFu;

    recordset() = default;
    recordset(const binbuffer& image) : m_data(image) {}
    // Raw records without descriptors.
    recordset(uint16_t recsize, uint32_t capacity);
    // Offsets in `infos` are ignored: fields are laid back to back in the given order.
    recordset(uint16_t fieldcount, const rs_fieldinfo_t* infos, uint32_t capacity, uint16_t exheadlen = 0);

    uint16_t get_flag() const;
    void set_flag(uint16_t flag);
    uint16_t get_version() const;  // 0xFFFF with no image
    void set_version(uint16_t version);
    uint16_t get_recsize() const;
    uint16_t get_fieldcount() const;
    uint32_t get_reccount() const;

    uint32_t get_capacity() const;
    // The capacity, count and growth calls answer false when the image could not be
    // rebuilt (the record set is then unchanged).
    bool set_capacity(uint32_t capacity);
    bool set_reccount(uint32_t count);
    bool append(uint32_t count);
    void remove(uint32_t pos, uint32_t count);
    void clear();

    const rs_fieldinfo_t* get_fieldinfo(int index) const;
    int get_fieldinfo_pos(uint16_t itemno) const;
    const rs_fieldinfo_t* get_fieldinfo_by_item(uint16_t itemno) const;
    uint16_t get_exheadlen() const;
    unsigned char* get_exheadptr() const;

    uint32_t get_record_pos(int index) const;
    unsigned char* get_record_buffer(int index) const;
    bool set_record_buffer(int index, const void* source);
    bool set_record_blank(int index);
    record get_record(int index) const;
    unsigned char* get_field_buffer(int index, int field_index) const;
    unsigned char* get_field_buffer_by_item(int index, uint16_t itemno) const;
    bool set_field_buffer(int index, int field_index, const void* source);
    bool set_field_buffer_by_item(int index, uint16_t itemno, const void* source);
    field get_field(int index, int field_index) const;

    // Header, descriptors and records all lie inside the image.
    bool is_valid() const;
    binbuffer get_data() const { return m_data; }
    int get_data_lenght() const;

    bool load(const char* path);
    // Writes head and records (not the spare capacity); false on any failed write or close.
    bool save(const char* path) const;

private:
    const rs_header_t* header() const
    {
        return m_data.size() >= sizeof(rs_header_t) ? reinterpret_cast<const rs_header_t*>(m_data.data()) : nullptr;
    }
    rs_header_t* header_mut() { return const_cast<rs_header_t*>(header()); }
    bool head_fits() const;
    // Record `index` when it lies inside the image, or null.
    unsigned char* record_at(const rs_header_t* h, int index) const;
    bool rebuild(uint64_t size);

    binbuffer m_data;
};

namespace detail {
// The sizes of a new image laid out from descriptors: false when the fields are missing,
// their widths sum to 0 or above 65535, or the head would pass 65535 bytes.
bool new_layout(uint16_t fieldcount, const rs_fieldinfo_t* infos, uint16_t exheadlen, uint32_t& headlen,
                uint32_t& recsize);
// Writes the header of a new image and its descriptors, fields laid back to back in order;
// the extra head is left as it is (zero in a new block).
void write_new_head(unsigned char* out, uint16_t fieldcount, const rs_fieldinfo_t* infos, uint32_t headlen,
                    uint32_t recsize);
}  // namespace detail

// Checks an image from outside (a file, a packet) before it is used: sizes, counts and
// descriptors in 64-bit arithmetic against the bytes there are.
bool image_is_sound(const unsigned char* image, uint64_t size);

}  // namespace qen::rs
