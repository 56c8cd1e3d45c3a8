// Internal to the GUI layer: the answers that tests give in place of modal windows and of the
// desktop's services (see testing.h).
#pragma once

#include "platform/winui/testing.h"

namespace qen::winui {

struct TestHooks {
    std::function<void(CWnd*)> modal_loop;
    std::function<int(const testing::MessageBoxCall&)> message_box;
    std::function<UINT(HMENU, UINT, POINT)> popup_menu;
    std::function<bool(testing::FileDialogCall&)> file_dialog;
    std::function<bool(COLORREF&)> color_dialog;
    std::function<bool(const std::wstring& title, std::wstring& folder)> folder_picker;
    std::function<void(const testing::ShellCall&)> shell;
    std::function<void(const testing::SoundCall&)> sound;
    std::function<std::string()> proc_stat;
};

TestHooks& test_hooks();

}  // namespace qen::winui
