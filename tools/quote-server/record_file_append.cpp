/*
 * Extends an existing record file in place. The constructor reads the head and the last record and
 * leaves the object closed, with a count of 0, unless the sizes agree with the given fields.
 * append then writes the new records behind the old ones and the raised count into the head, and
 * carries its own count and length forward so that a further append fits the file.
 */
#include "tools/quote-server/record_file_append.h"
#include "tools/quote-server/linked_files.h"

#include <vector>

#include "platform/codec/dm_rec_info.h"
#include "tools/quote-server/record_builder.h"

namespace quote_server {

namespace {

// The file's head: head length (2 bytes), flag (2), version (2), record count (4), record size
// (2) and field count (2), little-endian; the records follow the head.
constexpr size_t head_size = 14, count_offset = 6;

// Starts at the highest byte: 2C 01 gives 1, then 256 + 44 = 300.
uint32_t read_le(const unsigned char* bytes, int length)
{
    uint32_t value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

}  // namespace

appendable_records::appendable_records(const std::string& path, const dm_rec_info& fields)
    : m_path(path), m_last(blank_records(fields, 1))
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    unsigned char head[head_size];
    if (!file || std::fread(head, 1, sizeof head, file.get()) != sizeof head)
        return;
    const uint32_t head_length = read_le(head, 2), count = read_le(head + count_offset, 4);
    const uint32_t size = read_le(head + 10, 2);
    if (head_length != m_last.get_record_pos(0) || size != m_last.get_recsize() ||
        read_le(head + 12, 2) != m_last.get_fieldcount() || count == 0)
        return;
    // The length must match exactly. A head of 110 bytes and 3 records of 40 ask for 230 bytes,
    // with the last record at 190.
    const uint64_t length = head_length + uint64_t{size} * count;
    std::vector<unsigned char> last(size);
    if (std::fseek(file.get(), 0, SEEK_END) != 0 || std::ftell(file.get()) != static_cast<long>(length) ||
        std::fseek(file.get(), static_cast<long>(length - size), SEEK_SET) != 0 ||
        std::fread(last.data(), 1, size, file.get()) != size || !m_last.set_record_buffer(0, last.data()))
        return;
    // Set only after every check has passed, as open() goes by the count.
    m_count = count;
    m_length = length;
}

qen::xdate appendable_records::last_date() const
{
    qen::xdate day;
    if (const int field = m_last.get_fieldinfo_pos(102); field >= 0)
        m_last.get_field(0, field).get(day);
    return day;
}

bool appendable_records::append(const qen::rs::recordset& records)
{
    const uint32_t added = records.get_reccount();
    if (!open() || added == 0 || records.get_recsize() != m_last.get_recsize())
        return added == 0;
    // Comes before the opening for writing, so that the handle is on the folder's own copy.
    if (!own_copy_if_shared(m_path))
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> opened(std::fopen(m_path.c_str(), "r+b"), std::fclose);
    FILE* file = opened.get();
    // The file as it was read: a file changed since is not written into blindly.
    if (!file || std::fseek(file, 0, SEEK_END) != 0 || std::ftell(file) != static_cast<long>(m_length))
        return false;
    const size_t bytes = size_t{records.get_recsize()} * added;
    unsigned char count[4];
    for (int i = 0; i < 4; ++i)
        count[i] = static_cast<unsigned char>((m_count + added) >> (8 * i));
    // Records first, count last: if the records fail to go out, the head still tells the old
    // count.
    const bool written = std::fwrite(records.get_record_buffer(0), 1, bytes, file) == bytes &&
                         std::fseek(file, count_offset, SEEK_SET) == 0 &&
                         std::fwrite(count, 1, sizeof count, file) == sizeof count;
    // Closing writes out what is still buffered, so its result counts too. It runs even after a
    // failed write, and release keeps the pointer from closing the file twice.
    if (std::fclose(opened.release()) != 0 || !written)
        return false;
    m_count += added;
    m_length += bytes;
    return true;
}

}  // namespace quote_server
