/*
 * Merges the hot keys of two files into one list and writes that list back. Load passes each key
 * it reads to SetHotKey, where same_binding decides between overwriting and appending, so the user
 * file, read second, wins. Save writes the merged list whole, the keys taken from the system file
 * included.
 */
#include "app/config/hotkey_config.h"

#include "app/config/config_xml.h"

#include <algorithm>

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

constexpr const char* kFileName = "HotKey.xml";

HotKeyItem read_hot_key(const ptree& item) {
    HotKeyItem key;
    // A value outside 0 to 255 does not fit the type and reads as 0.
    key.Char = cx::number_attribute<uint8_t>(item, "Char", 0);
    key.Alt = cx::bool_attribute(item, "Alt", false);
    key.Ctrl = cx::bool_attribute(item, "Ctrl", false);
    key.Shift = cx::bool_attribute(item, "Shift", false);
    key.PageId = cx::number_attribute<int32_t>(item, "PageId", 0);
    key.CmdId = cx::number_attribute<int32_t>(item, "CmdId", 0);
    key.SymbolId = cx::text_attribute(item, "SymbolId");
    key.SvcId = cx::number_attribute<uint8_t>(item, "SvcId", 0);
    return key;
}

// The key combination plays no part: a command moved from one key to another still matches and is
// replaced. Page keys with CmdId 0 and PageId 3 but different symbols do not match, so both are
// kept.
bool same_binding(const HotKeyItem& held, const HotKeyItem& key) {
    if (held.CmdId != key.CmdId || held.PageId != key.PageId) return false;
    // A page key has no command to tell it apart: its page and symbol do.
    return key.CmdId != 0 || (held.SvcId == key.SvcId && held.SymbolId == key.SymbolId);
}

}  // namespace

bool CHotKeyConfig::Load() {
    // Both lists are emptied because the callback only adds or overwrites; without this a second
    // load would double the wizard's commands.
    m_wizardCommands.clear();
    m_hotKeys.clear();
    cx::read_sys_then_user(kFileName, "Config", [this](const ptree& config) {
        // Wizard commands are appended with no check for duplicates: one listed in both files
        // appears twice.
        if (const ptree* wizard = cx::child(config, "KeyWizzard")) {
            for (const auto& [name, item] : *wizard)
                if (name == "Item")
                    m_wizardCommands.push_back({cx::number_attribute<int32_t>(item, "HKCmd", 0),
                                                cx::text_attribute(item, "Char"), cx::text_attribute(item, "Caption")});
        }
        if (const ptree* keys = cx::child(config, "HotKey")) {
            for (const auto& [name, item] : *keys)
                if (name == "Item") SetHotKey(read_hot_key(item));
        }
    });
    return true;
}

void CHotKeyConfig::SetHotKey(const HotKeyItem& item) {
    const auto held = std::find_if(m_hotKeys.begin(), m_hotKeys.end(),
                                   [&item](const HotKeyItem& k) { return same_binding(k, item); });
    if (held != m_hotKeys.end())
        *held = item;
    else
        m_hotKeys.push_back(item);
}

bool CHotKeyConfig::FindHotKey(int32_t cmdId, HotKeyItem& item) const {
    const auto it = std::find_if(m_hotKeys.begin(), m_hotKeys.end(), [cmdId](const HotKeyItem& k) { return k.CmdId == cmdId; });
    if (it == m_hotKeys.end()) return false;
    // Copied out, so later changes to the list do not reach the caller's item.
    item = *it;
    return true;
}

bool CHotKeyConfig::Save() const {
    ptree doc;
    // "KeyWizzard" is left out: those commands come back from the system file, and a copy here
    // would be appended to them at the next load.
    ptree& keys = cx::add_element(cx::add_element(doc, "Config"), "HotKey");
    for (const HotKeyItem& key : m_hotKeys) {
        ptree& item = cx::add_element(keys, "Item");
        cx::set_attribute(item, "Char", cx::format_int(key.Char));
        cx::set_attribute(item, "Alt", cx::format_bool(key.Alt));
        cx::set_attribute(item, "Ctrl", cx::format_bool(key.Ctrl));
        cx::set_attribute(item, "Shift", cx::format_bool(key.Shift));
        cx::set_attribute(item, "PageId", cx::format_int(key.PageId));
        cx::set_attribute(item, "CmdId", cx::format_int(key.CmdId));
        // A key without a symbol gets neither attribute, and reading it back gives an empty
        // SymbolId and SvcId 0.
        if (!key.SymbolId.empty()) {
            cx::set_attribute(item, "SymbolId", cx::to_utf8(key.SymbolId));
            cx::set_attribute(item, "SvcId", cx::format_int(key.SvcId));
        }
    }
    return cx::write_file(cx::user_file(kFileName), doc);
}
