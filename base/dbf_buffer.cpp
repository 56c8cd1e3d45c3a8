/*
 * Holds one dBASE table as a byte image and hands out pointers into it. reset() copies the bytes,
 * checks that the records lie within them and settles the field offsets; later lookups rely on
 * those checks and only compare positions with the counts. Views point into the image, so a later
 * reset() can change what they show or leave them dangling.
 */
#include "base/dbf.h"

#include <cstring>

namespace qen::dbf {
namespace {

constexpr uint32_t kSpare = 4096;

// A name of 11 characters fills the array and has no NUL, so the search for its end is bounded.
std::string field_name(const dbf_fieldinfo_t& f) { return std::string(f.name, strnlen(f.name, sizeof(f.name))); }

}  // namespace

void dbf_buffer::clear() {
    // Only the header is zeroed and the allocation is kept for the next reset(); with a record
    // count and head length of 0, record and field lookups find nothing.
    if (is_valid()) std::memset(m_image.data(), 0, sizeof(dbf_header_t));
    m_names.clear();
}

void dbf_buffer::reset(const unsigned char* data, int length) {
    clear();
    if (!data || length < static_cast<int>(sizeof(dbf_header_t))) return;
    const uint32_t len = static_cast<uint32_t>(length);
    if (m_image.size() < len + kSpare && !m_image.resize(len + kSpare)) return;
    std::memcpy(m_image.data(), data, len);

    const dbf_header_t* h = get_header();
    // A head of 97 bytes and 10 records of 20 bytes end at 297: longer input is accepted, shorter
    // input refused. The sum needs 64 bits because a 16-bit length times a 32-bit count can pass 4
    // GiB.
    const uint64_t table_end = uint64_t{h->head_length} + uint64_t{h->record_length} * h->record_number;
    if (table_end > len || !place_fields()) clear();
}

// Gives descriptors that store an offset below the running one the running offset, names
// them, and refuses a table whose fields reach past the end of a record.
bool dbf_buffer::place_fields() {
    const uint16_t count = get_fieldinfo_count();
    const uint64_t record_length = get_header()->record_length;
    uint64_t running = 1;  // the byte after the deletion flag
    dbf_fieldinfo_t* f = fields();
    for (uint16_t i = 0; i < count; ++i) {
        // Two fields of 10 and 5 bytes with stored offsets of 0 get the offsets 1 and 11, and the
        // record must then have at least 16 bytes. A larger stored offset is kept, which allows
        // gaps.
        if (f[i].offset < running) f[i].offset = static_cast<uint32_t>(running);
        running = uint64_t{f[i].offset} + f[i].length;
        if (running > record_length) return false;
        m_names[field_name(f[i])] = i;
    }
    return true;
}

const dbf_header_t* dbf_buffer::get_header() const {
    return m_image.size() ? reinterpret_cast<const dbf_header_t*>(m_image.data()) : nullptr;
}

dbf_fieldinfo_t* dbf_buffer::fields() const {
    return reinterpret_cast<dbf_fieldinfo_t*>(m_image.data() + sizeof(dbf_header_t));
}

unsigned char dbf_buffer::get_signature() const { return is_valid() ? get_header()->signature : 0; }
unsigned char dbf_buffer::get_year() const { return is_valid() ? get_header()->year : 0; }
unsigned char dbf_buffer::get_month() const { return is_valid() ? get_header()->month : 0; }
unsigned char dbf_buffer::get_day() const { return is_valid() ? get_header()->day : 0; }
unsigned int dbf_buffer::get_record_number() const { return is_valid() ? get_header()->record_number : 0; }
unsigned short dbf_buffer::get_head_length() const { return is_valid() ? get_header()->head_length : 0; }
unsigned short dbf_buffer::get_record_length() const { return is_valid() ? get_header()->record_length : 0; }

unsigned short dbf_buffer::get_fieldinfo_count() const {
    const unsigned short head = get_head_length();
    // A head of 97 bytes gives 97 / 32 - 1 = 2 fields, the odd byte being the terminator. The
    // result is at most 2046, so npos is never a real position.
    return head < sizeof(dbf_header_t) ? 0 : static_cast<unsigned short>(head / sizeof(dbf_fieldinfo_t) - 1);
}

const dbf_fieldinfo_t* dbf_buffer::get_fieldinfo(unsigned short pos) const {
    return pos < get_fieldinfo_count() ? fields() + pos : nullptr;
}

unsigned short dbf_buffer::get_fieldinfo_pos(const std::string& name) const {
    if (!is_valid()) return npos;
    const auto it = m_names.find(name);
    return it == m_names.end() ? npos : it->second;
}

unsigned char* dbf_buffer::record_start(unsigned int rec) const {
    if (rec >= get_record_number()) return nullptr;
    return m_image.data() + get_head_length() + uint64_t{get_record_length()} * rec;
}

unsigned char* dbf_buffer::get_record_buffer(unsigned int rec) { return record_start(rec); }
const unsigned char* dbf_buffer::get_reocord_buffer(unsigned int rec) const { return record_start(rec); }

bool dbf_buffer::get_record(unsigned int rec, record& out) const {
    if (!is_valid()) return false;
    out.reset(get_fieldinfo_count(), fields(), record_start(rec));
    return true;
}

record dbf_buffer::get_record(unsigned int rec) const {
    record r;
    get_record(rec, r);
    return r;
}

unsigned char* dbf_buffer::get_field_buffer(unsigned short pos, unsigned int rec) const {
    const dbf_fieldinfo_t* f = get_fieldinfo(pos);
    unsigned char* start = record_start(rec);
    // The offset needs no test here: place_fields() has kept each field inside its record.
    return f && start ? start + f->offset : nullptr;
}

bool dbf_buffer::get_field(unsigned short pos, unsigned int rec, field& out) const {
    unsigned char* data = get_field_buffer(pos, rec);
    if (!data) return false;
    out.reset(get_fieldinfo(pos), data);
    return true;
}

field dbf_buffer::get_field(unsigned short pos, unsigned int rec) const {
    field f;
    get_field(pos, rec, f);
    return f;
}

}  // namespace qen::dbf
