#include "dmc/block_document.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <boost/property_tree/detail/rapidxml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <sstream>
#include <string_view>

#include "base/common/text_codec.h"
#include "base/common/xstr.h"
#include "base/strutil.h"
#include "modules/block/b_module.h"

namespace {

namespace pt = boost::property_tree;

// The user's own watch lists: reading adds to them and never clears them.
const std::string self_symbol_category = "\xd7\xd4\xd1\xa1\xb9\xc9";

using xml_node = pt::detail::rapidxml::xml_node<char>;

bool is_element(const xml_node* node, const char* tag)
{
    return node->type() == pt::detail::rapidxml::node_element && std::strcmp(node->name(), tag) == 0;
}

// An element with no attribute and no child element is passed over.
bool has_content(const xml_node* element)
{
    if (element->first_attribute())
        return true;
    for (const xml_node* child = element->first_node(); child; child = child->next_sibling()) {
        if (child->type() == pt::detail::rapidxml::node_element)
            return true;
    }
    return false;
}

std::string_view raw_attribute(const xml_node* element, const char* name)
{
    const auto* attribute = element->first_attribute(name);
    return attribute ? std::string_view(attribute->value(), attribute->value_size()) : std::string_view();
}

// UTF-8 in the document, GBK in memory: a character that GBK lacks is dropped, not replaced.
std::string gbk_of_document_text(std::string_view text)
{
    // Codes, and most names' neighbours, are plain ASCII: the same bytes in both.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(text);
    const std::string utf8(text);
    const std::string whole = XStr::UTF82GBK(utf8);
    if (std::count(whole.begin(), whole.end(), '?') == std::count(utf8.begin(), utf8.end(), '?'))
        return whole;
    std::string kept;
    for (const wchar_t c : qen::text::utf8_to_wide(utf8)) {
        const std::string bytes = qen::text::wide_to_gbk(std::wstring_view(&c, 1));
        if (c == L'?' || bytes != "?")
            kept += bytes;
    }
    return kept;
}

std::string text_attribute(const xml_node* element, const char* name)
{
    return gbk_of_document_text(raw_attribute(element, name));
}

// A decimal number within the type; anything else reads as 0.
template <class T>
T number_attribute(const xml_node* element, const char* name)
{
    return qen::str::parse_unsigned<T>(std::string(raw_attribute(element, name)));
}

// Index, begin date and combination method of a BLK or BLK2; date and method are set also
// when absent.
void read_block_attributes(const xml_node* element, const block_info& key, b_module& target)
{
    const symbol_info index{number_attribute<uint8_t>(element, "S"), text_attribute(element, "C")};
    if (index.market != 0 || !index.code.empty())
        target.set_block_index(key, index);
    target.set_block_begin_date(key, qen::xdate(number_attribute<uint32_t>(element, "D")));
    target.set_block_combo_method(key, number_attribute<uint8_t>(element, "CM"));
}

// Appends the members that an M or SEC element names; none for any other element.
void add_members_of(const xml_node* element, const section_lookup& sections, std::vector<symbol_info>& members)
{
    if (!element->first_attribute())
        return;
    if (is_element(element, "M")) {
        symbol_info member{number_attribute<uint8_t>(element, "S"), text_attribute(element, "C")};
        if (member.market != 0 && !member.code.empty())
            members.push_back(std::move(member));
    } else if (is_element(element, "SEC") && sections) {
        std::vector<symbol_info> section;
        sections(section, number_attribute<uint16_t>(element, "C"));
        members.insert(members.end(), section.begin(), section.end());
    }
}

// A BLK2: a level-2 block whose members are also its parent's (appended, in the document's
// order, to the parent's members still to be added).
void read_child_block(const xml_node* element, const block_info& parent, b_module& target,
                      const section_lookup& sections, std::vector<symbol_info>& parent_members)
{
    if (!has_content(element))
        return;
    const block_info key{parent.category, parent.name, text_attribute(element, "N")};
    if (target.create_block(key.category, key.parent, key.name) != 0 || !target.has_block(key))
        return;
    read_block_attributes(element, key, target);
    std::vector<symbol_info> members;
    for (const xml_node* child = element->first_node(); child; child = child->next_sibling())
        add_members_of(child, sections, members);
    if (members.empty())
        return;
    // One change of each block for all its members: the full market's blocks hold thousands.
    target.add_block_members(key, members);
    parent_members.insert(parent_members.end(), members.begin(), members.end());
}

void read_block(const xml_node* element, const std::string& category, b_module& target,
                const section_lookup& sections)
{
    const block_info key{category, text_attribute(element, "N")};
    if (target.create_block(key.category, key.name) != 0)
        return;
    read_block_attributes(element, key, target);
    std::vector<symbol_info> members;
    for (const xml_node* child = element->first_node(); child; child = child->next_sibling()) {
        if (is_element(child, "BLK2"))
            read_child_block(child, key, target, sections, members);
        else
            add_members_of(child, sections, members);
    }
    if (!members.empty())
        target.add_block_members(key, members);
}

void read_category(const xml_node* element, b_module& target, const section_lookup& sections)
{
    const std::string name = text_attribute(element, "N");
    if (name != self_symbol_category)
        target.clear_category_block(name);
    for (const xml_node* child = element->first_node(); child; child = child->next_sibling()) {
        if (is_element(child, "BLK") && has_content(child))
            read_block(child, name, target, sections);
    }
}

pt::ptree& add_element(pt::ptree& parent, const char* tag)
{
    return parent.add_child(tag, pt::ptree());
}

void set_attribute(pt::ptree& element, const char* name, const std::string& value)
{
    element.put_child(pt::ptree::path_type(std::string("<xmlattr>/") + name, '/'), pt::ptree(value));
}

}  // namespace

