// Template and control ids of the signal monitor windows.
#pragma once

namespace staring_ids {
constexpr unsigned kPlateTemplate = 197;

constexpr int kTabs = 7003;
constexpr int kList = 7004;
constexpr int kOverview = 1107;
constexpr int kSettings = 1108;
constexpr int kExport = 1109;

// The main frame's command that opens the monitor (quick bar "盯盘").
constexpr unsigned kOpenMonitorCommand = 1109;
}  // namespace staring_ids

void RegisterStaringTemplates();
