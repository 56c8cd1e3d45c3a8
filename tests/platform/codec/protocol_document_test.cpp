// The protocol reference in docs/protocol.md against the code both ends use: its message tables
// name every message of the packet catalogue with its id and nothing else, its item table gives
// each catalogue item's type and width, and its CRC-64 check value is the one computed here.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/crc.h"
#include "platform/codec/item_catalogue.h"
#include "platform/codec/pkt/packets.h"

namespace {

// Reads the whole document from the path that the build defines as QEN_PROTOCOL_DOCUMENT. If the
// file cannot be opened the text is empty, and the tests then fail because they find no entries.
std::string document()
{
    std::ifstream in(QEN_PROTOCOL_DOCUMENT);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of the document from the heading `from` up to the next heading of that level.
std::vector<std::string> section(const std::string& text, const std::string& from)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // The heading marks with their space: "## " for "## Item numbers". A "### " subheading does
    // not start with this and so stays inside the section.
    const std::string level = from.substr(0, from.find(' ') + 1);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        // The whole line must equal the heading. If it is never found, the result is empty.
        if (line == from) {
            inside = true;
            continue;
        }
        if (inside && line.rfind(level, 0) == 0)
            break;
        if (inside)
            lines.push_back(line);
    }
    return lines;
}

// Splits a table row into its cells without the spaces around them: "| a | b |" gives "a" and "b".
// Nothing follows the last bar, so it adds no empty cell.
std::vector<std::string> cells(const std::string& row)
{
    std::vector<std::string> out;
    std::istringstream in(row);
    std::string cell;
    std::getline(in, cell, '|');  // before the first bar
    while (std::getline(in, cell, '|')) {
        const size_t first = cell.find_first_not_of(' ');
        const size_t last = cell.find_last_not_of(' ');
        out.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return out;
}

// Gives at least one part: a text without the separator comes back whole, and "a / b" split at " /
// " gives "a" and "b".
std::vector<std::string> split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t next; (next = text.find(separator, at)) != std::string::npos; at = next + separator.size())
        out.push_back(text.substr(at, next - at));
    out.push_back(text.substr(at));
    return out;
}

// The text between the first pair of backquotes.
std::string quoted(const std::string& text)
{
    const size_t open = text.find('`');
    // Without any backquote, open + 1 wraps to 0 and this search finds nothing either, so the
    // result is empty.
    const size_t close = text.find('`', open + 1);
    return open == std::string::npos || close == std::string::npos ? "" : text.substr(open + 1, close - open - 1);
}

TEST(ProtocolDocument, TheMessageTablesNameEveryMessageOfTheCatalogueWithItsId)
{
    // A multimap, so that an id listed twice keeps both entries and shows up in the comparison.
    // These three classes are added by hand, since the catalogue macro supplies only the others.
    std::multimap<uint32_t, std::string> catalogue{
        {qen::net::pkt::alive_request::ID, "qen::net::pkt::alive_request"},
        {qen::net::pkt::test_network_speed_request::ID, "qen::net::pkt::test_network_speed_request"},
        {qen::net::pkt::test_network_speed_response::ID, "qen::net::pkt::test_network_speed_response"},
    };
#define QEN_CATALOGUE_ENTRY(cls, id, layout) catalogue.emplace(id, #cls);
    QEN_PACKET_CATALOGUE(QEN_CATALOGUE_ENTRY)
#undef QEN_CATALOGUE_ENTRY

    std::multimap<uint32_t, std::string> documented;
    for (const std::string& line : section(document(), "## Messages and their fields")) {
        // Only rows whose first cell starts with a hexadecimal id count; the table's head and its
        // separator line are passed over.
        if (line.rfind("| 0x", 0) != 0)
            continue;
        const std::vector<std::string> row = cells(line);
        ASSERT_GE(row.size(), 2u) << line;
        const std::vector<std::string> ids = split(row[0], " / ");
        const std::vector<std::string> classes = split(row[1], " / ");
        // The loop uses one index for both lists, so a row that pairs ids and classes unevenly
        // must stop the test here.
        ASSERT_EQ(ids.size(), classes.size()) << line;
        for (size_t i = 0; i < ids.size(); ++i)
            documented.emplace(static_cast<uint32_t>(std::stoul(ids[i], nullptr, 16)), quoted(classes[i]));
    }
    EXPECT_EQ(documented, catalogue);
}

TEST(ProtocolDocument, TheItemTableGivesEachCatalogueItemItsTypeAndWidth)
{
    std::map<unsigned, std::pair<unsigned, unsigned>> documented;  // item -> type, width
    for (const std::string& line : section(document(), "## Item numbers")) {
        const std::vector<std::string> row = cells(line);
        // Data rows have four cells and start with a digit, which leaves out the table head, the
        // separator line and ordinary text.
        if (row.size() != 4 || row[0].empty() || !std::isdigit(static_cast<unsigned char>(row[0][0])))
            continue;
        // A row may cover a range: "6000-6004" stands for five items of one type and width. For a
        // single number the front and back are the same part.
        const std::vector<std::string> range = split(row[0], "-");
        const unsigned first = std::stoul(range.front()), last = std::stoul(range.back());
        for (unsigned item = first; item <= last; ++item) {
            // The insertion fails if an earlier row or range already gave this item.
            EXPECT_TRUE(documented.emplace(item, std::pair{std::stoul(row[1]), std::stoul(row[2])}).second)
                << "item " << item << " twice";
        }
    }
    ASSERT_FALSE(documented.empty());
    // Goes through all 16-bit numbers, so an item missing on either side is found. The counter is
    // wider than 16 bits because an unsigned short would wrap after 65535 and never end the loop.
    for (unsigned item = 0; item <= 0xFFFF; ++item) {
        unsigned char type = 0, width = 0;
        const bool known = dm_get_itemno_type_info(static_cast<unsigned short>(item), type, width);
        const auto at = documented.find(item);
        ASSERT_EQ(known, at != documented.end()) << "item " << item;
        if (known) {
            EXPECT_EQ(at->second, (std::pair<unsigned, unsigned>{type, width})) << "item " << item;
        }
    }
}

TEST(ProtocolDocument, TheCrcCheckValueIsTheOneComputed)
{
    char value[32];
    std::snprintf(value, sizeof value, "\"123456789\" give 0x%016llX",
                  static_cast<unsigned long long>(qen::crc64(0, "123456789", 9)));
    std::string checksums;
    // Lines are joined with a space so that a phrase broken across two lines of the document is
    // still found.
    for (const std::string& line : section(document(), "## Checksums"))
        checksums += line + " ";
    EXPECT_NE(checksums.find(value), std::string::npos) << value;
}

}  // namespace
