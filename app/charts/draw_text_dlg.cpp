/*
 * Builds a small dialog in code and collects a multi-line text and a colour from it. The
 * constructor registers the template, OnInitDialog takes the starting colour and font size from
 * the saved drawing style, and OnCommand copies the text out on OK. The colour button is painted
 * from m_color, the same member that is handed to the colour chooser and returned by GetColor.
 */
#include "app/charts/draw_text_dlg.h"

#include "app/charts/draw_set_dlg_color.h"
#include "app/config/config.h"

#include <mutex>

namespace {

void RegisterDrawTextTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CDrawTextDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"添加文字";
        t.cx = 263;
        t.cy = 65;
        t.items = {
            dlg::EditText(D::kTextEdit, 7, 7, 249, 34,
                          ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
            dlg::LText(L"颜色", IDC_STATIC, 7, 48, 20, 8),
            dlg::PushButton(L"", D::kColorButton, 30, 45, 40, 14, BS_OWNERDRAW),
            dlg::DefPushButton(L"确定", D::kOkButton, 206, 45, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

// The base constructor only receives the template id; registering in the body is early enough
// because the window is created later.
CDrawTextDlg::CDrawTextDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterDrawTextTemplate(); }

CDrawTextDlg::~CDrawTextDlg() = default;

BOOL CDrawTextDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_colorButton.SubclassDlgItem(kColorButton, this);
    UserDrawStyle defaults;
    // When no default style is found, the members keep their initial values, light yellow and 12.
    if (boost::serialization::singleton<CConfig>::get_mutable_instance().GetUserDrawConfig().GetStyle(0, defaults)) {
        m_color = static_cast<COLORREF>(defaults.LineColor);
        m_fontSize = defaults.FontSize;
    }
    auto* edit = static_cast<CEdit*>(GetDlgItem(kTextEdit));
    edit->SetFocus();
    const int end = edit->GetWindowTextLength();
    edit->SetSel(end, end);  // the caret at the end, scrolled into view
    return FALSE;            // the focus is set
}

BOOL CDrawTextDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    switch (LOWORD(wp)) {
        case kColorButton: ChooseDrawColor(this, m_color); return TRUE;
        case kOkButton:
            // The text is copied while the edit control still exists, since GetText is called
            // after the dialog has closed.
            GetDlgItemText(kTextEdit, m_text);
            EndDialog(IDOK);
            return TRUE;
        default: return CDialog::OnCommand(wp, lp);
    }
}

void CDrawTextDlg::OnDrawItem(int id, DRAWITEMSTRUCT* dis)
{
    if (id == kColorButton && dis) {
        DrawColorButton(*dis, m_color);
        return;
    }
    CDialog::OnDrawItem(id, dis);
}
