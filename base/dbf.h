// Reader of dBASE (.dbf) tables: the file is read whole under a shared lock, the table's bytes
// are kept in a shared buffer, and records and fields are views into it. Nothing is written.
#pragma once

#include "base/binbuffer.h"

#include <bit>
#include <cstdint>
#include <map>
#include <string>

namespace qen::dbf {

static_assert(std::endian::native == std::endian::little, "the table image is little-endian");

#pragma pack(push, 1)
struct dbf_header_t {
    uint8_t signature;
    uint8_t year;
    uint8_t month;
    uint8_t day;
    uint32_t record_number;
    uint16_t head_length;    // header, descriptors and terminator
    uint16_t record_length;  // including the one-byte deletion flag
    uint8_t reserved[20];
};

struct dbf_fieldinfo_t {
    char name[11];  // padded with NUL bytes
    char type;      // C, N, D, L...; not interpreted
    uint32_t offset;  // within a record
    uint8_t length;
    uint8_t decimals;
    uint8_t reserved[14];
};
#pragma pack(pop)
static_assert(sizeof(dbf_header_t) == 32 && sizeof(dbf_fieldinfo_t) == 32);

constexpr uint16_t npos = 0xFFFF;

// A view of one field value. Every getter is false only when the view is empty; text that is
// not a number gives 0.
class field {
public:
    field() = default;
    field(const dbf_fieldinfo_t* info, unsigned char* data) : m_info(info), m_data(data) {}
    void reset(const dbf_fieldinfo_t* info, unsigned char* data) { m_info = info, m_data = data; }
    bool is_valid() const { return m_info && m_data; }
    const dbf_fieldinfo_t* get_fieldinfo() const { return m_info; }
    unsigned char* get_buffer() const { return m_data; }

    bool get(char& v) const;
    bool get(unsigned char& v) const;
    bool get(std::string& v) const;  // up to the first NUL
    bool get(short& v) const;        // the low 16 bits of the 32-bit value
    bool get(unsigned short& v) const;
    bool get(int& v) const;
    bool get(unsigned int& v) const;
    bool get(long long& v) const;
    bool get(unsigned long long& v) const;
    bool get(float& v) const;
    bool get(double& v) const;

private:
    std::string trimmed() const;  // the text without white space at either end
    template <typename T, typename Parse>
    bool number(T& v, Parse parse) const;

    const dbf_fieldinfo_t* m_info = nullptr;
    unsigned char* m_data = nullptr;
};

// A view of one record: its descriptors and its first byte.
class record {
public:
    record() = default;
    record(uint16_t count, const dbf_fieldinfo_t* fields, unsigned char* data)
        : m_count(count), m_fields(fields), m_data(data) {}
    void reset(uint16_t count, const dbf_fieldinfo_t* fields, unsigned char* data) {
        m_count = count, m_fields = fields, m_data = data;
    }
    bool is_valid() const { return m_count && m_fields && m_data; }
    uint16_t get_fieldcount() const { return m_count; }
    unsigned char* get_buffer() const { return m_data; }

    const dbf_fieldinfo_t* get_fieldinfo(uint16_t pos) const;
    const dbf_fieldinfo_t* get_fieldinfo(const std::string& name) const { return get_fieldinfo(get_fieldinfo_pos(name)); }
    // The first descriptor of that exact name; npos when none.
    uint16_t get_fieldinfo_pos(const std::string& name) const;
    bool get_field(uint16_t pos, field& out) const;
    bool get_field(const std::string& name, field& out) const { return get_field(get_fieldinfo_pos(name), out); }
    field get_field(uint16_t pos) const;
    field get_field(const std::string& name) const { return get_field(get_fieldinfo_pos(name)); }

private:
    uint16_t m_count = 0;
    const dbf_fieldinfo_t* m_fields = nullptr;
    unsigned char* m_data = nullptr;
};

// The bytes of one table. A table whose records or fields lie outside its bytes is refused
// and leaves the buffer cleared.
class dbf_buffer {
public:
    dbf_buffer() = default;
    dbf_buffer(const unsigned char* data, int length) { reset(data, length); }
    virtual ~dbf_buffer() = default;

    void reset(const unsigned char* data, int length);
    void clear();
    bool is_valid() const { return m_image.size() > sizeof(dbf_header_t); }

    const dbf_header_t* get_header() const;
    unsigned char get_signature() const;
    unsigned char get_year() const;
    unsigned char get_month() const;
    unsigned char get_day() const;
    unsigned int get_record_number() const;
    unsigned short get_head_length() const;
    unsigned short get_record_length() const;
    unsigned short get_fieldinfo_count() const;
    const dbf_fieldinfo_t* get_fieldinfo(unsigned short pos) const;
    const dbf_fieldinfo_t* get_fieldinfo(const std::string& name) const { return get_fieldinfo(get_fieldinfo_pos(name)); }
    unsigned short get_fieldinfo_pos(const std::string& name) const;

    unsigned char* get_record_buffer(unsigned int rec);
    const unsigned char* get_reocord_buffer(unsigned int rec) const;
    // True whenever the table is valid; the view's data is missing when `rec` is out of range.
    bool get_record(unsigned int rec, record& out) const;
    record get_record(unsigned int rec) const;

    unsigned char* get_field_buffer(unsigned short pos, unsigned int rec) const;
    unsigned char* get_field_buffer(const std::string& name, unsigned int rec) const {
        return get_field_buffer(get_fieldinfo_pos(name), rec);
    }
    bool get_field(unsigned short pos, unsigned int rec, field& out) const;
    bool get_field(const std::string& name, unsigned int rec, field& out) const {
        return get_field(get_fieldinfo_pos(name), rec, out);
    }
    field get_field(unsigned short pos, unsigned int rec) const;
    field get_field(const std::string& name, unsigned int rec) const { return get_field(get_fieldinfo_pos(name), rec); }

private:
    dbf_fieldinfo_t* fields() const;
    unsigned char* record_start(unsigned int rec) const;
    bool place_fields();

    binbuffer m_image;  // the table, followed by at least 4,096 spare bytes
    std::map<std::string, uint16_t> m_names;
};

// A table file opened for reading; other processes may read and write it meanwhile.
class dbf_file {
public:
    dbf_file() = default;
    virtual ~dbf_file();
    dbf_file(const dbf_file&) = delete;
    dbf_file& operator=(const dbf_file&) = delete;

    bool open(const std::string& path);  // true at once when a file is open
    void close();
    // Reads the whole file under a shared lock and hands it to the buffer's reset; true when
    // every byte was read, even when the buffer refuses the table.
    bool load(dbf_buffer& buffer);

private:
    int m_fd = -1;
    binbuffer m_read;
};

}  // namespace qen::dbf
