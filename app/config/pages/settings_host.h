// What the settings pages ask of the program's running frames. The pages sit below the frame
// library, so the frame library implements this and registers it when its frame manager is made
// at start-up; without a host (a page shown on its own) the pages change only the settings.
#pragma once

#include "platform/winui/wnd.h"

class SYSMonitor;

class CSettingsHost {
public:
    virtual ~CSettingsHost() = default;

    // Every frame takes the changed settings and repaints.
    virtual void RefreshFrames() = 0;
    // Every frame closes: the program ends.
    virtual void CloseFrames() = 0;
    // The display monitors, with each secondary screen's split.
    virtual SYSMonitor* GetSysMonitor() = 0;
    // The frame's watch lists, drawings and signals go to their files (a window that is not a
    // main frame keeps none).
    virtual void SaveUserFiles(CWnd* frame) = 0;

    static void Register(CSettingsHost* host);
    // Forgets the host, when it is the registered one.
    static void Unregister(const CSettingsHost* host);
    // The registered host, or null.
    static CSettingsHost* Get();
};
