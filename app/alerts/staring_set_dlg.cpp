/*
 * Fills the monitor's settings dialog from the signal catalogue and writes the choices back when
 * OK is pressed. Opening checks the signal rows and period boxes, then builds the range tree and
 * checks the nodes whose names the catalogue holds. After that, a check change in the tree
 * resolves the range again into m_resolved, which OnOK hands to the catalogue with the other
 * settings. A tree node and its handle in m_items share one index.
 */
#include "app/alerts/staring_set_dlg.h"

#include "app/alerts/sig_range_tree_view.h"
#include "app/alerts/staring_plate_ids.h"
#include "app/charts/chart_fonts.h"
#include "app/config/signo_config.h"
#include "app/pages/controls/muti_tree_ctrl.h"
#include "base/common/xstr.h"
#include "platform/winui/imagelist.h"
#include "platform/winui/stdctrls.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

constexpr int kItemHeight = 20;

// Pairs a catalogue period with the id of the check box that stands for it.
struct period_box {
    uint16_t period;
    int box;
};
// The ids must agree with the boxes of the settings template: box 1137, labelled "日", stands for
// period 101. OnInitDialog takes the first entry as the box to hide, so the 1-minute pair must
// stay in front.
constexpr period_box kPeriodBoxes[] = {{1, 1132}, {2, 1133}, {3, 1134}, {4, 1135}, {5, 1136}, {101, 1137}, {102, 1138}};

CSigNoConfig& Catalogue() { return boost::serialization::singleton<CSigNoConfig>::get_mutable_instance(); }

}  // namespace

CStaringPlateSetDlg::CStaringPlateSetDlg(CWnd* parent)
    : CDialog(staring_ids::kSetTemplate, parent), m_source(&SigRangeSource::Live()),
      m_tree(std::make_unique<CMutiTreeCtrl>()),
      m_signalList(std::make_unique<CCheckListBox>()), m_checkImages(std::make_unique<CImageList>())
{
    RegisterStaringTemplates();
    MapCommand(staring_ids::kSelectAll, &CStaringPlateSetDlg::OnSelectAll);
}

// Defined here because the header only forward declares the control classes, and deleting them
// through unique_ptr needs their full types.
CStaringPlateSetDlg::~CStaringPlateSetDlg() = default;

BOOL CStaringPlateSetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CSigNoConfig& catalogue = Catalogue();
    m_signalList->SubclassDlgItem(staring_ids::kSetSignals, this);
    std::vector<SigNoItem> items;
    catalogue.GetSignals(items);
    for (const SigNoItem& item : items) {
        const int row = m_signalList->AddString(XStr::ASC2UNC(item.Name + " " + item.Text));
        // The key travels in the row's item data, so OnOK finds the signal without relying on row
        // order. A negative key survives: widened to DWORD_PTR and cut back to 32 bits, -1 is -1
        // again.
        const int32_t key = SigNoKey(item.SigId, item.Signal);
        m_signalList->SetItemData(row, static_cast<DWORD_PTR>(key));
        m_signalList->SetCheck(row, catalogue.IsSignalWatched(key) ? 1 : 0);
        m_signalList->SetItemHeight(row, kItemHeight);
    }
    m_signalList->SetFont(XGetFont(1));
    std::vector<uint16_t> periods;
    catalogue.GetWatchedPeriods(periods);
    for (const period_box& p : kPeriodBoxes)
        CheckDlgButton(p.box, std::find(periods.begin(), periods.end(), p.period) != periods.end() ? BST_CHECKED : BST_UNCHECKED);
    // The 1-minute box is kept hidden; its state is carried through OK unchanged.
    if (CWnd* minute = GetDlgItem(kPeriodBoxes[0].box)) minute->ShowWindow(SW_HIDE);
    CheckDlgButton(staring_ids::kAutoRefresh, catalogue.GetAutoRefresh() ? BST_CHECKED : BST_UNCHECKED);
    // Must come before BuildRangeTree, which checks the nodes by these names.
    catalogue.GetSections(m_checkedNames);

    m_tree->SubclassDlgItem(staring_ids::kSetTree, this);
    SetRangeTreeImages(*m_tree, *m_checkImages);
    BuildRangeTree();
    return TRUE;
}

void CStaringPlateSetDlg::BuildRangeTree()
{
    m_rangeTree.Build(*m_source);
    m_items = FillRangeTree(*m_tree, m_rangeTree);
    // An unnamed parent of checked children stays partly checked.
    std::vector<bool> named(m_items.size());
    for (size_t i = 0; i < named.size(); ++i) named[i] = m_rangeTree.IsNamed(static_cast<int>(i), m_checkedNames);
    CheckRangeNodes(*m_tree, m_items, named);
    ResolveRange();
}

void CStaringPlateSetDlg::ResolveRange()
{
    // Turns the checked nodes into the symbol set and the section names that OnOK stores.
    m_resolved = m_rangeTree.Resolve(CheckedRangeNodes(*m_tree, m_items), *m_source);
}

void CStaringPlateSetDlg::OnSelectAll()
{
    const int check = IsDlgButtonChecked(staring_ids::kSelectAll) == BST_CHECKED ? 1 : 0;
    for (int row = 0; row < m_signalList->GetCount(); ++row) m_signalList->SetCheck(row, check);
}

void CStaringPlateSetDlg::OnOK()
{
    // Resolved once more, so that the stored range follows the checks as they stand now.
    ResolveRange();
    std::set<int32_t> keys;
    for (int row = 0; row < m_signalList->GetCount(); ++row)
        if (m_signalList->GetCheck(row)) keys.insert(static_cast<int32_t>(m_signalList->GetItemData(row)));
    // Built from the boxes alone, the hidden one included; it replaces the stored set.
    std::set<uint16_t> periods;
    for (const period_box& p : kPeriodBoxes)
        if (IsDlgButtonChecked(p.box) == BST_CHECKED) periods.insert(p.period);
    CSigNoConfig& catalogue = Catalogue();
    catalogue.SetAutoRefresh(IsDlgButtonChecked(staring_ids::kAutoRefresh) == BST_CHECKED);
    catalogue.SetSymbols(m_resolved.set);
    catalogue.SetWatchedPeriods(std::move(periods));
    catalogue.SetWatchedSignals(std::move(keys));
    catalogue.SetSections(m_resolved.names);
    // Last, since the controls are read above and the base class ends the dialog.
    CDialog::OnOK();
}

LRESULT CStaringPlateSetDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == CMutiTreeCtrl::kCheckChanged) {
        ResolveRange();
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}
