// The user's own blocks as the block file keeps them (SelfSymbol.xml in the user folder): the
// journeys check what a block dialog did against the file rather than against the dialog.
#pragma once

#include "base/symbol_info.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <map>
#include <string>
#include <vector>

namespace journey {

// The user blocks by name (UTF-8), with their members in order.
using blocks_on_disk = std::map<std::string, std::vector<symbol_info>>;

// The user blocks of the block file; none when it is not there (yet) or cannot be read.
inline blocks_on_disk user_blocks_in(const std::string& file)
{
    namespace pt = boost::property_tree;
    blocks_on_disk blocks;
    pt::ptree document;
    try {
        pt::read_xml(file, document);
    } catch (const pt::ptree_error&) {
        return blocks;
    }
    for (const auto& [tag, category] : document.get_child("Config_V1", pt::ptree())) {
        if (tag != "CATEGORY" || category.get<std::string>("<xmlattr>.N", "") != "自选板块") continue;
        for (const auto& [block_tag, block] : category) {
            if (block_tag != "BLK") continue;
            std::vector<symbol_info>& members = blocks[block.get<std::string>("<xmlattr>.N", "")];
            for (const auto& [member_tag, member] : block)
                if (member_tag == "M")
                    members.push_back(symbol_info{static_cast<uint8_t>(member.get<int>("<xmlattr>.S", 0)),
                                                  member.get<std::string>("<xmlattr>.C", "")});
        }
    }
    return blocks;
}

}  // namespace journey
