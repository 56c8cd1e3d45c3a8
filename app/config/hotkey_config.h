// The hot keys and the keyboard wizard's commands (HotKey.xml): read from the system folder,
// then from the user folder, whose hot keys take the place of the system's for the same
// command; only the hot keys are saved, to the user folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A key with modifiers bound to a command, or to a page with an optional symbol.
struct HotKeyItem {
    uint8_t Char = 0;  // virtual-key code
    bool Alt = false;
    bool Ctrl = false;
    bool Shift = false;
    int32_t PageId = 0;  // 0: the key runs CmdId
    int32_t CmdId = 0;
    uint8_t SvcId = 0;     // market of the symbol shown with the page
    std::string SymbolId;  // empty: no symbol

    friend bool operator==(const HotKeyItem&, const HotKeyItem&) = default;
};

// A command the keyboard wizard finds by its typed code.
struct WizardCommandItem {
    int32_t HKCmd = 0;
    std::string Char;
    std::string Caption;

    friend bool operator==(const WizardCommandItem&, const WizardCommandItem&) = default;
};

class CHotKeyConfig {
public:
    // Empties both lists and reads the system file, then the user file. Always true.
    bool Load();
    // Writes the hot keys to the user file; false when it cannot be written.
    bool Save() const;

    std::vector<HotKeyItem> GetHotKeys() const { return m_hotKeys; }
    void SetHotKeys(const std::vector<HotKeyItem>& keys) { m_hotKeys = keys; }
    // The first hot key of that command; false, `item` unchanged, when there is none.
    bool FindHotKey(int32_t cmdId, HotKeyItem& item) const;
    std::vector<WizardCommandItem> GetWizardCommands() const { return m_wizardCommands; }
    // The merge step of reading: a key for a command already held (same CmdId and PageId), or
    // for a page already held (CmdId 0, same PageId, SvcId and SymbolId), is overwritten in
    // place; any other key is appended.
    void SetHotKey(const HotKeyItem& item);

private:
    std::vector<WizardCommandItem> m_wizardCommands;
    std::vector<HotKeyItem> m_hotKeys;
};
