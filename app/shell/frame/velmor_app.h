// The application object: loads the configuration, refuses a second instance from the same
// installation folder, starts the services beside the user interface, runs the login and acts
// on its outcome, builds the id dictionaries, creates the main frame through the document
// template, and stops everything in reverse at the end.
#pragma once

#include "platform/winui/app.h"

#include <string>

class CVelmorApp : public CWinApp {
public:
    CVelmorApp();

    BOOL InitInstance() override;
    int ExitInstance() override;

    void OnSubScreen(UINT id);
    void OnAllSubScreens();
    void OnAppAbout();
    void OnUpdateSubScreen(CCmdUI* ui);
    void OnUpdateAllSubScreens(CCmdUI* ui);
    void RunPendingRestore();
    void OfferBackup();

    // The name of the single-instance lock of an installation folder.
    static std::wstring InstanceLockName(const std::string& main_path);
    bool HoldsInstanceLock() const { return m_instanceMutex != nullptr; }

private:
    HANDLE m_instanceMutex = nullptr;
    CString m_appTitle;
};
