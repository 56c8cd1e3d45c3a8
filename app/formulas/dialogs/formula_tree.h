// The tree of formula types, groups and formulas that the formula manager and the import and
// export dialog show: the five types in the store's order, under each its groups, known by the
// key "<type>/<group>" (code page 936, as the records' `typePath`).
#pragma once

#include "app/formulas/store/study_info.h"
#include "platform/winui/treectrl.h"

#include <map>
#include <string>

// The type and group of a formula's path: the text before and after the first "/", when that
// "/" has at least one character before it; otherwise the type is empty and the group "其他".
struct FormulaPlace {
    std::string type;
    std::string group;
};
FormulaPlace SplitTypePath(const std::string& path);

// "NAME DESC " and, with `origin`, "(系统)" for a system formula or "(用户)" for a user formula.
CString FormulaLabel(const TAF_StudyInfo& study, bool origin);

class FormulaTypeTree {
public:
    explicit FormulaTypeTree(CTreeCtrl& tree) : m_tree(tree) {}

    // Empties the tree and inserts the five type items (image 0), with `groups` each type's
    // groups under it (image 0, selected image 1).
    void Reset(bool groups);
    // The type item of that name, else the one of "技术指标".
    HTREEITEM TypeItem(const std::string& type) const;
    // The group item of the key, else the one of "技术指标/其他".
    HTREEITEM GroupOrOther(const std::string& key) const;
    // The group item of a formula's path by its type item's children, or none.
    HTREEITEM FindGroupItem(const std::string& path) const;
    // Whether the item is one of the type items.
    bool IsTypeItem(HTREEITEM item) const;
    // A formula item (image 2) at the end of `parent`.
    HTREEITEM InsertFormula(HTREEITEM parent, const CString& label, DWORD_PTR data);
    // Expands the first type item and its first child.
    void ExpandFirst();

private:
    CTreeCtrl& m_tree;
    std::map<std::string, HTREEITEM> m_types;
    std::map<std::string, HTREEITEM> m_groups;
};
