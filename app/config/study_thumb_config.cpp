/*
 * Builds one map from indicator id to picture name out of two files and answers lookups with a
 * fallback. The user file is read second, so its pictures replace the system's for the same id.
 */
#include "app/config/study_thumb_config.h"

#include "app/config/config_xml.h"

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

constexpr const char* kFileName = "StudyThumb.xml";
constexpr const char* kDefaultId = "#DEFAULT#";

}  // namespace

void CStudyThumbConfig::Load() {
    m_images.clear();
    ReadFile(cx::sys_file(kFileName));
    ReadFile(cx::user_file(kFileName));
}

bool CStudyThumbConfig::ReadFile(const std::string& path) {
    ptree doc;
    if (cx::read_setting(path, doc) != cx::read_result::ok) return false;
    const ptree* config = cx::child(doc, "CONFIG");
    if (!config) return false;
    for (const auto& [name, element] : *config) {
        if (name != "Item") continue;
        std::string id = cx::text_attribute(element, "id");
        std::string image = cx::text_attribute(element, "img");
        // An item with an empty picture is skipped, so a user file cannot blank out a system
        // entry.
        if (!id.empty() && !image.empty()) m_images[std::move(id)] = std::move(image);
    }
    return true;
}

std::string CStudyThumbConfig::GetImage(const std::string& id) const {
    // The id's own entry is tried before the default one.
    for (const std::string& key : {id, std::string(kDefaultId)}) {
        const auto found = m_images.find(key);
        if (found != m_images.end()) return found->second;
    }
    return {};
}
