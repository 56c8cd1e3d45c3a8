/*
 * Turns a symbol list into bytes and back, and keeps those bytes in a ".sym" file. The layout is
 * the first box, the entry count, market and code of each entry, then the second box, with boxes
 * and count as 32-bit integers. Loading reads the whole file into memory before it is parsed.
 */
#include "app/account/download_info_symbols.h"

#include "base/binstream.h"
#include "base/common/xpath.h"
#include "base/replace_file.h"

#include <fstream>
#include <iterator>

std::string FormatSymbolList(const download_symbol_list& list)
{
    qen::binwriter out;
    out.write(static_cast<int32_t>(list.first_box ? 1 : 0));
    out.write(static_cast<int32_t>(list.symbols.size()));
    for (const symbol_info& s : list.symbols) {
        out.write(s.market);
        out.write(s.code);
    }
    out.write(static_cast<int32_t>(list.second_box ? 1 : 0));
    return std::string(reinterpret_cast<const char*>(out.buffer()), out.len());
}

download_symbol_list_read ParseSymbolList(const void* bytes, std::size_t len)
{
    download_symbol_list_read result;
    // The reader takes a 32-bit length, so a longer input is refused here instead of being
    // shortened by the cast below.
    if (len == 0 || len > UINT32_MAX)
        return result;
    qen::binreader in(bytes, static_cast<uint32_t>(len));
    int32_t first = 0;
    int32_t count = 0;
    if (!in.read(first) || !in.read(count))
        return result;
    result.header = true;
    // The count comes from the file: entries are read one by one, never reserved for.
    for (int32_t i = 0; i < count; ++i) {
        symbol_info s;
        // A cut inside an entry drops that entry and returns with both boxes still false, since
        // they are set after the loop.
        if (!in.read(s.market) || !in.read(s.code))
            return result;
        result.list.symbols.push_back(std::move(s));
    }
    int32_t second = 0;
    // A file that ends right after its entries still counts as complete, with the second box off.
    if (!in.read(second))
        second = 0;
    result.list.first_box = first != 0;
    result.list.second_box = second != 0;
    result.complete = true;
    return result;
}

bool SaveSymbolList(const std::string& folder, const std::string& stem, const download_symbol_list& list)
{
    const std::string path = XPath::CombinePath(folder, stem + ".sym");
    return qen::replace_file(path, FormatSymbolList(list));
}

download_symbol_list_read LoadSymbolList(const std::string& folder, const std::string& stem)
{
    std::ifstream in(XPath::CombinePath(folder, stem + ".sym"), std::ios::binary);
    if (!in)
        return {};
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ParseSymbolList(bytes.data(), bytes.size());
}
