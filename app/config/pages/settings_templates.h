// The dialog resources of the settings pages and dialogs.
#pragma once

#include "platform/win/wintypes.h"

namespace velmor {

constexpr UINT kColorSetTemplate = 238;
constexpr UINT kTATemplate = 107;
constexpr UINT kMinTemplate = 226;
constexpr UINT kInterfaceTemplate = 215;
constexpr UINT kShortcutKeyTemplate = 239;
constexpr UINT kTradeTemplate = 108;
constexpr UINT kOtherTemplate = 217;
constexpr UINT kMultMonitorTemplate = 245;
constexpr UINT kTradeDlgTemplate = 212;
constexpr UINT kBackupTemplate = 220;

// Registers every template above once.
void RegisterSettingsTemplates();

}  // namespace velmor
