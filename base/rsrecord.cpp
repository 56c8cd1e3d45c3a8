/*
 * Points a view at descriptors and bytes owned elsewhere, and blanks or copies those bytes as one
 * block whose length comes from the descriptors and is held within the record size.
 */
#include "base/rsrecord.h"

#include <cstring>

namespace qen::rs {

void record::reset(uint16_t fieldcount, const rs_fieldinfo_t* infos, void* data, uint32_t recsize)
{
    m_count = fieldcount;
    m_infos = infos;
    m_data = static_cast<unsigned char*>(data);
    m_recsize = recsize;
}

uint32_t record::span_of_last_field() const
{
    if (m_count == 0 || !m_infos)
        return 0;
    // The last descriptor alone decides: offset 12 and width 4 give 16, or 0 when m_recsize is 15.
    const rs_fieldinfo_t& last = m_infos[m_count - 1];
    const uint32_t span = uint32_t{last.offset} + last.width;
    return span <= m_recsize ? span : 0;
}

void record::set_blank()
{
    if (m_data)
        std::memset(m_data, 0, span_of_last_field());
}

bool record::copy(const record& other)
{
    if (&other == this)
        return true;
    if (m_count != other.m_count)
        return false;
    if (m_data == other.m_data)
        return true;
    if (!m_data || !other.m_data || !m_infos)
        return false;
    uint32_t len = 0;
    if (m_infos == other.m_infos) {
        len = span_of_last_field();
    } else {
        // With separate descriptor arrays only this record's widths are summed: 4, 8 and 2 give
        // 14.
        for (uint16_t i = 0; i < m_count; ++i)
            len += m_infos[i].width;
    }
    if (len == 0 || len > m_recsize || len > other.m_recsize)
        return false;
    std::memmove(m_data, other.m_data, len);
    return true;
}

}  // namespace qen::rs
