// A symbol-range tree shown in a tree control with three-state check boxes: the control's items
// mirror the tree's nodes one for one, in node order.
#pragma once

#include "app/alerts/sig_range_tree.h"
#include "platform/winui/treectrl.h"

#include <vector>

class CImageList;
class CMutiTreeCtrl;

// Gives the tree the program's check-box pictures (bitmap 222); without them it draws its own.
void SetRangeTreeImages(CMutiTreeCtrl& control, CImageList& images);
// Replaces the control's items by the tree's nodes, all unchecked, the marked ones expanded;
// answers the item of each node.
std::vector<HTREEITEM> FillRangeTree(CMutiTreeCtrl& control, const SigRangeTree& tree);
// Checks the nodes marked, children first, so that a parent's own check has the last word.
void CheckRangeNodes(CMutiTreeCtrl& control, const std::vector<HTREEITEM>& items, const std::vector<bool>& marked);
// Which nodes are fully checked (partly checked ones are not).
std::vector<bool> CheckedRangeNodes(const CMutiTreeCtrl& control, const std::vector<HTREEITEM>& items);
