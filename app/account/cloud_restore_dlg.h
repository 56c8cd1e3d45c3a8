// The chooser of a local snapshot of the user data: the package files of the folder
// "CloudBackup" of the user directory, by name.
#pragma once

#include "platform/winui/dialog.h"

#include <string>

class CCloudRestoreDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 242;
    static constexpr int kList = 1146;

    explicit CCloudRestoreDlg(CWnd* parent = nullptr);

    // The chosen file name (name and extension); empty when none was chosen.
    const std::wstring& GetChosenName() const { return m_chosen; }
    // The snapshot folder of the user directory.
    static std::string SnapshotFolder();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void FillList();

    std::wstring m_chosen;
};
