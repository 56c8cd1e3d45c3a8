/*
 * Connects the page's radio buttons, check box and file controls to the engine's setting object.
 * OnInitDialog fetches that object, giving the engine a new one if it has none, and the other
 * handlers rely on it being there. The sound handlers write into it as the user clicks, while the
 * check box is read in OnOK. There is no undo here: dropping the edits is left to whoever runs the
 * sheet.
 */
#include "app/alerts/dialogs/alert_set_page.h"

#include "app/alerts/dialogs/alert_page_ids.h"
#include "base/common/xstr.h"
#include "platform/winui/commdlg.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/system.h"

using namespace alert_page_ids;

CAlertSetDlg::CAlertSetDlg(TAS_Alerter& alerter) : CPropertyPage(kSetPage), m_alerter(alerter)
{
    RegisterAlertPageTemplates();
    // The whole id range goes to one handler, which tells the buttons apart by the id it receives.
    MapCommandRange(kNoSound, kSoundFile, &CAlertSetDlg::OnChooseMode);
    MapCommand(kBrowse, &CAlertSetDlg::OnBrowse);
    MapCommand(kTest, &CAlertSetDlg::OnTest);
}

BOOL CAlertSetDlg::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_setting = m_alerter.GetSetting();
    if (!m_setting) {
        m_setting = std::make_shared<TAS_Setting>();
        m_alerter.SetSetting(m_setting);
    }
    const int mode = m_setting->M;
    // A button's id is kNoSound plus the mode, so the ids must run on in mode order. Another mode
    // leaves the buttons unchecked.
    if (mode == 0 || mode == 1 || mode == 2) CheckRadioButton(kNoSound, kSoundFile, kNoSound + mode);
    EnableFileControls(mode == 2);
    if (mode == 2) GetDlgItem(kFileEdit)->SetWindowText(XStr::ASC2UNC(m_setting->F));
    if (m_setting->S == 0 || m_setting->S == 1) CheckDlgButton(kShowWindow, m_setting->S);
    return TRUE;
}

void CAlertSetDlg::EnableFileControls(bool on)
{
    for (int id : {kFileEdit, kBrowse, kTest}) GetDlgItem(id)->EnableWindow(on);
}

void CAlertSetDlg::OnChooseMode(UINT id)
{
    // The reverse of the sum in OnInitDialog: the button at kNoSound + 1 gives 1.
    m_setting->M = static_cast<int>(id) - kNoSound;
    EnableFileControls(id == static_cast<UINT>(kSoundFile));
    if (id == static_cast<UINT>(kSoundFile)) GetDlgItem(kFileEdit)->SetWindowText(XStr::ASC2UNC(m_setting->F));
}

void CAlertSetDlg::OnBrowse()
{
    CFileDialog dialog(TRUE, L"wav", L"", 0, L"预警声音 (*.wav)|*.wav||", this);
    if (dialog.DoModal() != IDOK) return;
    m_setting->F = XStr::UNC2ASC(dialog.GetPathName());
    GetDlgItem(kFileEdit)->SetWindowText(dialog.GetPathName());
}

void CAlertSetDlg::OnTest()
{
    CString text;
    GetDlgItem(kFileEdit)->GetWindowText(text);
    if (text.IsEmpty()) {
        MessageBox(L"选择预警声音文件！");
        return;
    }
    // In the background, so that the page answers while the sound plays.
    ::PlaySound(XStr::ASC2UNC(m_setting->F), nullptr, SND_FILENAME | SND_ASYNC);
}

void CAlertSetDlg::OnOK()
{
    if (!m_setting || !GetSafeHwnd()) return;  // never shown: nothing of it changed
    // Unlike the sound choice, the check box has no handler, so its state reaches the setting
    // here.
    m_setting->S = IsDlgButtonChecked(kShowWindow) ? 1 : 0;
    m_alerter.SetSetting(m_setting);
    CPropertyPage::OnOK();
}
