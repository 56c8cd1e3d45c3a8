// The cloud sync window, in one of three modes: 0 packs the user files and uploads them; 1 keeps
// a local snapshot, asks the server for its copy and, when it differs and the user agrees, writes
// its files over the local ones; 2 restores a local snapshot that the user picks. The package
// travels over the history server's connection as the user's file; the answers come back as the
// events 108 (upload) and 109 (download). The window ends with OK only when the local user files
// were replaced: the program then ends without saving, so that the next start reads them.
#pragma once

#include "app/account/cloud_package.h"
#include "app/account/user_page_source.h"
#include "app/shell/event_man.h"
#include "platform/winui/dialog.h"

#include <string>
#include <vector>

class CUploadCloudDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 167;
    static constexpr int kStatus = 1138;
    enum Mode { Upload = 0, Sync = 1, Restore = 2 };

    explicit CUploadCloudDlg(int mode, CWnd* parent = nullptr);
    ~CUploadCloudDlg() override;

    // The page frame whose user pages are packed (the upload gives its own; the others none).
    void SetPageFrame(const CUserPageSource* frame) { m_pageFrame = frame; }
    // The user page names of the page frame as 8-bit text; false without a page frame.
    bool GetPageNames(std::vector<std::string>& names) const;
    const std::wstring& GetStatusText() const { return m_status; }
    // The package entries the last apply passed over: names that are no user file of their id.
    const std::vector<std::string>& GetSkippedEntries() const { return m_skipped; }

    // The user's file on the server: the upper-case hexadecimal SHA-1 of the logged-in user's
    // name and ".ucf".
    static std::string RemoteFileName();
    // "CouldFile.ucf" of the user directory: the last package built or applied here.
    static std::string LocalPackagePath();

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnDestroy() override;

private:
    void StartUpload();
    void SnapshotLocal();
    void RequestDownload();
    bool RestoreFromBackup();
    // Writes the package's user files and keeps it as the local package; logs and returns the
    // entries passed over.
    std::vector<std::string> ApplyPackage(const CCloudPackage& package);
    // The lines that tell the user which entries were passed over; empty for none.
    static std::wstring SkippedNote(const std::vector<std::string>& skipped);
    void OnReceiveEvent();
    void OnUploaded(uint16_t file_kind, uint8_t result);
    void OnDownloaded(uint16_t file_kind, const std::string& name, uint8_t result, const qen::binbuffer& body);
    void SetStatus(const std::wstring& text);
    void StopReceiving();

    int m_mode;
    const CUserPageSource* m_pageFrame = nullptr;
    CEventReceiver m_receiver;
    std::wstring m_status;
    std::vector<std::string> m_skipped;
};
