/*
 * Lets the user pick one formula from a tree, which the mode limits to formulas with a certain
 * flag. InfoOf turns the mode into a title, a flag and a tree shape; OnInitDialog then builds
 * either a tree by group or a flat list under one heading. Tree items carry raw pointers to the
 * records, and m_formulas holds the shared pointers that keep those records alive. OnOK reads the
 * chosen item and the period box back into m_name and m_period.
 */
#include "app/formulas/dialogs/select_study_dlg.h"

#include "app/charts/xw_min.h"
#include "app/formulas/dialogs/formula_manager_templates.h"
#include "app/formulas/dialogs/formula_tree.h"
#include "app/formulas/store/formula_store.h"
#include "base/common/text_codec.h"
#include "base/common/xstr.h"

#include <boost/serialization/singleton.hpp>

#include <map>

namespace {

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

struct ModeInfo {
    const wchar_t* title;
    uint32_t flag;               // 0: every formula
    const wchar_t* category;     // a flat tree under this one item; null: the full tree
};

// An unknown mode gets flag 0, which BuildFullTree takes as no filter, and so offers every
// formula.
ModeInfo InfoOf(int mode)
{
    switch (mode) {
        case CSelectStudyDlg::kMain: return {L"选择主图指标", kStudyMainChart, nullptr};
        case CSelectStudyDlg::kSub: return {L"选择副图指标", kStudySubChart, nullptr};
        case CSelectStudyDlg::kColorKLine: return {L"选择五彩K线指标", kStudyColorKLine, L"五彩K线指标"};
        case CSelectStudyDlg::kQuant: return {L"选择量化指标", kStudyTrade, L"量化指标"};
        case CSelectStudyDlg::kTagging: return {L"选择跨周期标注指标", kStudyTagText, L"标注指标"};
        case CSelectStudyDlg::kMatrix: return {L"选择个股矩阵指标", kStudyDrawMatrix, L"矩阵指标"};
        default: return {L"选择指标", 0, nullptr};
    }
}

}  // namespace

bool IsSettlementMarket(unsigned char market) { return XIsSettlementMarket(market); }

CSelectStudyDlg::CSelectStudyDlg(int mode, CWnd* parent) : CDialog(kTemplate, parent), m_mode(mode)
{
    RegisterFormulaManagerTemplates();
}

BOOL CSelectStudyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The tree and the period box must be attached before the steps below fill them.
    m_tree.SubclassDlgItem(kTree, this);
    m_periods.SubclassDlgItem(kPeriod, this);
    m_images.Create(kImages, 16, 1, RGB(255, 255, 255));
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    FillPeriods();
    const ModeInfo info = InfoOf(m_mode);
    SetWindowText(info.title);
    if (info.category) BuildFlatTree(info.flag, info.category);
    else BuildFullTree(info.flag);
    // The period box is hidden in the other modes but stays filled, so OnOK reads it in those
    // modes too.
    if (m_mode != kTagging) {
        GetDlgItem(kPeriodLabel)->ShowWindow(SW_HIDE);
        m_periods.ShowWindow(SW_HIDE);
    }
    return TRUE;
}

void CSelectStudyDlg::FillPeriods()
{
    const std::pair<const wchar_t*, int> periods[] = {{L"1分钟", 1},  {L"5分钟", 2},  {L"15分钟", 3},
                                                      {L"30分钟", 4}, {L"60分钟", 5}, {L"日线", 101}};
    // OnOK stores the value of the chosen entry. A period of 101 selects index 5 and comes back as
    // 101; a period of 7 is not listed, so index 1 is selected and 2 comes back.
    int chosen = 1;  // "5分钟" when the period is none of them
    for (const auto& [text, value] : periods) {
        const int index = m_periods.AddString(text);
        // The value travels as item data, so OnOK does not depend on the position of an entry.
        m_periods.SetItemData(index, static_cast<DWORD_PTR>(value));
        if (value == m_period) chosen = index;
    }
    m_periods.SetCurSel(chosen);
}

HTREEITEM CSelectStudyDlg::InsertFormula(const TAF_StudyPtr& study, HTREEITEM parent, bool origin)
{
    std::wstring label = XStr::ASC2UNC(study->name).GetString();
    // The space is added even when the description is empty, unlike in FormulaLabel, and user
    // formulas get no mark.
    label += L' ';
    label += XStr::ASC2UNC(study->description).GetString();
    if (origin && (study->flags & kStudySystem)) label += L"(系统)";
    // The item below stores only the raw pointer; this copy keeps the record alive until OnOK
    // reads it, even if the store drops the formula meanwhile.
    m_formulas.push_back(study);
    return m_tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, label.c_str(), 2, 2, 0, 0,
                             reinterpret_cast<LPARAM>(study.get()), parent, TVI_LAST);
}

void CSelectStudyDlg::BuildFullTree(uint32_t flag)
{
    std::vector<std::string> groups;
    TAF_Manager::GetGroups(qen::text::wide_to_gbk(L"技术指标"), groups);
    std::map<std::string, HTREEITEM> items;
    for (const std::string& group : groups) items[group] = m_tree.InsertItem(XStr::ASC2UNC(group), 0, 0);
    const std::string other = qen::text::wide_to_gbk(L"其他");
    std::vector<TAF_StudyPtr> all;
    Store().GetAllStudies(all);
    for (const TAF_StudyPtr& study : all) {
        if (flag && !(study->flags & flag)) continue;
        // Only the group part of the path is compared. A formula of another type therefore lands
        // in a technical group of the same name, or under the fallback group if there is none.
        auto it = items.find(SplitTypePath(study->typePath).group);
        if (it == items.end()) it = items.find(other);
        if (it == items.end()) continue;  // no "其他" group either: left out
        InsertFormula(study, it->second, true);
    }
    for (const auto& [name, item] : items) m_tree.Expand(item, TVE_EXPAND);
}

// The tree has a single heading and ignores groups, so formulas follow in the order in which the
// store returns them.
void CSelectStudyDlg::BuildFlatTree(uint32_t flag, const wchar_t* category)
{
    const HTREEITEM root = m_tree.InsertItem(category, 0, 0);
    std::vector<TAF_StudyPtr> studies;
    Store().GetStudiesByFlags(flag, studies);
    for (const TAF_StudyPtr& study : studies) InsertFormula(study, root, false);
    m_tree.Expand(root, TVE_EXPAND);
}

void CSelectStudyDlg::OnOK()
{
    if (const HTREEITEM item = m_tree.GetSelectedItem())
        if (const auto* study = reinterpret_cast<const TAF_StudyInfo*>(m_tree.GetItemData(item)))
            m_name = XStr::ASC2UNC(study->name).GetString();
    // Without a selection GetCurSel is negative and m_period keeps its value. The listed values go
    // up to 101, so the cast to 16 bits loses nothing.
    if (const int index = m_periods.GetCurSel(); index >= 0) m_period = static_cast<int16_t>(m_periods.GetItemData(index));
    CDialog::OnOK();
}
