/*
 * Lets the user name an outside trading program and starts it. The options page and the dialog
 * both show the path from the shared trade configuration, take a new one by typing or browsing,
 * and write it back on OK. The trade command opens the dialog only when no path is stored.
 */
#include "app/config/pages/trade_program.h"

#include "app/config/config.h"
#include "app/config/pages/settings_templates.h"
#include "base/common/xstr.h"
#include "platform/winui/commdlg.h"
#include "platform/winui/system.h"

#include <boost/serialization/singleton.hpp>

namespace {

CTradeConfig& trade() { return boost::serialization::singleton<CConfig>::get_mutable_instance().GetTradeConfig(); }

// The open-file dialog for an executable; false when cancelled.
bool browse_program(CWnd* owner, CString& path)
{
    CFileDialog dialog(TRUE, L"exe", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       L"执行程序 (*.exe)|*.exe|所有文件(*.*)|*.*||", owner);
    // On cancel `path` is left untouched, so the callers keep the one they had.
    if (dialog.DoModal() != IDOK) return false;
    path = dialog.GetPathName();
    return true;
}

// Gives an empty text when the dialog has no such control.
CString item_text(const CWnd* dialog, int id)
{
    CString text;
    if (const CWnd* item = dialog->GetDlgItem(id)) item->GetWindowText(text);
    return text;
}

}  // namespace

// ---- the options page ----

CPageTrade::CPageTrade(CWnd* owner) : CPropertyPage(velmor::kTradeTemplate), m_owner(owner)
{
    velmor::RegisterSettingsTemplates();
    MapCommand(1107, &CPageTrade::OnBrowse);
    MapControl(EN_CHANGE, 1179, &CPageTrade::OnPathChange);
}

BOOL CPageTrade::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    trade().Load();
    std::string path;
    trade().GetProgram(path);
    m_path = XStr::ASC2UNC(path);
    SetDlgItemText(1179, m_path);
    // Setting the text above raises EN_CHANGE, which marks the page as modified; this has to come
    // afterwards to undo that.
    SetModified(FALSE);
    return TRUE;
}

void CPageTrade::OnBrowse()
{
    if (!browse_program(this, m_path)) return;
    // The EN_CHANGE this raises marks the page as modified, so no separate call is needed.
    SetDlgItemText(1179, m_path);
}

void CPageTrade::OnPathChange() { SetModified(TRUE); }

void CPageTrade::OnOK()
{
    // Reads the box and not m_path, which does not follow typing. An empty box is stored too,
    // unlike in CTradeDlg.
    trade().Program = XStr::UNC2ASC(item_text(this, 1179));
    trade().Save();
    CPropertyPage::OnOK();
}

// ---- the dialog ----

CTradeDlg::CTradeDlg(CWnd* owner) : CDialog(velmor::kTradeDlgTemplate, owner)
{
    velmor::RegisterSettingsTemplates();
    MapCommand(1107, &CTradeDlg::OnBrowse);
}

BOOL CTradeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    std::string path;
    trade().GetProgram(path);
    m_path = XStr::ASC2UNC(path);
    SetDlgItemText(1179, m_path);
    return TRUE;
}

void CTradeDlg::OnBrowse()
{
    if (browse_program(this, m_path)) SetDlgItemText(1179, m_path);
}

void CTradeDlg::OnOK()
{
    m_path = item_text(this, 1179);
    // An empty path leaves the stored one.
    if (!m_path.IsEmpty()) {
        trade().Program = XStr::UNC2ASC(m_path);
        trade().Save();
    }
    CDialog::OnOK();
}

// ---- the trade command ----

namespace velmor {

void RunTradeProgram(CWnd* owner)
{
    std::string path;
    trade().GetProgram(path);
    if (path.empty()) {
        CTradeDlg dialog(owner);
        if (dialog.DoModal() != IDOK) return;
        trade().Load();
        trade().GetProgram(path);
        // The dialog can also be closed with OK while its box is empty, so the path is tested
        // again before the start.
        if (path.empty()) return;
    }
    ::ShellExecute(owner ? owner->GetSafeHwnd() : nullptr, L"open", XStr::ASC2UNC(path), nullptr, nullptr,
                   SW_SHOWNORMAL);
}

}  // namespace velmor
