// The formula tree of the indicator bar settings: the formulas of the store under their group
// (or, for the colour K-line and trading-signal lists, under one root), each formula item
// pointing at its record.
#pragma once

#include "app/formulas/store/study_info.h"
#include "platform/winui/commctrl.h"

#include <string>
#include <vector>

class CTreeCtrl;

enum : int { kStudyTreeFolderImage = 0, kStudyTreeFormulaImage = 2 };

// The group of a "<type>/<group>" path: the text after the first "/", or empty when there is no
// "/" or it comes first (such a formula belongs to "其他").
std::string StudyGroupOf(const std::string& type_path);

// Empties `tree` and fills it for `mode` (0 main chart, 1 sub chart, 2 colour K-line, 3 trading
// signals, any other: all formulas). `kept` receives the records the items point at; it must
// outlive the items.
void FillStudyTree(CTreeCtrl& tree, int mode, std::vector<TAF_StudyPtr>& kept);

// The formula an item of such a tree points at; null for a group item or no item.
const TAF_StudyInfo* StudyOfTreeItem(const CTreeCtrl& tree, HTREEITEM item);
