/*
 * Shows the user's local backups in a list and takes, deletes or marks them for restoring. The
 * rows are filled from m_backups, which is read again through CUserBackup after a backup or a
 * deletion. Restoring only puts a name into the interface record and closes the frames. That
 * record is saved while the dialog is being destroyed, so the name must be set before the dialog
 * ends.
 */
#include "app/config/pages/page_backup.h"

#include "app/config/config.h"
#include "app/config/pages/settings_host.h"
#include "app/config/pages/settings_templates.h"
#include "base/common/xstr.h"
#include "base/xdate.h"
#include "platform/winui/commctrl.h"

#include <boost/serialization/singleton.hpp>

#include <cwctype>

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

const wchar_t kManageTitle[] = L"用户数据管理";

bool same_name(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

}  // namespace

CPageBackup::CPageBackup(CWnd* parent) : CDialog(velmor::kBackupTemplate, parent), m_parent(parent)
{
    velmor::RegisterSettingsTemplates();
    MapCommand(1107, &CPageBackup::OnBackup);
    MapCommand(1170, &CPageBackup::OnRestore);
    MapCommand(1179, &CPageBackup::OnDelete);
}

// Tries base itself, then base with a counter from 1, appended to base each time and not to the
// last try. With D and D-1 taken the result is D-2; with D and D-2 taken it is D-1, so a number
// freed by a deletion is used again.
std::wstring CPageBackup::NextBackupName(const std::wstring& base, const std::vector<UserBackupInfo>& existing)
{
    auto taken = [&](const std::wstring& name) {
        for (const UserBackupInfo& b : existing)
            if (same_name(b.name, name)) return true;
        return false;
    };
    std::wstring name = base;
    for (int n = 1; taken(name); ++n) name = base + L"-" + std::to_wstring(n);
    return name;
}

std::wstring CPageBackup::FormatBackupTime(uint64_t file_time)
{
    qen::xdatetime t;
    t.set_datetime(CUserBackup::FileTimeToUnixSeconds(file_time));
    wchar_t text[32];
    std::swprintf(text, 32, L"%04d-%02d-%02d %02d:%02d:%02d", t.get_year(), t.get_month(), t.get_day(), t.get_hour(),
                  t.get_minute(), t.get_second());
    return text;
}

void CPageBackup::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, 1146, m_list);
    DDX_Check(dx, 1132, m_prompt);
}

BOOL CPageBackup::OnInitDialog()
{
    m_prompt = single<CConfig>().GetInterfaceConfig().BackupPrompt ? 1 : 0;
    m_backups.clear();
    m_backup.ListBackups(m_backups);
    CDialog::OnInitDialog();
    // The columns can be added only after the base call, which binds m_list to its control through
    // DoDataExchange.
    m_list.InsertColumn(0, L"备份名", LVCFMT_LEFT, 100);
    m_list.InsertColumn(1, L"备份时间", LVCFMT_LEFT, 140);
    m_list.InsertColumn(2, L"文件数", LVCFMT_LEFT, 60);
    FillList();
    UpdateData(FALSE);
    return TRUE;
}

void CPageBackup::FillList()
{
    m_list.DeleteAllItems();
    for (std::size_t i = 0; i < m_backups.size(); ++i) {
        const UserBackupInfo& b = m_backups[i];
        // InsertItem returns the row the item really got; the other two columns are set on that
        // row.
        const int row = m_list.InsertItem(static_cast<int>(i), b.name.c_str());
        m_list.SetItemText(row, 1, FormatBackupTime(b.createTime).c_str());
        m_list.SetItemText(row, 2, std::to_wstring(b.fileCount).c_str());
    }
}

// The search starts after row -1, so row 0 is included, and the names come in row order.
std::vector<std::wstring> CPageBackup::SelectedNames() const
{
    std::vector<std::wstring> names;
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
        names.push_back(m_list.GetItemText(row, 0).GetString());
    return names;
}

void CPageBackup::OnBackup()
{
    // The running frames' watch lists, drawings and signals go to their files first.
    if (CSettingsHost* host = CSettingsHost::Get()) host->SaveUserFiles(m_parent);
    const std::wstring base = XStr::ASC2UNC(qen::xdate::get_currdate().tostr()).GetString();
    // The name is checked against m_backups as last read, which is why a successful backup reads
    // the list again before another can be taken.
    const std::wstring name = NextBackupName(base, m_backups);
    if (!m_backup.Backup(name)) {
        MessageBox(L"备份失败");
        return;
    }
    m_backups.clear();
    m_backup.ListBackups(m_backups);
    FillList();
    MessageBox((L"当前用户数据已成功备份。 备份名：" + name).c_str());
}

void CPageBackup::OnDelete()
{
    const std::vector<std::wstring> names = SelectedNames();
    if (names.empty()) {
        MessageBox(L"请选择要删除的备份");
        return;
    }
    if (MessageBox(L"您确定要删除选中的备份数据么？", kManageTitle, MB_OKCANCEL) != IDOK) return;
    for (const std::wstring& name : names) m_backup.Remove(name);
    m_backups.clear();
    m_backup.ListBackups(m_backups);
    FillList();
}

void CPageBackup::OnRestore()
{
    const std::vector<std::wstring> names = SelectedNames();
    if (names.empty()) {
        MessageBox(L"请选择恢复的备份");
        return;
    }
    const std::wstring text = L"系统需要退出后重新启动才能恢复数据!!\r\n要从已保存的备份[" + names.front() +
                              L"]中恢复用户数据并退出么?";
    if (MessageBox(text.c_str(), kManageTitle, MB_OKCANCEL) != IDOK) return;
    // Only the topmost selected backup is used. The name is set before EndDialog so that the Save
    // in OnDestroy comes after it; the frames are told to close last.
    single<CConfig>().GetInterfaceConfig().PendingRestore = XStr::UNC2ASC(names.front().c_str());
    EndDialog(IDOK);
    if (CSettingsHost* host = CSettingsHost::Get()) host->CloseFrames();
}

// Reads the box while its control still exists, then saves the interface record, after OnRestore
// may have set PendingRestore in it.
void CPageBackup::OnDestroy()
{
    // However the dialog closes, the check box is kept.
    UpdateData(TRUE);
    CInterfaceConfig& ui = single<CConfig>().GetInterfaceConfig();
    ui.BackupPrompt = m_prompt ? 1 : 0;
    ui.Save();
    CDialog::OnDestroy();
}
