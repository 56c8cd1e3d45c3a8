#pragma once
// A small quote-like layout shared by the record-set and record-set-file tests.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/recordset.h"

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

// A file path under the temporary directory, removed when the object goes.
class temp_file {
public:
    explicit temp_file(const std::string& name)
        : m_path((std::filesystem::temp_directory_path() / ("qen_a1_" + name)).string())
    {
        std::filesystem::remove(m_path);
    }
    ~temp_file() { std::filesystem::remove(m_path); }
    const char* c_str() const { return m_path.c_str(); }

    std::string read() const
    {
        std::string out;
        if (FILE* f = std::fopen(m_path.c_str(), "rb")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
                out.append(buf, n);
            std::fclose(f);
        }
        return out;
    }
    void write(const std::string& bytes) const
    {
        FILE* f = std::fopen(m_path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

private:
    std::string m_path;
};

}  // namespace rs_fixture
