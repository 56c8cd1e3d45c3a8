/*
 * Keeps a tree control in step with two maps that lead from type names and "type/group" keys to
 * tree items. Reset rebuilds the tree and the maps together and must run before the lookups, which
 * return the handles it stored. A caller finds the parent for a formula with TypeItem,
 * GroupOrOther or FindGroupItem and then adds the formula with InsertFormula. SplitTypePath and
 * FormulaLabel are free functions that need no tree.
 */
#include "app/formulas/dialogs/formula_tree.h"

#include "app/formulas/store/formula_store.h"
#include "base/common/text_codec.h"
#include "base/common/xstr.h"

namespace {

const std::string& TechnicalType()
{
    static const std::string type = qen::text::wide_to_gbk(L"技术指标");
    return type;
}

const std::string& OtherGroup()
{
    static const std::string group = qen::text::wide_to_gbk(L"其他");
    return group;
}

}  // namespace

// "T/A/B" gives type "T" and group "A/B", while "/A" and "A" both give an empty type and the
// fallback group.
FormulaPlace SplitTypePath(const std::string& path)
{
    const size_t slash = path.find('/');
    if (slash == std::string::npos || slash == 0) return {{}, OtherGroup()};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

// The system mark wins when a record has both flags. The space after the name or description stays
// even when no mark follows.
CString FormulaLabel(const TAF_StudyInfo& study, bool origin)
{
    std::wstring label = XStr::ASC2UNC(study.name).GetString();
    label += L' ';
    if (!study.description.empty()) {
        label += XStr::ASC2UNC(study.description).GetString();
        label += L' ';
    }
    if (origin) {
        if (study.flags & kStudySystem) label += L"(系统)";
        else if (study.flags & kStudyUser) label += L"(用户)";
    }
    return CString(label);
}

void FormulaTypeTree::Reset(bool groups)
{
    m_tree.DeleteAllItems();
    // The stored handles die with the deleted items, so both maps are emptied along with the tree.
    m_types.clear();
    m_groups.clear();
    for (const std::string& type : TAF_Manager::GetTypes()) {
        const HTREEITEM type_item = m_tree.InsertItem(XStr::ASC2UNC(type), 0, 0);
        m_types[type] = type_item;
        if (!groups) continue;
        std::vector<std::string> names;
        TAF_Manager::GetGroups(type, names);
        for (const std::string& group : names) m_groups[type + "/" + group] = m_tree.InsertItem(XStr::ASC2UNC(group), 0, 1, type_item);
    }
}

HTREEITEM FormulaTypeTree::TypeItem(const std::string& type) const
{
    if (auto it = m_types.find(type); it != m_types.end()) return it->second;
    // at() throws std::out_of_range if the fallback type is missing too, as it is before the first
    // Reset.
    return m_types.at(TechnicalType());
}

HTREEITEM FormulaTypeTree::GroupOrOther(const std::string& key) const
{
    if (auto it = m_groups.find(key); it != m_groups.end()) return it->second;
    // Needs a Reset with groups; after Reset(false) the map is empty and at() throws.
    return m_groups.at(TechnicalType() + "/" + OtherGroup());
}

// Compares the visible text of the type's children instead of using m_groups. Unlike GroupOrOther
// it returns null for an unknown group, so a caller can tell that the tree lacks it.
HTREEITEM FormulaTypeTree::FindGroupItem(const std::string& path) const
{
    FormulaPlace place = SplitTypePath(path);
    if (place.type.empty()) place.type = TechnicalType();
    const CString group = XStr::ASC2UNC(place.group);
    for (HTREEITEM child = m_tree.GetChildItem(TypeItem(place.type)); child; child = m_tree.GetNextSiblingItem(child))
        if (m_tree.GetItemText(child) == group) return child;
    return nullptr;
}

bool FormulaTypeTree::IsTypeItem(HTREEITEM item) const
{
    for (const auto& [name, type_item] : m_types)
        if (type_item == item) return true;
    return false;
}

// The item keeps data as a bare number. If it is a pointer, the caller must keep the object alive
// as long as the item can be read.
HTREEITEM FormulaTypeTree::InsertFormula(HTREEITEM parent, const CString& label, DWORD_PTR data)
{
    return m_tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, label, 2, 2, 0, 0,
                             static_cast<LPARAM>(data), parent, TVI_LAST);
}

void FormulaTypeTree::ExpandFirst()
{
    const HTREEITEM first = m_tree.GetRootItem();
    if (!first) return;
    m_tree.Expand(first, TVE_EXPAND);
    if (const HTREEITEM child = m_tree.GetChildItem(first)) m_tree.Expand(child, TVE_EXPAND);
}
