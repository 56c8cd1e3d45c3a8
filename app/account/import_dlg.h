// The data import window: a source folder of export files, merged into the local history (or,
// in long-ago mode, into the long-ago history) by the import pass on its worker.
#pragma once

#include "app/account/import_processor.h"
#include "platform/winui/dialog.h"

class CImportDataDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 195;
    enum : int {
        kFolder = 28012,
        kBrowse = 28013,
        kStatus = 28009,
        kProgress = 28007,
        kStartStop = 28001,
        kCloudPage = 1107,
    };

    explicit CImportDataDlg(CWnd* parent = nullptr);
    ~CImportDataDlg() override;

    // Before the modal loop.
    void SetLongAgoMode() { m_processor.SetLongAgoMode(true); }
    bool IsImporting() const { return m_running; }
    IMP_Processor& GetProcessor() { return m_processor; }

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;

private:
    void OnStartStop();
    void Start();
    void Stop();
    void OnBrowse();
    void OnCloudPage();
    std::string CloudPage() const;

    IMP_Processor m_processor;
    bool m_running = false;
};
