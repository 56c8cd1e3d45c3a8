// The backup dialog ("备份与恢复"): takes a local backup of the user data, deletes backups, and
// marks one for restoring. A restore cannot run while the program has the user files open, so
// the dialog records the chosen backup and closes the program; the exit restores it.
#pragma once

#include "app/account/user_backup.h"
#include "platform/winui/dialog.h"
#include "platform/winui/listctrl.h"

#include <string>
#include <vector>

class CPageBackup : public CDialog {
public:
    explicit CPageBackup(CWnd* parent);

    // The first free name of today's backups: "yyyymmdd", then "yyyymmdd-1", "-2"... (names
    // compared without regard to case).
    static std::wstring NextBackupName(const std::wstring& base, const std::vector<UserBackupInfo>& existing);
    // A backup's time as "%Y-%m-%d %H:%M:%S" in local time.
    static std::wstring FormatBackupTime(uint64_t file_time);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnDestroy() override;

private:
    void FillList();
    void OnBackup();
    void OnRestore();
    void OnDelete();
    std::vector<std::wstring> SelectedNames() const;

    CWnd* m_parent;
    CListCtrl m_list;
    CUserBackup m_backup;
    int m_prompt = 0;
    std::vector<UserBackupInfo> m_backups;
};
