#pragma once
// A small quote-like layout shared by the record-set and record-set-file tests.
#include <fstream>
#include <string>
#include <vector>

#include "base/recordset.h"
#include "tests/support/temp_folder.h"

namespace rs_fixture {

using qen::rs::rs_fieldinfo_t;

// Offsets are deliberately wrong: creation lays fields back to back.
inline const std::vector<rs_fieldinfo_t>& bar_fields()
{
    static const std::vector<rs_fieldinfo_t> fields = {
        {102, qen::rs::RS_DATE, 99, 4},
        {105, qen::rs::RS_INT32, 99, 4},
        {211, qen::rs::RS_DOUBLE, 99, 8},
        {5, qen::rs::RS_TEXT, 99, 6},
    };
    return fields;
}
constexpr uint16_t k_bar_recsize = 22;

// Fills record i with date 20240101 + i, close 1000 + i, volume i / 2, text "r<i>".
inline void fill_bar(qen::rs::record r, int i)
{
    r.get_field_by_item(102).set(qen::xdate(20240101 + i));
    r.get_field_by_item(105).set(1000 + i);
    r.get_field_by_item(211).set(i / 2.0);
    r.get_field_by_item(5).set("r" + std::to_string(i));
}

inline int close_of(const qen::rs::record& r)
{
    int v = -1;
    r.get_field_by_item(105).get(v);
    return v;
}

inline qen::rs::recordset bars(int count)
{
    const auto& f = bar_fields();
    qen::rs::recordset set(static_cast<uint16_t>(f.size()), f.data(), 4);
    set.set_reccount(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i)
        fill_bar(set.get_record(i), i);
    return set;
}

// The saved bytes of a record set: head and records.
inline std::string image_bytes(const qen::rs::recordset& set)
{
    return std::string(reinterpret_cast<const char*>(set.get_data().data()),
                       static_cast<size_t>(set.get_data_lenght()));
}

// `image` with the bytes at `at` replaced, to break one header or descriptor value.
inline std::string patched(std::string image, size_t at, std::initializer_list<unsigned char> bytes)
{
    for (unsigned char b : bytes)
        image[at++] = static_cast<char>(b);
    return image;
}

struct image_case {
    const char* name;
    std::string bytes;
    bool sound;
};

// Images of two bars, sound and broken, that every reader of images must tell apart.
inline std::vector<image_case> image_cases()
{
    const std::string good = image_bytes(bars(2));
    const size_t last_offset = 14 + 6 * 3 + 3;  // offset of the last descriptor's field
    return {
        {"the image as saved", good, true},
        {"spare bytes after the records", good + std::string(5, '\0'), true},
        {"empty", "", false},
        {"header cut", good.substr(0, 10), false},
        {"13 bytes", good.substr(0, 13), false},
        {"cut inside the records", good.substr(0, good.size() - 1), false},
        {"more records counted than held", patched(good, 6, {3, 0, 0, 0}), false},
        {"a count that wraps 32-bit sizes", patched(good, 6, {0xFF, 0xFF, 0xFF, 0xFF}), false},
        {"huge record count", patched(good, 6, {0xFF, 0xFF, 0xFF, 0x7F}), false},
        {"head length below 14", patched(good, 0, {13, 0}), false},
        {"head shorter than its descriptors", patched(good, 0, {20, 0}), false},
        {"head longer than the file", patched(good, 0, {0xFF, 0xFF}), false},
        {"record size 0", patched(good, 10, {0, 0}), false},
        {"field past the record", patched(good, last_offset, {20, 0}), false},
    };
}

// A file in a fresh temporary folder, removed with it.
class temp_file {
public:
    explicit temp_file(const std::string& name) : m_path(m_folder / name) {}
    const char* c_str() const { return m_path.c_str(); }
    std::string read() const { return read_file(m_path); }
    void write(const std::string& bytes) const
    {
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << bytes;
    }

private:
    temp_folder m_folder;
    std::string m_path;
};

}  // namespace rs_fixture
