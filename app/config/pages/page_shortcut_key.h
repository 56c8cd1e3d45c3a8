// The shortcut-key page of the options sheet: a new key combination for the few functions whose
// hot key may change, pressed in an edit box, and the way back to the shipped hot keys. It works
// on a copy of the hot-key list and writes the copy back when the sheet is confirmed.
#pragma once

#include "app/config/hotkey_config.h"
#include "platform/winui/propsheet.h"
#include "platform/winui/stdctrls.h"

#include <string>
#include <vector>

class CPageShortcutKey : public CPropertyPage {
public:
    explicit CPageShortcutKey(CWnd* owner);

    // The shown name of a key: the named keys, letters and digits as themselves, else "[code]".
    static std::wstring KeyName(uint8_t code);
    // "Ctrl + ", "Alt + ", "Shift + " as set, then the key's name.
    static std::wstring KeyText(const HotKeyItem& key);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void FillList();
    void OnSelChange();
    void OnRestoreDefaults();
    void ShowEntry();

    CWnd* m_owner;
    CListBox m_list;
    int m_ctrl = 0, m_alt = 0, m_shift = 0;
    std::vector<HotKeyItem> m_keys;
    int m_selected = -1;
};
