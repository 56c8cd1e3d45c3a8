/*
 * Lays out a company sheet as one plain text: a heading, then each section with its title, its
 * labelled fields and its tables. The sheet's strings are UTF-8 and are converted piece by piece
 * as they are appended.
 */
#include "tools/quote-server/company_pages.h"

#include <algorithm>

#include "base/common/xstr.h"
#include "tools/quote-server/company_sections.h"

namespace quote_server {

namespace {

// Columns padded in code page 936 bytes, where a Chinese character is two bytes and as wide as
// two digits on screen.
std::string table_text(const company_table& table)
{
    std::vector<std::vector<std::string>> lines{table.header};
    lines.insert(lines.end(), table.rows.begin(), table.rows.end());
    std::vector<size_t> widths(table.header.size(), 0);
    // Cells are converted before they are measured, since two Chinese characters take six bytes in
    // UTF-8 but four here. Cells beyond the header's columns are neither converted nor printed.
    for (auto& line : lines)
        for (size_t c = 0; c < line.size() && c < widths.size(); ++c) {
            line[c] = XStr::UTF82GBK(line[c]);
            widths[c] = std::max(widths[c], line[c].size());
        }
    std::string text = "    " + XStr::UTF82GBK(table.caption) + "\n";
    for (const auto& line : lines) {
        std::string row = "    ";
        // In a column 6 bytes wide a 4-byte cell gets 2 + 2 spaces; a line's last cell gets none.
        for (size_t c = 0; c < line.size() && c < widths.size(); ++c)
            row += line[c] + std::string(c + 1 < line.size() ? widths[c] - line[c].size() + 2 : 0, ' ');
        text += row + "\n";
    }
    return text;
}

}  // namespace

std::string company_page_text(const company_sheet& sheet)
{
    std::string text = XStr::UTF82GBK(sheet.profile.short_name + "(" + sheet.code + ") 公司资料") + "\n";
    for (const company_section& section : company_sections(sheet)) {
        text += "\n" + XStr::UTF82GBK("☆" + section.title + "☆") + "\n";
        for (const auto& [label, value] : section.fields)
            text += "    " + XStr::UTF82GBK(label + ": " + value) + "\n";
        // table_text() returns converted text, so it must not be converted again.
        for (const company_table& table : section.tables)
            text += "\n" + table_text(table);
    }
    return text;
}

}  // namespace quote_server
