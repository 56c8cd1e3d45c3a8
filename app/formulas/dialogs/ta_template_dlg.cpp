/*
 * Fills a three-column list from the template singleton once, when the dialog opens. After that a
 * row's text in column 0 is the link back to its template: the name is read from there both to
 * delete and to open. Deletion works on the singleton row by row and ends with one notification to
 * the registered handler. A double-click takes the same route as OK, which copies the selected
 * name into m_name before the base class closes the dialog.
 */
#include "app/formulas/dialogs/ta_template_dlg.h"

#include "app/alerts/periods/period_names.h"
#include "app/formulas/dialogs/study_bar_templates.h"
#include "app/formulas/dialogs/templates_changed.h"
#include "app/formulas/templates/template_manager.h"
#include "base/common/xstr.h"
#include "platform/winui/listctrl.h"

namespace {

TAF_TemplateManager& Templates() { return boost::serialization::singleton<TAF_TemplateManager>::get_mutable_instance(); }

CString PeriodText(uint16_t his_type) { return his_type == 0 ? CString(L"未绑定") : XStr::ASC2UNC(GetHisTypeName(his_type)); }

CString FormulasText(const std::vector<std::string>& formulas)
{
    std::string joined;
    // The comma is added only once something has been written, so {"MA", "KD"} gives "MA,KD" and
    // an empty list gives an empty text.
    for (const std::string& name : formulas) joined += (joined.empty() ? "" : ",") + name;
    return XStr::ASC2UNC(joined);
}

}  // namespace

CTATemplateDlg::CTATemplateDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterStudyBarDialogTemplates(); }

CListCtrl& CTATemplateDlg::GetList() const { return *static_cast<CListCtrl*>(GetDlgItem(kList)); }

BOOL CTATemplateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListCtrl& list = GetList();
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, L"名称", LVCFMT_LEFT, 100);
    list.InsertColumn(1, L"周期", LVCFMT_LEFT, 60);
    list.InsertColumn(2, L"指标", LVCFMT_LEFT, 280);
    std::vector<TAF_TemplatePtr> templates;
    Templates().GetTemplates(templates);
    for (const TAF_TemplatePtr& t : templates) {
        const int row = list.InsertItem(list.GetItemCount(), XStr::ASC2UNC(t->name));
        list.SetItemText(row, 1, PeriodText(t->hisType));
        list.SetItemText(row, 2, FormulasText(t->windowFormulas));
    }
    return TRUE;
}

BOOL CTATemplateDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    if (LOWORD(wp) == kDelete && HIWORD(wp) == BN_CLICKED) {
        DeleteSelected();
        return TRUE;
    }
    return CDialog::OnCommand(wp, lp);
}

BOOL CTATemplateDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kList) && hdr->code == NM_DBLCLK) {
        OnOK();
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}

void CTATemplateDlg::DeleteSelected()
{
    CListCtrl& list = GetList();
    bool removed = false;
    bool written = true;
    // The search restarts at -1 after each deletion because DeleteItem moves the following rows
    // up, and an index kept from before would skip one of them.
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(-1, LVNI_SELECTED)) {
        Templates().RemoveTemplate(XStr::UNC2ASC(list.GetItemText(row, 0)));
        // Save stands first in the expression so that it runs for each row even after an earlier
        // failure; written stays false once one save has failed.
        written = Templates().Save() && written;
        list.DeleteItem(row);
        removed = true;
    }
    if (!removed) return;
    // The deletion holds for this run even when the file keeps the templates.
    if (!written) AfxMessageBox(L"指标模板文件保存失败，删除只在本次运行中有效。", MB_OK);
    NotifyTemplatesChanged();
}

void CTATemplateDlg::OnOK()
{
    const int row = GetList().GetNextItem(-1, LVNI_SELECTED);
    // Without a selection m_name keeps its value and the dialog still closes with OK.
    if (row >= 0) m_name = GetList().GetItemText(row, 0);
    CDialog::OnOK();
}
