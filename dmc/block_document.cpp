#include "dmc/block_document.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>

#include "base/common/text_codec.h"
#include "base/common/xstr.h"
#include "base/strutil.h"
#include "modules/block/b_module.h"

namespace {

namespace pt = boost::property_tree;

// The user's own watch lists: reading adds to them and never clears them.
const std::string self_symbol_category = "\xd7\xd4\xd1\xa1\xb9\xc9";

const pt::ptree* attributes_of(const pt::ptree& element)
{
    auto it = element.find("<xmlattr>");
    return it == element.not_found() ? nullptr : &it->second;
}

// An element with no attribute and no child element is passed over.
bool has_content(const pt::ptree& element)
{
    for (const auto& [key, child] : element) {
        if (key == "<xmlattr>") {
            if (!child.empty())
                return true;
        } else if (key != "<xmlcomment>" && key != "<xmltext>") {
            return true;
        }
    }
    return false;
}

std::string raw_attribute(const pt::ptree& element, const char* name)
{
    const pt::ptree* attributes = attributes_of(element);
    if (!attributes)
        return {};
    auto it = attributes->find(name);
    return it == attributes->not_found() ? std::string() : it->second.data();
}

// UTF-8 in the document, GBK in memory: a character that GBK lacks is dropped, not replaced.
std::string gbk_of_document_text(const std::string& utf8)
{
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

std::string text_attribute(const pt::ptree& element, const char* name)
{
    return gbk_of_document_text(raw_attribute(element, name));
}

// A decimal number within the type; anything else reads as 0.
template <class T>
T number_attribute(const pt::ptree& element, const char* name)
{
    return qen::str::parse_unsigned<T>(raw_attribute(element, name));
}

// Index, begin date and combination method of a BLK or BLK2; date and method are set also
// when absent.
void read_block_attributes(const pt::ptree& element, const block_info& key, b_module& target)
{
    const symbol_info index{number_attribute<uint8_t>(element, "S"), text_attribute(element, "C")};
    if (index.market != 0 || !index.code.empty())
        target.set_block_index(key, index);
    target.set_block_begin_date(key, qen::xdate(number_attribute<uint32_t>(element, "D")));
    target.set_block_combo_method(key, number_attribute<uint8_t>(element, "CM"));
}

// The members that an M or SEC element names; none for any other element.
std::vector<symbol_info> members_of(const std::string& tag, const pt::ptree& element, const section_lookup& sections)
{
    std::vector<symbol_info> members;
    const pt::ptree* attributes = attributes_of(element);
    if (!attributes || attributes->empty())
        return members;
    if (tag == "M") {
        symbol_info member{number_attribute<uint8_t>(element, "S"), text_attribute(element, "C")};
        if (member.market != 0 && !member.code.empty())
            members.push_back(std::move(member));
    } else if (tag == "SEC" && sections) {
        sections(members, number_attribute<uint16_t>(element, "C"));
    }
    return members;
}

// A BLK2: a level-2 block whose members are also its parent's.
void read_child_block(const pt::ptree& element, const block_info& parent, b_module& target,
                      const section_lookup& sections)
{
    if (!has_content(element))
        return;
    const block_info key{parent.category, parent.name, text_attribute(element, "N")};
    if (target.create_block(key.category, key.parent, key.name) != 0 || !target.has_block(key))
        return;
    read_block_attributes(element, key, target);
    for (const auto& [tag, child] : element) {
        const std::vector<symbol_info> members = members_of(tag, child, sections);
        if (members.empty())
            continue;
        target.add_block_members(key, members);
        target.add_block_members(parent, members);
    }
}

void read_block(const pt::ptree& element, const std::string& category, b_module& target,
                const section_lookup& sections)
{
    const block_info key{category, text_attribute(element, "N")};
    if (target.create_block(key.category, key.name) != 0)
        return;
    read_block_attributes(element, key, target);
    for (const auto& [tag, child] : element) {
        if (tag == "BLK2") {
            read_child_block(child, key, target, sections);
            continue;
        }
        const std::vector<symbol_info> members = members_of(tag, child, sections);
        if (!members.empty())
            target.add_block_members(key, members);
    }
}

void read_category(const pt::ptree& element, b_module& target, const section_lookup& sections)
{
    const std::string name = text_attribute(element, "N");
    if (name != self_symbol_category)
        target.clear_category_block(name);
    for (const auto& [tag, child] : element) {
        if (tag == "BLK" && has_content(child))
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
    pt::ptree document;
    try {
        std::istringstream stream(xml);
        pt::read_xml(stream, document, pt::xml_parser::no_comments);
    } catch (const std::exception&) {
        return false;
    }
    auto config = document.find("Config_V1");
    const pt::ptree& root = config == document.not_found() ? document : config->second;
    for (const auto& [tag, child] : root) {
        if (tag == "CATEGORY" && has_content(child))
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
