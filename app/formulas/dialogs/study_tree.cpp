/*
 * Fills a tree control with formulas from the store, either under one folder per group or under a
 * single folder. Formula items carry a raw pointer to their record and folders carry zero, which
 * is how a selected item is later turned back into a formula or into null. The pointers stay valid
 * through the shared pointers handed back in the caller's vector, so that vector has to be kept as
 * long as the items.
 */
#include "app/formulas/dialogs/study_tree.h"

#include "app/formulas/store/formula_store.h"
#include "base/common/text_codec.h"
#include "base/common/xstr.h"
#include "platform/winui/treectrl.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <utility>

namespace {

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

// Converted to GBK because it is passed to the store as a byte string; the static makes the
// conversion happen once.
const std::string& IndicatorType()
{
    static const std::string text = qen::text::wide_to_gbk(L"技术指标");
    return text;
}

const std::string& OtherGroup()
{
    static const std::string text = qen::text::wide_to_gbk(L"其他");
    return text;
}

// The item stores the address of the record itself, not of the shared pointer, so it takes no
// ownership.
HTREEITEM AddFormula(CTreeCtrl& tree, const TAF_StudyInfo& study, HTREEITEM parent, bool mark_system)
{
    CString label = XStr::ASC2UNC(study.name + " " + study.description);
    if (mark_system && (study.flags & kStudySystem)) label += L"(系统)";
    return tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, label, kStudyTreeFormulaImage,
                           kStudyTreeFormulaImage, 0, 0, reinterpret_cast<LPARAM>(&study), parent, TVI_LAST);
}

HTREEITEM AddFolder(CTreeCtrl& tree, const CString& label)
{
    return tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, label, kStudyTreeFolderImage,
                           kStudyTreeFolderImage, 0, 0, 0, TVI_ROOT, TVI_LAST);
}

// The folders are created from the store's group list before any formula is placed, so a group
// without matching formulas still shows as an empty folder.
void FillGroupTree(CTreeCtrl& tree, uint32_t mask, std::vector<TAF_StudyPtr>& kept)
{
    std::vector<std::string> groups;
    TAF_Manager::GetGroups(IndicatorType(), groups);
    std::vector<std::pair<std::string, HTREEITEM>> roots;
    for (const std::string& group : groups) roots.emplace_back(group, AddFolder(tree, XStr::ASC2UNC(group)));
    auto root_of = [&roots](const std::string& group) -> HTREEITEM {
        auto it = std::find_if(roots.begin(), roots.end(), [&group](const auto& r) { return r.first == group; });
        return it == roots.end() ? nullptr : it->second;
    };
    HTREEITEM other = root_of(OtherGroup());

    Store().GetAllStudies(kept);
    for (const TAF_StudyPtr& study : kept) {
        // A mask of 0 lets every formula through; otherwise one common bit is enough. Skipped
        // records stay in kept, which is harmless because no item points at them.
        if (mask != 0 && (study->flags & mask) == 0) continue;
        const std::string group = StudyGroupOf(study->typePath);
        HTREEITEM parent = group.empty() ? nullptr : root_of(group);
        // Formulas with no group, or with a group that has no folder, go to the "其他" folder. If
        // the store does not list that group either, they are left out of the tree.
        if (!parent) parent = other;
        if (parent) AddFormula(tree, *study, parent, true);
    }
    // Expanding comes last because a folder without children cannot be expanded.
    for (const auto& root : roots) tree.Expand(root.second, TVE_EXPAND);
}

void FillSingleRoot(CTreeCtrl& tree, const wchar_t* root_label, uint32_t mask, std::vector<TAF_StudyPtr>& kept)
{
    HTREEITEM root = AddFolder(tree, root_label);
    Store().GetStudiesByFlags(mask, kept);
    for (const TAF_StudyPtr& study : kept) AddFormula(tree, *study, root, false);
    tree.Expand(root, TVE_EXPAND);
}

}  // namespace

// For example "a/b" gives "b" and "a/b/c" gives "b/c", since the cut is at the first slash; "ab",
// "/b" and "a/" give an empty group.
std::string StudyGroupOf(const std::string& type_path)
{
    const size_t slash = type_path.find('/');
    if (slash == std::string::npos || slash == 0) return {};
    return type_path.substr(slash + 1);
}

void FillStudyTree(CTreeCtrl& tree, int mode, std::vector<TAF_StudyPtr>& kept)
{
    // The items are deleted before the records are released, so no item is left pointing at a
    // freed record.
    tree.DeleteAllItems();
    kept.clear();
    switch (mode) {
        case 0: FillGroupTree(tree, kStudyMainChart, kept); return;
        case 1: FillGroupTree(tree, kStudySubChart, kept); return;
        case 2: FillSingleRoot(tree, L"五彩K线指标", kStudyColorKLine, kept); return;
        case 3: FillSingleRoot(tree, L"量化指标", kStudyTrade, kept); return;
        default: FillGroupTree(tree, 0, kept); return;
    }
}

const TAF_StudyInfo* StudyOfTreeItem(const CTreeCtrl& tree, HTREEITEM item)
{
    if (!item) return nullptr;
    return reinterpret_cast<const TAF_StudyInfo*>(tree.GetItemData(item));
}
