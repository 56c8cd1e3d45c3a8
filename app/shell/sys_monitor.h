// The display monitors the program's frames stand on: one record per monitor, with its work area,
// the frames placed on it and how a sub-screen splits it. The frame manager keeps the list; the
// settings pages read and set each secondary screen's split.
#pragma once

#include "platform/winui/wnd.h"

#include <vector>

struct monitor_info_t {
    HMONITOR monitor = nullptr;
    RECT monitorRect{0, 0, 0, 0};
    RECT workRect{0, 0, 0, 0};
    HDC dc = nullptr;
    CWnd* frames[4] = {nullptr, nullptr, nullptr, nullptr};
    int splitType = 0;  // 0 one frame, 12 side by side, 21 one above the other, 22 quarters
};

class SYSMonitor {
public:
    virtual ~SYSMonitor() = default;
    // Lists the display monitors anew, one record per monitor.
    void Refresh();
    int GetMonitorCount() const { return static_cast<int>(m_monitors.size()); }
    monitor_info_t* GetMonitor(int index);
    void SetMonitorFrame(int index, int place, CWnd* frame);

private:
    std::vector<monitor_info_t> m_monitors;
};
