// Template and control ids of the signal monitor windows.
#pragma once

namespace staring_ids {
constexpr unsigned kPlateTemplate = 197;
constexpr unsigned kOverviewTemplate = 198;
constexpr unsigned kSetTemplate = 196;

constexpr int kTabs = 7003;
constexpr int kList = 7004;
constexpr int kOverview = 1107;
constexpr int kSettings = 1108;
constexpr int kExport = 1109;

constexpr int kOverviewSignals = 1029;
constexpr int kOverviewSymbols = 25022;
constexpr int kClose = 2;

constexpr int kSetTree = 1025;
constexpr int kSetSignals = 1029;
constexpr int kSelectAll = 1235;
constexpr int kAutoRefresh = 1150;

// The main frame's command that opens the monitor (quick bar "盯盘").
constexpr unsigned kOpenMonitorCommand = 1109;
}  // namespace staring_ids

void RegisterStaringTemplates();
