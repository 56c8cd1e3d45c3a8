/*
 * Rebuilds the list of display monitors by enumeration and looks records up by index; an index out
 * of range gives null or is ignored.
 */
#include "app/shell/sys_monitor.h"

namespace {
BOOL add_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    auto* list = reinterpret_cast<std::vector<monitor_info_t>*>(data);
    for (const monitor_info_t& m : *list)
        if (m.monitor == monitor) return TRUE;
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // TRUE goes on with the enumeration, so a monitor whose data cannot be read is merely left
    // out.
    if (!::GetMonitorInfo(monitor, &info)) return TRUE;
    monitor_info_t record;
    record.monitor = monitor;
    record.monitorRect = info.rcMonitor;
    record.workRect = info.rcWork;
    list->push_back(record);
    return TRUE;
}
}  // namespace

void SYSMonitor::Refresh()
{
    // Frames and split types go with the old records, so they must be set again after a refresh.
    m_monitors.clear();
    ::EnumDisplayMonitors(nullptr, nullptr, add_monitor, reinterpret_cast<LPARAM>(&m_monitors));
}

monitor_info_t* SYSMonitor::GetMonitor(int index)
{
    return index >= 0 && index < GetMonitorCount() ? &m_monitors[static_cast<size_t>(index)] : nullptr;
}

void SYSMonitor::SetMonitorFrame(int index, int place, CWnd* frame)
{
    if (monitor_info_t* m = GetMonitor(index); m && place >= 0 && place < 4) m->frames[place] = frame;
}
