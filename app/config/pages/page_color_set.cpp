/*
 * Edits one colour scheme in m_scheme, a copy apart from the shared ColorScheme. The combo box
 * picks the scheme and the list picks the slot; ShowSlotColor then brings the slot's colour from
 * m_scheme to the swatch, so it has to run after a change of either. OnOK passes on only the
 * scheme's name, which is why a changed colour is saved under that name beforehand.
 */
#include "app/config/pages/page_color_set.h"

#include "app/config/config.h"
#include "app/config/pages/settings_host.h"
#include "app/config/pages/settings_templates.h"
#include "base/common/xstr.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/commdlg.h"

#include <boost/serialization/singleton.hpp>

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

}  // namespace

CPageColorSet::CPageColorSet(CWnd* owner) : CPropertyPage(velmor::kColorSetTemplate), m_owner(owner)
{
    velmor::RegisterSettingsTemplates();
    m_brush.CreateSolidBrush(m_swatch);
    MapControl(CBN_SELCHANGE, 1192, &CPageColorSet::OnSchemeChange);
    MapNotify(LVN_ITEMCHANGED, 1158, &CPageColorSet::OnItemChanged);
    MapCommand(1107, &CPageColorSet::OnChangeColor);
    MapCommand(1108, &CPageColorSet::OnResetScheme);
}

void CPageColorSet::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, 1192, m_combo);
    DDX_Control(dx, 1158, m_list);
}

BOOL CPageColorSet::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_schemeName = single<ColorScheme>().GetName();
    m_schemes = single<CConfig>().GetSysConfig().ColorSchemes;

    m_list.SetExtendedStyle((m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT) & ~LVS_EX_CHECKBOXES);
    m_list.DeleteAllItems();
    // Rows go in in table order, so a row number is also the index into kEditableColorSlots;
    // m_selected relies on this.
    for (std::size_t row = 0; row < kEditableColorSlots.size(); ++row)
        m_list.InsertItem(static_cast<int>(row), kEditableColorSlots[row].label);

    int chosen = -1;
    for (std::size_t i = 0; i < m_schemes.size(); ++i) {
        // InsertString keeps the given position where AddString could sort, so OnSchemeChange can
        // use the box's index on m_schemes.
        m_combo.InsertString(static_cast<int>(i), XStr::ASC2UNC(m_schemes[i].name));
        if (m_schemes[i].id == m_schemeName) chosen = static_cast<int>(i);
    }
    // A scheme the list lacks is still the one edited; the box shows the first entry.
    m_combo.SetCurSel(chosen >= 0 ? chosen : 0);

    // SetCurSel sends no CBN_SELCHANGE, so the copy is set to the scheme here.
    m_scheme.SetScheme(m_schemeName);
    ShowSlotColor();
    UpdateData(FALSE);
    return TRUE;
}

void CPageColorSet::ShowSlotColor()
{
    if (m_selected < 0 || m_selected >= static_cast<int>(kEditableColorSlots.size())) return;
    m_color = m_scheme.GetColor(kEditableColorSlots[static_cast<std::size_t>(m_selected)].slot);
    m_swatch = m_color;
    // The old brush is deleted before a new one is attached to m_brush; OnCtlColor hands out the
    // new one when the swatch repaints.
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(m_swatch);
    Invalidate();
    if (CWnd* swatch = GetDlgItem(1212)) swatch->Invalidate();
}

void CPageColorSet::MarkModified()
{
    SetModified(TRUE);
    m_modified = true;
}

void CPageColorSet::OnItemChanged(NMHDR* hdr, LRESULT* result)
{
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(hdr);
    const UINT wanted = LVIS_SELECTED | LVIS_FOCUSED;
    // Moving the selection can send several of these notices, for the row left as well as the row
    // entered. Only one that sets both bits counts: selected is 2 and focused is 1, so a new state
    // of 3 passes while 2 or 0 is ignored.
    if ((change->uChanged & LVIF_STATE) && (change->uNewState & wanted) == wanted) {
        m_selected = change->iItem;
        ShowSlotColor();
    }
    *result = 0;
}

void CPageColorSet::OnSchemeChange()
{
    const int chosen = m_combo.GetCurSel();
    if (chosen < 0 || chosen >= static_cast<int>(m_schemes.size())) return;
    m_schemeName = m_schemes[static_cast<std::size_t>(chosen)].id;
    m_scheme.SetScheme(m_schemeName);
    ShowSlotColor();
    MarkModified();
}

void CPageColorSet::OnChangeColor()
{
    if (m_selected < 0) return;
    CColorDialog dialog(m_color, CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK) return;
    m_color = dialog.GetColor();
    m_scheme.SetColor(kEditableColorSlots[static_cast<std::size_t>(m_selected)].slot, m_color);
    m_scheme.Save(m_schemeName);
    ShowSlotColor();
    MarkModified();
}

void CPageColorSet::OnResetScheme()
{
    m_scheme.ResetToSystem(m_schemeName);
    single<ColorScheme>().SetScheme(m_schemeName);
    ShowSlotColor();
    MarkModified();
}

void CPageColorSet::OnOK()
{
    if (m_modified) {
        // The shared scheme changes before the frames are refreshed, or they would repaint in the
        // old colours.
        single<ColorScheme>().SetScheme(m_schemeName);
        if (CSettingsHost* host = CSettingsHost::Get()) host->RefreshFrames();
        CInterfaceConfig& ui = single<CConfig>().GetInterfaceConfig();
        ui.ColorScheme = m_schemeName;
        ui.Save();
        SetModified(FALSE);
        m_modified = false;
    }
    CPropertyPage::OnOK();
}

HBRUSH CPageColorSet::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctl_color)
{
    // The page keeps ownership of the brush, so m_brush must stay valid while the swatch can
    // paint.
    if (wnd && wnd->GetDlgCtrlID() == 1212) return static_cast<HBRUSH>(m_brush);
    return CPropertyPage::OnCtlColor(dc, wnd, ctl_color);
}
