/*
 * Asks for a name and stores the chart's window and overlay formulas under it as a template. The
 * caller passes the formulas, the period and a suggested name through the setters before opening
 * the dialog. The list of existing names is a shortcut: choosing one copies it into the edit
 * field, and OnOK works from that field alone. The name decides between creating and overwriting,
 * and GetName returns it after OK.
 */
#include "app/formulas/dialogs/save_template_dlg.h"

#include "app/formulas/dialogs/templates_changed.h"
#include "app/formulas/templates/template_manager.h"
#include "base/common/xstr.h"
#include "platform/winui/stdctrls.h"

#include <boost/make_shared.hpp>

#include <mutex>

namespace {

TAF_TemplateManager& Templates()
{
    return boost::serialization::singleton<TAF_TemplateManager>::get_mutable_instance();
}

void RegisterSaveTemplateTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CSaveTATemplateDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"保存指标模板";
        t.cx = 200;
        t.cy = 170;
        t.items = {
            dlg::LText(L"模板名称:", IDC_STATIC, 8, 9, 40, 10),
            dlg::EditText(D::kName, 50, 7, 142, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
            dlg::ListBox(D::kTemplates, 8, 26, 184, 104, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
            dlg::AutoCheckBox(L"绑定周期", D::kBindPeriod, 8, 136, 80, 10, WS_TABSTOP),
            dlg::DefPushButton(L"确定", IDOK, 84, 150, 50, 14),
            dlg::PushButton(L"取消", IDCANCEL, 142, 150, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CSaveTATemplateDlg::CSaveTATemplateDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterSaveTemplateTemplate(); }

BOOL CSaveTATemplateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* list = static_cast<CListBox*>(GetDlgItem(kTemplates));
    std::vector<TAF_TemplatePtr> templates;
    Templates().GetTemplates(templates);
    for (const TAF_TemplatePtr& t : templates) list->AddString(XStr::ASC2UNC(t->name));
    CWnd* edit = GetDlgItem(kName);
    edit->SetFocus();
    edit->SetWindowText(m_name);
    // Returning TRUE would let the dialog manager move the focus to its own default control.
    return FALSE;  // the focus is set
}

BOOL CSaveTATemplateDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    if (LOWORD(wp) == kTemplates && HIWORD(wp) == LBN_SELCHANGE) {
        auto* list = static_cast<CListBox*>(GetDlgItem(kTemplates));
        const int selected = list->GetCurSel();
        // GetCurSel is negative when nothing is selected, and the typed name then stays as it is.
        if (selected >= 0) {
            CString text;
            list->GetText(selected, text);
            GetDlgItem(kName)->SetWindowText(text);
        }
        return TRUE;
    }
    return CDialog::OnCommand(wp, lp);
}

void CSaveTATemplateDlg::OnOK()
{
    CString entered;
    GetDlgItem(kName)->GetWindowText(entered);
    // Only a completely empty name is refused, and the dialog stays open for another try.
    if (entered.IsEmpty()) {
        AfxMessageBox(L"模板名不能为空，请输入！", MB_OK);
        return;
    }
    const std::string name = XStr::UNC2ASC(entered);
    TAF_TemplatePtr tmpl;
    // With a known name the fields of the found object are overwritten in place, without a
    // question to the user. Whoever shares that pointer sees the new content at once.
    const bool existing = Templates().FindTemplate(name, tmpl);
    if (!existing) tmpl = boost::make_shared<TAF_Template>();
    tmpl->name = name;
    tmpl->windowFormulas = m_windowStudies;
    tmpl->overlayFormulas = m_overlays;
    const bool bind = static_cast<CButton*>(GetDlgItem(kBindPeriod))->GetCheck() == BST_CHECKED;
    // 0 means that the template is not bound to a period.
    tmpl->hisType = bind ? m_hisType : 0;
    // Only a new template changes the list of names, so overwriting sends no notice. The template
    // is added before the notice, so a listener that reads the list finds it.
    if (!existing) {
        Templates().AddTemplate(tmpl);
        NotifyTemplatesChanged();
    }
    Templates().Save();
    // Set only on success, so GetName still returns the preset after a cancel.
    m_name = entered;
    CDialog::OnOK();
}
