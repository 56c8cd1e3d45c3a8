/*
 * Mirrors a SigRangeTree in a tree control and carries check marks between the two. FillRangeTree
 * returns the item handles in node order, and the other functions use that vector to match
 * positions with items. It has to be replaced after each refill, because filling deletes the old
 * items.
 */
#include "app/alerts/sig_range_tree_view.h"

#include "app/pages/controls/muti_tree_ctrl.h"
#include "base/common/xstr.h"
#include "platform/winui/imagelist.h"

namespace {

constexpr UINT kCheckImages = 222;
constexpr int kCheckImageWidth = 13;

}  // namespace

void SetRangeTreeImages(CMutiTreeCtrl& control, CImageList& images)
{
    // An image list that already has a handle is reused; if creating one fails, the control is
    // left unchanged.
    if (images.GetSafeHandle() || images.Create(kCheckImages, kCheckImageWidth, 1, RGB(255, 255, 255)))
        control.SetImageList(&images, TVSIL_STATE);
}

std::vector<HTREEITEM> FillRangeTree(CMutiTreeCtrl& control, const SigRangeTree& tree)
{
    control.DeleteAllItems();
    std::vector<HTREEITEM> items;
    const auto& nodes = tree.Nodes();
    for (const SigRangeNode& node : nodes) {
        // The parent's handle is already in the vector because nodes list parents before their
        // children.
        const HTREEITEM parent = node.parent < 0 ? TVI_ROOT : items[static_cast<size_t>(node.parent)];
        const HTREEITEM item = control.InsertItem(XStr::ASC2UNC(node.text), parent);
        control.SetItemData(item, static_cast<DWORD_PTR>(node.itemNumber));
        items.push_back(item);
    }
    for (const HTREEITEM item : items) control.SetCheck(item, FALSE);
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].expanded) control.Expand(items[i], TVE_EXPAND);
    return items;
}

void CheckRangeNodes(CMutiTreeCtrl& control, const std::vector<HTREEITEM>& items, const std::vector<bool>& marked)
{
    // Runs backwards, so children are checked before their parents; an empty vector ends the loop
    // at once.
    for (size_t i = std::min(items.size(), marked.size()); i-- > 0;)
        if (marked[i]) control.SetCheck(items[i], TRUE);
}

std::vector<bool> CheckedRangeNodes(const CMutiTreeCtrl& control, const std::vector<HTREEITEM>& items)
{
    std::vector<bool> checked(items.size());
    // Any state other than kChecked counts as unchecked.
    for (size_t i = 0; i < items.size(); ++i) checked[i] = control.GetCheckState(items[i]) == CMutiTreeCtrl::kChecked;
    return checked;
}
