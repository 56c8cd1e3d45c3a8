// Named copies of the user's data on the local disk, under "<installation>/Backup": each backup
// is a folder holding "User" (a copy of the user folder's tree) and "TAF" (the user's two
// formula files). Folders of the older layout hold the copy of the user folder directly.
//
// A backup or a restore is built complete in a staging folder beside its target and only then
// put in place, so a copy that fails part-way leaves the old backup, or the user's own files,
// as they were. Names are single folder names: empty names, "." and "..", and names holding a
// path separator are refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct UserBackupInfo {
    std::wstring name;
    uint64_t createTime = 0;  // Windows file time: 100 ns units since 1601-01-01 UTC
    int32_t fileCount = 0;    // files in the folder and all its sub-folders
};

class CUserBackup {
public:
    // The user folder, the formula folder and the backup root of the installation.
    CUserBackup();

    // Appends one item per sub-folder of the backup root, in the order the file system lists
    // them; nothing when the root is missing.
    void ListBackups(std::vector<UserBackupInfo>& out) const;
    // Makes (or replaces) the named backup; false, any older backup of that name kept, when the
    // name is refused or anything could not be copied.
    bool Backup(const std::wstring& name);
    // Replaces every file of the user folder (its sub-folders stay) and, for a backup of the
    // present layout, the two formula files; false, nothing changed, for a refused name, a
    // missing backup or a copy that failed. A backup folder can be put together by anyone: a
    // link in it, and anything in its formula folder but the two formula files, is passed over,
    // logged and listed in Skipped().
    bool Restore(const std::wstring& name);
    // The entries the last restore passed over, relative to the backup folder ('/' separated).
    const std::vector<std::string>& Skipped() const { return m_skipped; }
    // Deletes the named backup; false only for a refused name.
    bool Remove(const std::wstring& name);

    static int32_t CountFiles(const std::string& folder);
    static bool IsBackupName(const std::wstring& name);
    // Seconds since 1970-01-01 UTC of a Windows file time.
    static int64_t FileTimeToUnixSeconds(uint64_t file_time);

    const std::string& BackupRoot() const { return m_backupRoot; }

private:
    std::string m_userFolder;
    std::string m_formulaFolder;
    std::string m_backupRoot;
    std::vector<std::string> m_skipped;
};
