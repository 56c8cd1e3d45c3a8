/*
 * Keeps a table of fixed-size records in one contiguous byte image: header, field descriptors,
 * optional extra head bytes, then the records. The constructors lay out an empty image and load
 * reads one from disk, each putting it in place only once it is complete. Capacity is not stored
 * but worked out from the image size, so growing means building a larger image. Record and field
 * access goes through record_at, which checks the bounds and gives pointers into the image; these
 * must be fetched again after a call that may rebuild it.
 */
#include "base/recordset.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace qen::rs {
namespace {

constexpr uint32_t k_header = sizeof(rs_header_t);

rs_header_t read_header(const unsigned char* image)
{
    rs_header_t h;
    std::memcpy(&h, image, sizeof h);
    return h;
}

const rs_fieldinfo_t* infos_of(const unsigned char* image)
{
    return reinterpret_cast<const rs_fieldinfo_t*>(image + k_header);
}

// Lets a unique_ptr own the file, so the early returns in load close it too.
struct file_closer {
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

bool image_is_sound(const unsigned char* image, uint64_t size)
{
    if (!image || size < k_header)
        return false;
    // The order of the tests matters: the size covers the header before it is read, and the head
    // and records are known to fit before the descriptors are walked.
    const rs_header_t h = read_header(image);
    if (h.headlen < k_header + 6u * h.fieldcount || h.recsize == 0)
        return false;
    // Computed in 64 bits so that a large reccount cannot wrap. A larger image passes, since the
    // bytes after the counted records are spare capacity.
    if (size < uint64_t{h.headlen} + uint64_t{h.recsize} * h.reccount)
        return false;
    const rs_fieldinfo_t* infos = infos_of(image);
    // Each field must end inside the record: with recsize 10, a field at offset 8 of width 4 would
    // end at 12 and is refused.
    for (uint16_t i = 0; i < h.fieldcount; ++i)
        if (uint32_t{infos[i].offset} + infos[i].width > h.recsize)
            return false;
    return true;
}

recordset::recordset(uint16_t recsize, uint32_t capacity)
{
    if (recsize == 0)
        return;
    const uint64_t size = k_header + uint64_t{recsize} * capacity;
    if (size > UINT32_MAX)
        return;
    binbuffer image(static_cast<uint32_t>(size));
    // A buffer that did not get its full size leaves the recordset without an image.
    if (image.size() != size)
        return;
    const rs_header_t h{k_header, 0, 0, 0, recsize, 0};
    std::memcpy(image.data(), &h, sizeof h);
    m_data = image;
}

namespace detail {

// Gives the head and record sizes for a new image. Both are summed in 32 bits and then held to
// 0xFFFF because the header stores them in 16. The outputs may be written even when the result is
// false.
bool new_layout(uint16_t fieldcount, const rs_fieldinfo_t* infos, uint16_t exheadlen, uint32_t& headlen,
                uint32_t& recsize)
{
    if (fieldcount == 0 || !infos)
        return false;
    recsize = 0;
    for (uint16_t i = 0; i < fieldcount; ++i)
        recsize += infos[i].width;
    headlen = k_header + 6u * fieldcount + exheadlen;
    return recsize != 0 && recsize <= 0xFFFF && headlen <= 0xFFFF;
}

void write_new_head(unsigned char* out, uint16_t fieldcount, const rs_fieldinfo_t* infos, uint32_t headlen,
                    uint32_t recsize)
{
    const rs_header_t h{static_cast<uint16_t>(headlen), 0, 0, 0, static_cast<uint16_t>(recsize), fieldcount};
    std::memcpy(out, &h, sizeof h);
    auto* laid = reinterpret_cast<rs_fieldinfo_t*>(out + k_header);
    uint16_t offset = 0;
    for (uint16_t i = 0; i < fieldcount; ++i) {
        laid[i] = infos[i];
        // The caller's offsets are replaced so that the fields lie back to back: widths 4, 8 and 2
        // get offsets 0, 4 and 12.
        laid[i].offset = offset;
        offset = static_cast<uint16_t>(offset + infos[i].width);
    }
}

}  // namespace detail

recordset::recordset(uint16_t fieldcount, const rs_fieldinfo_t* infos, uint32_t capacity, uint16_t exheadlen)
{
    uint32_t headlen = 0;
    uint32_t recsize = 0;
    if (!detail::new_layout(fieldcount, infos, exheadlen, headlen, recsize))
        return;
    const uint64_t size = headlen + uint64_t{recsize} * capacity;
    if (size > UINT32_MAX)
        return;
    binbuffer image(static_cast<uint32_t>(size));
    if (image.size() != size)
        return;
    detail::write_new_head(image.data(), fieldcount, infos, headlen, recsize);
    m_data = image;
}

// ---- header ----

// Header and descriptors lie inside the image.
bool recordset::head_fits() const
{
    const rs_header_t* h = header();
    return h && h->headlen >= k_header + 6u * h->fieldcount && h->headlen <= m_data.size();
}

uint16_t recordset::get_flag() const { return header() ? header()->flag : 0; }
// 0xFFFF marks a missing header, as 0 is the version a new image starts with.
uint16_t recordset::get_version() const { return header() ? header()->version : 0xFFFF; }
uint16_t recordset::get_recsize() const { return header() ? header()->recsize : 0; }
uint16_t recordset::get_fieldcount() const { return header() ? header()->fieldcount : 0; }
uint32_t recordset::get_reccount() const { return header() ? header()->reccount : 0; }

void recordset::set_flag(uint16_t flag)
{
    if (rs_header_t* h = header_mut())
        h->flag = flag;
}

void recordset::set_version(uint16_t version)
{
    if (rs_header_t* h = header_mut())
        h->version = version;
}

// ---- capacity and count ----

uint32_t recordset::get_capacity() const
{
    const rs_header_t* h = header();
    // These tests prevent a division by zero and an unsigned subtraction that would wrap.
    if (!h || h->recsize == 0 || h->headlen > m_data.size())
        return 0;
    // A partial record at the end does not count: 930 bytes after the head with recsize 50 give
    // 18.
    return (m_data.size() - h->headlen) / h->recsize;
}

bool recordset::rebuild(uint64_t size)
{
    if (size > UINT32_MAX)
        return false;
    // The work is done on a second buffer, so a failed resize leaves the recordset as it was.
    binbuffer fresh = m_data;
    if (!fresh.resize(static_cast<uint32_t>(size)))
        return false;
    m_data = fresh;  // the other sharers keep the old image
    return true;
}

bool recordset::set_capacity(uint32_t capacity)
{
    if (!head_fits() || get_recsize() == 0)
        return false;
    if (capacity == get_capacity())
        return true;
    if (!rebuild(header()->headlen + uint64_t{header()->recsize} * capacity))
        return false;
    // Fewer slots than records cuts the count: 1000 records with a capacity of 600 become 600. The
    // header is fetched anew because rebuild replaced the image.
    if (capacity < header()->reccount)
        header_mut()->reccount = capacity;
    return true;
}

// Lowering the count keeps the capacity. Raising it does not blank the added records, which show
// whatever bytes lie there.
bool recordset::set_reccount(uint32_t count)
{
    if (count == npos || !head_fits() || get_recsize() == 0)
        return false;
    const rs_header_t* h = header();
    if (count == h->reccount)
        return true;
    // A count of 100 that does not fit makes room for 150, and 2000 makes room for 3024.
    if (m_data.size() < h->headlen + uint64_t{h->recsize} * count) {
        // Room for half as many again (or 1024 more) keeps appends from rebuilding each time.
        const uint64_t grown = count < 1536 ? static_cast<uint64_t>(count * 1.5) : uint64_t{count} + 1024;
        if (!rebuild(h->headlen + uint64_t{h->recsize} * grown))
            return false;
    }
    // h may point into the replaced image by now, so the header is fetched again.
    header_mut()->reccount = count;
    return true;
}

bool recordset::append(uint32_t count)
{
    const uint64_t total = uint64_t{get_reccount()} + count;
    // The 64-bit total cannot wrap, and it must stay below npos, which is reserved to mean no
    // position.
    return total < npos && set_reccount(static_cast<uint32_t>(total));
}

void recordset::remove(uint32_t pos, uint32_t count)
{
    const uint32_t reccount = get_reccount();
    if (pos >= reccount || !is_valid())
        return;
    // Compared by subtraction because pos + count could wrap. With 10 records, remove(7, 5) drops
    // the last 3.
    if (count > reccount - pos)
        count = reccount - pos;
    const uint32_t recsize = get_recsize();
    unsigned char* first = m_data.data() + header()->headlen;
    // The records behind the gap move down over it, and the ranges may overlap. remove(2, 3) on 10
    // records moves five of them from position 5 to 2.
    std::memmove(first + uint64_t{pos} * recsize, first + (uint64_t{pos} + count) * recsize,
                 uint64_t{reccount - pos - count} * recsize);
    header_mut()->reccount = reccount - count;
}

void recordset::clear()
{
    if (rs_header_t* h = header_mut())
        h->reccount = 0;
}

// ---- descriptors ----

const rs_fieldinfo_t* recordset::get_fieldinfo(int index) const
{
    return head_fits() ? detail::fieldinfo_at(infos_of(m_data.data()), get_fieldcount(), index) : nullptr;
}

int recordset::get_fieldinfo_pos(uint16_t itemno) const
{
    return head_fits() ? detail::fieldinfo_pos(infos_of(m_data.data()), get_fieldcount(), itemno) : -1;
}

const rs_fieldinfo_t* recordset::get_fieldinfo_by_item(uint16_t itemno) const
{
    return get_fieldinfo(get_fieldinfo_pos(itemno));
}

uint16_t recordset::get_exheadlen() const
{
    // What the head holds beyond header and descriptors; head_fits guarantees the subtraction does
    // not go below zero.
    return head_fits() ? static_cast<uint16_t>(header()->headlen - k_header - 6u * header()->fieldcount) : 0;
}

unsigned char* recordset::get_exheadptr() const
{
    // With no extra head bytes this is already the address of the first record.
    return head_fits() ? m_data.data() + k_header + 6u * get_fieldcount() : nullptr;
}

// ---- records ----

uint32_t recordset::get_record_pos(int index) const
{
    const rs_header_t* h = header();
    if (!h)
        return npos;
    // Arithmetic only: neither the count nor the image size is consulted, so a result does not
    // prove that the record exists.
    const int64_t pos = h->headlen + int64_t{index} * h->recsize;
    return pos >= 0 && pos < npos ? static_cast<uint32_t>(pos) : npos;
}

unsigned char* recordset::record_at(const rs_header_t* h, int index) const
{
    if (!h || index < 0 || static_cast<uint32_t>(index) >= h->reccount || h->recsize == 0 ||
        h->headlen < k_header + 6u * h->fieldcount)
        return nullptr;
    const uint64_t pos = h->headlen + uint64_t(index) * h->recsize;
    // The count alone does not prove the bytes are present. With headlen 40 and recsize 16, record
    // 2 starts at 72 and needs an image of at least 88 bytes.
    if (pos + h->recsize > m_data.size())
        return nullptr;
    return m_data.data() + pos;
}

unsigned char* recordset::get_record_buffer(int index) const
{
    return record_at(header(), index);
}

bool recordset::set_record_buffer(int index, const void* source)
{
    unsigned char* at = get_record_buffer(index);
    if (!at || !source)
        return false;
    // The source must supply recsize bytes; it may be a record of this same image.
    std::memmove(at, source, get_recsize());
    return true;
}

bool recordset::set_record_blank(int index)
{
    unsigned char* at = get_record_buffer(index);
    if (!at)
        return false;
    std::memset(at, 0, get_recsize());
    return true;
}

record recordset::get_record(int index) const
{
    const rs_header_t* h = header();
    unsigned char* at = record_at(h, index);
    // Without descriptors there are no fields to offer, though get_record_buffer still reaches the
    // raw bytes.
    if (!at || h->fieldcount == 0)
        return record();
    return record(h->fieldcount, infos_of(m_data.data()), at, h->recsize);
}

unsigned char* recordset::get_field_buffer(int index, int field_index) const
{
    return get_record(index).get_field_buffer(field_index);
}

unsigned char* recordset::get_field_buffer_by_item(int index, uint16_t itemno) const
{
    return get_record(index).get_field_buffer_by_item(itemno);
}

bool recordset::set_field_buffer(int index, int field_index, const void* source)
{
    const record r = get_record(index);
    unsigned char* at = r.get_field_buffer(field_index);
    if (!at || !source)
        return false;
    // The source must supply as many bytes as the field is wide.
    std::memmove(at, source, r.get_fieldinfo(field_index)->width);
    return true;
}

bool recordset::set_field_buffer_by_item(int index, uint16_t itemno, const void* source)
{
    return set_field_buffer(index, get_fieldinfo_pos(itemno), source);
}

field recordset::get_field(int index, int field_index) const
{
    return get_record(index).get_field(field_index);
}

// ---- image ----

bool recordset::is_valid() const
{
    return image_is_sound(m_data.data(), m_data.size());
}

int recordset::get_data_lenght() const
{
    const rs_header_t* h = header();
    if (!h || h->headlen < k_header + 6u * h->fieldcount || h->recsize == 0)
        return 0;
    // The length in use, without spare capacity; one that does not fit an int is reported as 0.
    const uint64_t len = h->headlen + uint64_t{h->recsize} * h->reccount;
    return len <= INT32_MAX ? static_cast<int>(len) : 0;
}

bool recordset::load(const char* path)
{
    if (!path)
        return false;
    std::unique_ptr<FILE, file_closer> file(std::fopen(path, "rb"));
    struct stat st;
    // Only a regular file has a size that tells how much there is to read.
    if (!file || fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (size < k_header || size > UINT32_MAX)
        return false;
    binbuffer image(static_cast<uint32_t>(size));
    if (image.size() != size || std::fread(image.data(), 1, size, file.get()) != size)
        return false;
    // Checked before it replaces m_data, so a failed load keeps the former contents.
    if (!image_is_sound(image.data(), size))
        return false;
    m_data = image;
    return true;
}

bool recordset::save(const char* path) const
{
    if (!path || !is_valid())
        return false;
    // An existing file is emptied here, so a write that fails later has already lost its old
    // contents.
    FILE* file = std::fopen(path, "w+b");
    if (!file)
        return false;
    // Spare capacity is not written, so a saved set loads again with room for just its own
    // records.
    const size_t len = static_cast<size_t>(header()->headlen) + size_t{header()->recsize} * header()->reccount;
    const bool written = std::fwrite(m_data.data(), 1, len, file) == len;
    // Buffered bytes may reach the disk only on closing, so its result counts; the file is closed
    // even after a short write.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace qen::rs
