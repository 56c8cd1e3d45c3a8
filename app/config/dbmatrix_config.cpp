/*
 * Fills two lists of matrix states from the sections of DBMatrix.xml and finds a state's value by
 * its label. Load has read_items rebuild a list only when its section turns up, so a file without
 * that section leaves the list as it was.
 */
#include "app/config/dbmatrix_config.h"

#include "app/config/config_xml.h"

#include <algorithm>

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

void read_items(const ptree& section, std::vector<MatrixItem>& items) {
    items.clear();
    for (const auto& [name, element] : section)
        if (name == "Item")
            items.push_back({cx::number_attribute<int32_t>(element, "val", 0), cx::text_attribute(element, "name"),
                             cx::text_attribute(element, "txt")});
}

}  // namespace

void CDBMatrixConfig::Load() {
    cx::read_sys_then_user("DBMatrix.xml", "CONFIG", [this](const ptree& config) {
        for (const auto& [name, section] : config) {
            if (name == "SingItemsBI") read_items(section, StrokeItems);
            else if (name == "SingItemsFX") read_items(section, FractalItems);
        }
    });
}

int32_t CDBMatrixConfig::FindValue(const std::vector<MatrixItem>& items, const std::string& name) {
    const auto it = std::find_if(items.begin(), items.end(), [&name](const MatrixItem& i) { return i.name == name; });
    // 0 is also what an item without a readable "val" holds, so it does not prove that the name is
    // absent.
    return it == items.end() ? 0 : it->val;
}
