// The multi-screen page of the settings sheet: how each secondary screen's sub-screen frames
// split it. The choice is kept twice: as an index in the interface record's list (entry i for
// secondary screen i + 1) and as the split code of the screen's monitor record.
#pragma once

#include "platform/winui/propsheet.h"
#include "platform/winui/stdctrls.h"

class SYSMonitor;

class CPageMultMonitor : public CPropertyPage {
public:
    CPageMultMonitor();

    // The monitor record's split code of a layout index: 0, 12, 21, 22; 0 for any other.
    static int SplitCode(int layout);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnSelChange();
    void OnLayout(UINT id);
    void StoreLayout(int screen);

    CListBox m_list;
    int m_layout = 0;
    bool m_modified = false;
    int m_shown = 0;
    SYSMonitor* m_monitors = nullptr;
};
