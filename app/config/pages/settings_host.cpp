#include "app/config/pages/settings_host.h"

namespace {
// Set and read on the UI thread only.
CSettingsHost* g_host = nullptr;
}  // namespace

void CSettingsHost::Register(CSettingsHost* host) { g_host = host; }

void CSettingsHost::Unregister(const CSettingsHost* host)
{
    if (g_host == host) g_host = nullptr;
}

CSettingsHost* CSettingsHost::Get() { return g_host; }
