// The colour chooser over Qt's colour dialog, with the program's 16 custom colours.
#include "platform/winui/app.h"
#include "platform/winui/commdlg.h"
#include "platform/winui/test_hooks.h"
#include "platform/winui/window_impl.h"
#include "platform/winui/winctrl.h"

#include <QColorDialog>

using namespace qen::winui;

// Runs Qt's colour dialog for a CHOOSECOLOR record and writes an accepted colour back into it; a
// test hook, when set, answers in the dialog's place. CColorDialog prepares such a record, and
// DoModal adds the owner window and turns the result into IDOK or IDCANCEL. Custom colours are
// copied to Qt beforehand and come back only on acceptance.
BOOL ChooseColor(CHOOSECOLOR* cc) {
    if (!cc) return FALSE;
    COLORREF color = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : RGB(0, 0, 0);
    if (const auto& hook = test_hooks().color_dialog) {
        if (!hook(color)) return FALSE;
        cc->rgbResult = color;
        return TRUE;
    }
    QtModalScope scope(cc->hwndOwner);
    if (cc->lpCustColors)
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, to_qcolor(cc->lpCustColors[i]));
    QColorDialog dialog(to_qcolor(color), scope.parent());
    if (dialog.exec() != QDialog::Accepted) return FALSE;
    const QColor chosen = dialog.selectedColor();
    cc->rgbResult = from_qrgb(chosen.rgb());
    if (cc->lpCustColors)
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i) cc->lpCustColors[i] = from_qrgb(QColorDialog::customColor(i).rgb());
    return TRUE;
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : m_pParent(parent) {
    m_cc.lStructSize = sizeof(m_cc);
    m_cc.rgbResult = initial;
    // Black is 0 and adds no flag, which changes nothing: without CC_RGBINIT, ChooseColor starts
    // from black.
    m_cc.Flags = flags | (initial ? CC_RGBINIT : 0);
    m_cc.lpCustColors = m_custom;
}

INT_PTR CColorDialog::DoModal() {
    m_cc.hwndOwner = m_pParent ? m_pParent->GetSafeHwnd() : (AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr);
    return ChooseColor(&m_cc) ? IDOK : IDCANCEL;
}
