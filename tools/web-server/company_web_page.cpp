/*
 * Turns a company sheet into an HTML fragment without a page frame. company_sections splits the
 * sheet, and each section becomes a heading, a table of its fields if it has some, and its
 * captioned tables. Titles, captions and cells pass through html_escaped on the way in.
 */
#include "tools/web-server/company_web_page.h"

#include "tools/quote-server/company_sections.h"

namespace web_server {

namespace {

// The tag goes in unescaped, so it must be a plain element name such as td or th.
std::string cells(const char* tag, const std::vector<std::string>& row)
{
    std::string html = "<tr>";
    for (const std::string& cell : row)
        html += std::string("<") + tag + ">" + html_escaped(cell) + "</" + tag + ">";
    return html + "</tr>";
}

}  // namespace

// Going byte by byte keeps UTF-8 intact: the bytes of a multi-byte character are 0x80 or above and
// match none of the four cases.
std::string html_escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string company_page_body(const quote_server::company_sheet& sheet)
{
    std::string html = "<p class=\"name\">" + html_escaped(sheet.profile.short_name + "(" + sheet.code + ")") + "</p>";
    for (const quote_server::company_section& section : quote_server::company_sections(sheet)) {
        html += "<h2>" + html_escaped(section.title) + "</h2>";
        if (!section.fields.empty()) {
            html += "<table class=\"fields\">";
            for (const auto& [label, value] : section.fields)
                html += cells("td", {label, value});
            html += "</table>";
        }
        // Unlike an empty field list, a table without rows is still written, with its caption and
        // header.
        for (const quote_server::company_table& table : section.tables) {
            html += "<table><caption>" + html_escaped(table.caption) + "</caption>" + cells("th", table.header);
            for (const auto& row : table.rows)
                html += cells("td", row);
            html += "</table>";
        }
    }
    return html;
}

}  // namespace web_server
