// Template and control ids of the notification windows.
#pragma once

namespace notify_ids {
constexpr unsigned kListTemplate = 207;
constexpr unsigned kTipTemplate = 208;
constexpr unsigned kTextTemplate = 240;

constexpr int kList = 7010;
constexpr int kText = 1178;
constexpr int kBrowser = 101;
constexpr int kTipTitle = 1174;
constexpr int kTipContent = 1173;
constexpr int kTipView = 1107;
constexpr int kTipMore = 1108;

// The main frame's command that opens the notification list.
constexpr unsigned kOpenListCommand = 1112;
// The in-process command that tells the list that new notifications are stored.
constexpr unsigned long kNewNotifiesCommand = 6901;
}  // namespace notify_ids

void RegisterNotifyTemplates();
