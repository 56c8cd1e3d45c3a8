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

uint32_t read_le(const unsigned char* bytes, int length)
{
    uint32_t value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

}  // namespace

appendable_records::appendable_records(const std::string& path, const dm_rec_info& fields)
    : m_last(blank_records(fields, 1))
{
    if (!own_copy_if_shared(path))
        return;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "r+b"), std::fclose);
    unsigned char head[head_size];
    if (!file || std::fread(head, 1, sizeof head, file.get()) != sizeof head)
        return;
    const uint32_t head_length = read_le(head, 2), count = read_le(head + count_offset, 4);
    const uint32_t size = read_le(head + 10, 2);
    if (head_length != m_last.get_record_pos(0) || size != m_last.get_recsize() ||
        read_le(head + 12, 2) != m_last.get_fieldcount() || count == 0)
        return;
    std::vector<unsigned char> last(size);
    if (std::fseek(file.get(), 0, SEEK_END) != 0 ||
        std::ftell(file.get()) != static_cast<long>(head_length + uint64_t{size} * count) ||
        std::fseek(file.get(), static_cast<long>(head_length + uint64_t{size} * (count - 1)), SEEK_SET) != 0 ||
        std::fread(last.data(), 1, size, file.get()) != size || !m_last.set_record_buffer(0, last.data()))
        return;
    m_count = count;
    m_file = std::move(file);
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
    if (!m_file || added == 0 || records.get_recsize() != m_last.get_recsize())
        return added == 0;
    const size_t bytes = size_t{records.get_recsize()} * added;
    unsigned char count[4];
    for (int i = 0; i < 4; ++i)
        count[i] = static_cast<unsigned char>((m_count + added) >> (8 * i));
    FILE* file = m_file.get();
    const bool written = std::fseek(file, 0, SEEK_END) == 0 &&
                         std::fwrite(records.get_record_buffer(0), 1, bytes, file) == bytes &&
                         std::fseek(file, count_offset, SEEK_SET) == 0 &&
                         std::fwrite(count, 1, sizeof count, file) == sizeof count;
    return std::fclose(m_file.release()) == 0 && written;
}

}  // namespace quote_server
