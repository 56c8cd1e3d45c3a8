// Template and control ids of the login window and its pages, and the private messages the
// pages send to the login window (wParam 0).
#pragma once

#include "platform/winui/winuser.h"

namespace login_ids {

constexpr UINT kLoginTemplate = 219;
constexpr UINT kLogonPageTemplate = 232;

constexpr int kPictureBand = 1197;
constexpr int kSupplier = 1199;
constexpr int kSpeedTest = 1133;
constexpr int kNetSettings = 1008;
constexpr int kStatus = 1200;
constexpr int kTabs = 1214;

constexpr int kServers = 1000;
constexpr int kUser = 1004;
constexpr int kPassword = 1005;
constexpr int kRemember = 1006;
constexpr int kLogin = 1003;
constexpr int kOffline = 1007;
constexpr int kFindPass = 1103;

}  // namespace login_ids

constexpr UINT UMESS_LOGIN_LOGON = 1124;
constexpr UINT UMESS_LOGIN_OFFLINE = 1125;
constexpr UINT UMESS_LOGIN_FINDPASS = 1126;
constexpr UINT UMESS_LOGIN_CANCEL = 1127;
constexpr UINT UMESS_REG_GETCODE = 1134;
constexpr UINT UMESS_REG_SUBMIT = 1135;
constexpr UINT UMESS_REG_CANCEL = 1136;
constexpr UINT UMESS_PASS_GETCODE = 1137;
constexpr UINT UMESS_PASS_SUBMIT = 1138;

// Registers the dialog templates of the login window and its login page (once).
void RegisterLoginTemplates();
