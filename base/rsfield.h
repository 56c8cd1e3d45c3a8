#pragma once
// Typed values of a record set: the field descriptor of the image and a view of one value
// that converts between the field's type and the caller's type.
#include <cstdint>
#include <string>

#include "base/xdate.h"

namespace qen::rs {

// Type codes of a field; codes 17 to 255 are unused and behave like RS_NONE.
enum : uint8_t {
    RS_NONE = 0,     // bytes only, no conversions
    RS_INT8 = 1,
    RS_UINT8 = 2,
    RS_INT16 = 3,
    RS_UINT16 = 4,
    RS_INT32 = 5,
    RS_UINT32 = 6,
    RS_INT64 = 7,
    RS_UINT64 = 8,
    RS_FLOAT = 9,
    RS_FLOAT2 = 10,  // a second float code, the same as RS_FLOAT
    RS_DOUBLE = 11,
    RS_DATE = 12,    // packed xdate
    RS_TIME = 13,    // packed xtime
    RS_DATETIME = 14,  // date word, then time word
    RS_TEXT = 15,    // zero-terminated, at most width - 1 characters
    RS_RAW = 16,     // bytes copied as they are
};

#pragma pack(push, 1)
// A field descriptor as it lies in the image: 6 bytes, little-endian.
struct rs_fieldinfo_t {
    uint16_t itemno;  // the key by which callers find a field
    uint8_t type;
    uint16_t offset;  // inside the record
    uint8_t width;
};
#pragma pack(pop)
static_assert(sizeof(rs_fieldinfo_t) == 6);

// A view of one value; it owns nothing.
class field {
public:
    field() = default;
    field(uint8_t type, uint8_t width, void* value) { reset(type, width, value); }
    virtual ~field() = default;
    field(const field&) = default;
    field& operator=(const field&) = default;

    void reset(uint8_t type, uint8_t width, void* value)
    {
        m_type = type;
        m_width = width;
        m_value = static_cast<unsigned char*>(value);
    }
    // Points the view at a caller's variable with the variable's own type.
    void reset(char& v) { reset(RS_INT8, 1, &v); }
    void reset(unsigned char& v) { reset(RS_UINT8, 1, &v); }
    void reset(short& v) { reset(RS_INT16, 2, &v); }
    void reset(unsigned short& v) { reset(RS_UINT16, 2, &v); }
    void reset(int& v) { reset(RS_INT32, 4, &v); }
    void reset(unsigned int& v) { reset(RS_UINT32, 4, &v); }
    void reset(int64_t& v) { reset(RS_INT64, 8, &v); }
    void reset(uint64_t& v) { reset(RS_UINT64, 8, &v); }
    void reset(float& v) { reset(RS_FLOAT, 4, &v); }
    void reset(double& v) { reset(RS_DOUBLE, 8, &v); }
    void reset(xdate& v) { reset(RS_DATE, 4, &v); }
    void reset(xtime& v) { reset(RS_TIME, 4, &v); }
    void reset(xdatetime& v) { reset(RS_DATETIME, 8, &v); }
    // A text view over the string's characters, as wide as the string (at most 255).
    void reset(std::string& v);

    bool is_valid() const;
    uint8_t get_type() const { return m_type; }
    uint8_t get_width() const { return m_width; }
    unsigned char* get_buffer() const { return m_value; }

    void set_blank();
    // Raw bytes to the start of the value; the rest is left alone.
    bool set(const void* bytes, uint8_t len);
    bool set(char v);
    bool set(unsigned char v);
    bool set(short v);
    bool set(unsigned short v);
    bool set(int v);
    bool set(unsigned int v);
    bool set(int64_t v);
    bool set(uint64_t v);
    bool set(float v);
    bool set(double v);
    bool set(const xdate& v);
    bool set(const xtime& v);
    bool set(const xdatetime& v);
    bool set(const std::string& v);

    bool get(char& v) const;
    bool get(unsigned char& v) const;
    bool get(short& v) const;
    bool get(unsigned short& v) const;
    bool get(int& v) const;
    bool get(unsigned int& v) const;
    bool get(int64_t& v) const;
    bool get(uint64_t& v) const;  // the same 8 bytes as the signed form
    bool get(float& v) const;
    bool get(double& v) const;
    bool get(xdate& v) const;
    bool get(xtime& v) const;
    bool get(xdatetime& v) const;
    bool get(std::string& v) const;

    // Stores the other value converted to this field's type.
    bool copy(const field& source);

private:
    template <typename T> bool set_integer(T v);
    bool set_real(double v);
    template <typename T> bool get_number(T& v) const;
    bool set_text_fitting(const std::string& text);
    bool set_part(uint32_t packed, uint8_t own_type, unsigned word, const std::string& text);
    bool get_part(uint32_t& packed, uint8_t own_type, unsigned word) const;
    std::string stored_text() const;

    uint8_t m_type = RS_NONE;
    uint8_t m_width = 0;
    unsigned char* m_value = nullptr;
};

namespace detail {
// Descriptor lookups shared by records, record sets and record-set files (inline: they
// sit on every field access).
inline const rs_fieldinfo_t* fieldinfo_at(const rs_fieldinfo_t* infos, uint16_t count, int index)
{
    return (infos && index >= 0 && index < count) ? infos + index : nullptr;
}

inline int fieldinfo_pos(const rs_fieldinfo_t* infos, uint16_t count, uint16_t itemno)
{
    for (int i = 0; infos && i < count; ++i)
        if (infos[i].itemno == itemno)
            return i;
    return -1;
}
}  // namespace detail

}  // namespace qen::rs
