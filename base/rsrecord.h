#pragma once
// A view of one record of a record set: its descriptors and its bytes. It owns nothing.
#include <cstdint>

#include "base/rsfield.h"

namespace qen::rs {

class record {
public:
    record() = default;
    // `recsize` bounds the fields: a descriptor reaching past it gives no field. Views made
    // by the record set and the record-set file always pass it.
    record(uint16_t fieldcount, const rs_fieldinfo_t* infos, void* data, uint32_t recsize = UINT32_MAX)
    {
        reset(fieldcount, infos, data, recsize);
    }
    void reset(uint16_t fieldcount, const rs_fieldinfo_t* infos, void* data, uint32_t recsize = UINT32_MAX);

    bool is_valid() const { return m_count != 0 && m_infos && m_data; }
    uint16_t get_fieldcount() const { return m_count; }
    unsigned char* get_buffer() const { return m_data; }

    const rs_fieldinfo_t* get_fieldinfo(int index) const { return detail::fieldinfo_at(m_infos, m_count, index); }
    int get_fieldinfo_pos(uint16_t itemno) const { return detail::fieldinfo_pos(m_infos, m_count, itemno); }
    const rs_fieldinfo_t* get_fieldinfo_by_item(uint16_t itemno) const
    {
        return get_fieldinfo(get_fieldinfo_pos(itemno));
    }

    unsigned char* get_field_buffer(int index) const
    {
        const rs_fieldinfo_t* info = get_fieldinfo(index);
        if (!info || !m_data || uint32_t{info->offset} + info->width > m_recsize)
            return nullptr;
        return m_data + info->offset;
    }
    unsigned char* get_field_buffer_by_item(uint16_t itemno) const
    {
        return get_field_buffer(get_fieldinfo_pos(itemno));
    }
    bool get_field(int index, field& out) const
    {
        unsigned char* at = get_field_buffer(index);
        if (!at) {
            out.reset(RS_NONE, 0, nullptr);
            return false;
        }
        out.reset(m_infos[index].type, m_infos[index].width, at);
        return true;
    }
    field get_field(int index) const
    {
        field out;
        get_field(index, out);
        return out;
    }
    bool get_field_by_item(uint16_t itemno, field& out) const { return get_field(get_fieldinfo_pos(itemno), out); }
    field get_field_by_item(uint16_t itemno) const { return get_field(get_fieldinfo_pos(itemno)); }

    // Zero-fills the record up to the end of its last field.
    void set_blank();
    // Copies the bytes of another record with as many fields; nothing is converted.
    bool copy(const record& other);

private:
    uint32_t span_of_last_field() const;

    uint16_t m_count = 0;
    const rs_fieldinfo_t* m_infos = nullptr;
    unsigned char* m_data = nullptr;
    uint32_t m_recsize = 0;
};

}  // namespace qen::rs
