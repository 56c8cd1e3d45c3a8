// The quote panels' layout trees.
#include "app/config/config.h"

#include "app/config/config_xml.h"

namespace cx = config_xml;
using cx::pt::ptree;

bool CConfig::LoadLayoutTree(const std::string& path, ptree& tree) {
    // Emptied before the read, so that a failed reload does not leave the previous layout on show.
    tree.clear();
    ptree doc;
    if (cx::read_setting(path, doc) != cx::read_result::ok) return false;
    const ptree* layout = cx::child(doc, "QUOTEINFO_V1");
    if (!layout) return false;
    // A deep copy, because `layout` points into `doc`, which is gone on return.
    tree = *layout;
    return true;
}

// The enumerator is the index into m_trees; that entry must already hold a tree, since it is
// dereferenced here.
bool CConfig::LoadTree(Tree tree, const char* file) { return LoadLayoutTree(cx::sys_file(file), *m_trees[tree]); }

bool CConfig::LoadQuoteInfo() { return LoadTree(QuoteInfo, "QuoteInfo.xml"); }
bool CConfig::LoadQuoteInfoIndex() { return LoadTree(QuoteInfoIndex, "QuoteInfo_I.xml"); }
bool CConfig::LoadQuoteInfoFutures() { return LoadTree(QuoteInfoFutures, "QuoteInfo_CHF.xml"); }
bool CConfig::LoadQuoteInfoEx() { return LoadTree(QuoteInfoEx, "QuoteInfoEx.xml"); }
bool CConfig::LoadQuoteInfoExIndex() { return LoadTree(QuoteInfoExIndex, "QuoteInfoEx_I.xml"); }
bool CConfig::LoadQuoteInfoExFutures() { return LoadTree(QuoteInfoExFutures, "QuoteInfoEx_CHF.xml"); }

bool CConfig::LoadTAYunInfo() {
    // All three are emptied first, so an early return leaves nothing of an earlier load.
    for (Tree t : {TAYunInfo, TAYunInfoIndex, TAYunInfoFutures}) m_trees[t]->clear();
    ptree doc;
    if (cx::read_setting(cx::sys_file("TAYunInfo.xml"), doc) != cx::read_result::ok) return false;
    const ptree* config = cx::child(doc, "CONFIG_V1");
    if (!config) return false;
    const std::pair<Tree, const char*> sections[] = {
        {TAYunInfo, "TAYUNINFO"}, {TAYunInfoIndex, "TAYUNINFO_I"}, {TAYunInfoFutures, "TAYUNINFO_CHF"}};
    // The order matters on failure: with "TAYUNINFO" present and "TAYUNINFO_I" missing, the first
    // tree is filled and the other two stay empty, even if the file has "TAYUNINFO_CHF".
    for (const auto& [tree, name] : sections) {
        const ptree* section = cx::child(*config, name);
        if (!section) return false;
        *m_trees[tree] = *section;
    }
    return true;
}
