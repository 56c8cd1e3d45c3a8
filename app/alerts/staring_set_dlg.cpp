#include "app/alerts/staring_set_dlg.h"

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

constexpr UINT kCheckImages = 222;
constexpr int kItemHeight = 20;

struct period_box {
    uint16_t period;
    int box;
};
constexpr period_box kPeriodBoxes[] = {{1, 1132}, {2, 1133}, {3, 1134}, {4, 1135}, {5, 1136}, {101, 1137}, {102, 1138}};

CSigNoConfig& Catalogue() { return boost::serialization::singleton<CSigNoConfig>::get_mutable_instance(); }

const SigRangeSource& LiveSource()
{
    static const SigRangeSource live;
    return live;
}

}  // namespace

CStaringPlateSetDlg::CStaringPlateSetDlg(CWnd* parent)
    : CDialog(staring_ids::kSetTemplate, parent), m_source(&LiveSource()), m_tree(std::make_unique<CMutiTreeCtrl>()),
      m_signalList(std::make_unique<CCheckListBox>()), m_checkImages(std::make_unique<CImageList>())
{
    RegisterStaringTemplates();
    MapCommand(staring_ids::kSelectAll, &CStaringPlateSetDlg::OnSelectAll);
}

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
    catalogue.GetSections(m_checkedNames);

    m_tree->SubclassDlgItem(staring_ids::kSetTree, this);
    // The program's check-box pictures; without them the tree draws its own boxes.
    if (m_checkImages->Create(kCheckImages, 13, 1, RGB(255, 255, 255))) m_tree->SetImageList(m_checkImages.get(), TVSIL_STATE);
    BuildRangeTree();
    return TRUE;
}

void CStaringPlateSetDlg::BuildRangeTree()
{
    m_tree->DeleteAllItems();
    m_items.clear();
    m_rangeTree.Build(*m_source);
    const auto& nodes = m_rangeTree.Nodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const SigRangeNode& node = nodes[i];
        const HTREEITEM parent = node.parent < 0 ? TVI_ROOT : m_items[static_cast<size_t>(node.parent)];
        const HTREEITEM item = m_tree->InsertItem(XStr::ASC2UNC(node.text), parent);
        m_tree->SetItemData(item, static_cast<DWORD_PTR>(node.itemNumber));
        m_items.push_back(item);
    }
    for (const HTREEITEM item : m_items) m_tree->SetCheck(item, FALSE);
    // Children first, so that a parent's own stored check has the last word; an unnamed parent
    // of checked children stays partly checked.
    for (size_t i = nodes.size(); i-- > 0;)
        if (m_rangeTree.IsNamed(static_cast<int>(i), m_checkedNames)) m_tree->SetCheck(m_items[i], TRUE);
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].expanded) m_tree->Expand(m_items[i], TVE_EXPAND);
    ResolveRange();
}

void CStaringPlateSetDlg::ResolveRange()
{
    std::vector<bool> checked(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) checked[i] = m_tree->GetCheckState(m_items[i]) == CMutiTreeCtrl::kChecked;
    m_resolved = m_rangeTree.Resolve(checked, *m_source);
}

void CStaringPlateSetDlg::OnSelectAll()
{
    const int check = IsDlgButtonChecked(staring_ids::kSelectAll) == BST_CHECKED ? 1 : 0;
    for (int row = 0; row < m_signalList->GetCount(); ++row) m_signalList->SetCheck(row, check);
}

void CStaringPlateSetDlg::OnOK()
{
    ResolveRange();
    std::set<int32_t> keys;
    for (int row = 0; row < m_signalList->GetCount(); ++row)
        if (m_signalList->GetCheck(row)) keys.insert(static_cast<int32_t>(m_signalList->GetItemData(row)));
    std::set<uint16_t> periods;
    for (const period_box& p : kPeriodBoxes)
        if (IsDlgButtonChecked(p.box) == BST_CHECKED) periods.insert(p.period);
    CSigNoConfig& catalogue = Catalogue();
    catalogue.SetAutoRefresh(IsDlgButtonChecked(staring_ids::kAutoRefresh) == BST_CHECKED);
    catalogue.SetSymbols(m_resolved.set);
    catalogue.SetWatchedPeriods(std::move(periods));
    catalogue.SetWatchedSignals(std::move(keys));
    catalogue.SetSections(m_resolved.names);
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