bool read_block_document(const std::string& xml, b_module& target, const section_lookup& sections)
{
    // The parser of the property trees, without building a tree of the document: the full
    // market's file holds tens of thousands of members, and a tree node per element and per
    // attribute cost more than reading them. The parser changes its buffer in place.
    std::vector<char> text(xml.begin(), xml.end());
    text.push_back('\0');
    pt::detail::rapidxml::xml_document<char> document;
    try {
        document.parse<0>(text.data());
    } catch (const std::exception&) {
        return false;
    }
    const xml_node* top = document.first_node();
    const xml_node* config = top;
    while (config && !is_element(config, "Config_V1"))
        config = config->next_sibling();
    for (const xml_node* child = config ? config->first_node() : top; child; child = child->next_sibling()) {
        if (is_element(child, "CATEGORY") && has_content(child))
            read_category(child, target, sections);
    }
    return true;
}

bool write_block_document(const b_module& source, const std::vector<std::string>& categories, std::string& xml)
{
    pt::ptree document;
    pt::ptree& config = add_element(document, "Config_V1");
    for (const std::string& category : categories) {
        std::vector<block_info> blocks;
        if (source.get_block_list(category, blocks) != 0)
            continue;
        pt::ptree& category_element = add_element(config, "CATEGORY");
        set_attribute(category_element, "N", XStr::GBK2UTF8(category));
        for (const block_info& block : blocks) {
            pt::ptree& block_element = add_element(category_element, "BLK");
            set_attribute(block_element, "N", XStr::GBK2UTF8(block.name));
            symbol_info index;
            if (source.get_block_index(block, index) == 0) {
                set_attribute(block_element, "S", std::to_string(index.market));
                set_attribute(block_element, "C", XStr::GBK2UTF8(index.code));
            }
            qen::xdate begin;
            if (source.get_block_begin_date(block, begin) == 0 && !begin.isempty())
                set_attribute(block_element, "D", qen::str::format("%08u", begin.get_date()));
            uint8_t method = 0;
            if (source.get_block_combo_method(block, method) == 0 && method != 0)
                set_attribute(block_element, "CM", std::to_string(method));
            std::vector<symbol_info> members;
            source.get_block_member_list(block, members);
            for (const symbol_info& member : members) {
                pt::ptree& member_element = add_element(block_element, "M");
                set_attribute(member_element, "S", std::to_string(member.market));
                set_attribute(member_element, "C", XStr::GBK2UTF8(member.code));
            }
        }
    }
    try {
        std::ostringstream stream;
        pt::write_xml(stream, document, pt::xml_writer_make_settings<std::string>('\t', 1, "utf-8"));
        xml = stream.str();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
