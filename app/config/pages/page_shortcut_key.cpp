/*
 * Lets the user press a new key combination for the functions in kFunctions. m_keys holds a copy
 * of the full hot-key list, including entries not shown, and m_selected is an index into it, not a
 * list row. A key pressed in the edit box is caught in PreTranslateMessage and written into the
 * copy, ShowEntry displays it, and OnOK stores the copy. Restoring the defaults is the exception:
 * it changes the stored list at once.
 */
#include "app/config/pages/page_shortcut_key.h"

#include "app/config/config.h"
#include "app/config/pages/settings_templates.h"
#include "platform/winui/winuser.h"

#include <boost/serialization/singleton.hpp>

#include <cstdio>

namespace {

CHotKeyConfig& hot_keys()
{
    return boost::serialization::singleton<CConfig>::get_mutable_instance().GetHotKeyConfig();
}

// The functions whose key may change; "*": the new key works after a restart.
struct Function {
    int32_t command;
    const wchar_t* label;
};
constexpr Function kFunctions[] = {{4204, L"加入自选股"}, {1129, L"*老板键"}};

const wchar_t* function_label(int32_t command)
{
    for (const Function& f : kFunctions)
        if (f.command == command) return f.label;
    return nullptr;
}

struct KeyLabel {
    uint8_t code;
    const wchar_t* name;
};
constexpr KeyLabel kKeyNames[] = {
    {13, L"Enter"},  {27, L"Esc"},   {32, L"空格"},  {8, L"Back"},    {9, L"Tab"},     {33, L"PgUp"},  {34, L"PgDn"},
    {35, L"End"},    {36, L"Home"},  {37, L"←"},     {38, L"↑"},      {39, L"→"},      {40, L"↓"},     {112, L"F1"},
    {113, L"F2"},    {114, L"F3"},   {115, L"F4"},   {116, L"F5"},    {117, L"F6"},    {118, L"F7"},   {119, L"F8"},
    {120, L"F9"},    {121, L"F10"},  {122, L"F11"},  {123, L"F12"},   {45, L"Insert"}, {46, L"Delete"}, {96, L"NUM0"},
    {97, L"NUM1"},   {98, L"NUM2"},  {99, L"NUM3"},  {100, L"NUM4"},  {101, L"NUM5"},  {102, L"NUM6"}, {103, L"NUM7"},
    {104, L"NUM8"},  {105, L"NUM9"}, {106, L"*"},    {107, L"+"},     {108, L"SEPARATOR"}, {109, L"-"}, {110, L"."},
    {111, L"/"},     {186, L";"},    {187, L"="},    {188, L","},     {189, L"-"},     {190, L"."},    {191, L"/"},
    {192, L"`"},     {219, L"["},    {220, L"\\"},   {221, L"]"},     {222, L"'"},     {223, L"0xDF"},
};
static_assert(std::size(kKeyNames) == 55);

// The high bit of GetKeyState says the key is down; the low bit, masked out here, is the toggle
// state.
bool pressed(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

CPageShortcutKey::CPageShortcutKey(CWnd* owner) : CPropertyPage(velmor::kShortcutKeyTemplate), m_owner(owner)
{
    velmor::RegisterSettingsTemplates();
    MapControl(LBN_SELCHANGE, 1158, &CPageShortcutKey::OnSelChange);
    MapCommand(1179, &CPageShortcutKey::OnRestoreDefaults);
}

// The table is searched first: 112 gives "F1", 65 is not in it and gives "A", and 200 gives
// "[200]".
std::wstring CPageShortcutKey::KeyName(uint8_t code)
{
    for (const KeyLabel& k : kKeyNames)
        if (k.code == code) return k.name;
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return std::wstring(1, static_cast<wchar_t>(code));
    wchar_t text[16];
    std::swprintf(text, 16, L"[%u]", static_cast<unsigned>(code));
    return text;
}

std::wstring CPageShortcutKey::KeyText(const HotKeyItem& key)
{
    std::wstring text;
    if (key.Ctrl) text += L"Ctrl + ";
    if (key.Alt) text += L"Alt + ";
    if (key.Shift) text += L"Shift + ";
    return text + KeyName(key.Char);
}

void CPageShortcutKey::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, 1158, m_list);
    DDX_Check(dx, 1132, m_ctrl);
    DDX_Check(dx, 1133, m_alt);
    DDX_Check(dx, 1134, m_shift);
}

BOOL CPageShortcutKey::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_keys = hot_keys().GetHotKeys();
    FillList();
    return TRUE;
}

void CPageShortcutKey::FillList()
{
    m_list.ResetContent();
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        const wchar_t* label = function_label(m_keys[i].CmdId);
        if (!label) continue;
        const int line = m_list.AddString(label);
        m_list.SetItemData(line, static_cast<DWORD_PTR>(i));
    }
    if (m_list.GetCount() > 0) m_list.SetCurSel(0);
    // SetCurSel sends no LBN_SELCHANGE, so this call shows the entry; with an empty list it
    // returns at once.
    OnSelChange();
}

void CPageShortcutKey::OnSelChange()
{
    const int line = m_list.GetCurSel();
    if (line < 0) return;
    const auto index = static_cast<std::size_t>(m_list.GetItemData(line));
    if (index >= m_keys.size()) return;
    m_selected = static_cast<int>(index);
    ShowEntry();
}

// m_selected must be a valid index; both callers check it. The check boxes are set from the entry
// here and are not read back into m_keys.
void CPageShortcutKey::ShowEntry()
{
    const HotKeyItem& key = m_keys[static_cast<std::size_t>(m_selected)];
    SetDlgItemText(1223, KeyText(key).c_str());
    m_ctrl = key.Ctrl ? 1 : 0;
    m_alt = key.Alt ? 1 : 0;
    m_shift = key.Shift ? 1 : 0;
    UpdateData(FALSE);
}

BOOL CPageShortcutKey::PreTranslateMessage(MSG* msg)
{
    const CWnd* edit = m_hWnd ? GetDlgItem(1223) : nullptr;
    // A key pressed with Alt alone arrives as WM_SYSKEYDOWN, so both messages are needed.
    if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && edit && ::GetFocus() == edit->GetSafeHwnd()) {
        const bool alt = pressed(VK_MENU), ctrl = pressed(VK_CONTROL), shift = pressed(VK_SHIFT);
        const auto vk = static_cast<int>(msg->wParam);
        // Codes 16 to 18 are Shift, Ctrl and Alt themselves; they pass through, and the
        // combination is taken when another key goes down.
        const bool modifier_only = vk >= VK_SHIFT && vk <= VK_MENU;
        if (!modifier_only && m_selected >= 0 && m_selected < static_cast<int>(m_keys.size())) {
            HotKeyItem& key = m_keys[static_cast<std::size_t>(m_selected)];
            key.Char = static_cast<uint8_t>(vk);
            key.Ctrl = ctrl;
            key.Alt = alt;
            key.Shift = shift;
            ShowEntry();
            SetModified(TRUE);
            // The message ends here, so the edit box does not type the character.
            return TRUE;
        }
    }
    return CPropertyPage::PreTranslateMessage(msg);
}

void CPageShortcutKey::OnRestoreDefaults()
{
    m_keys.clear();
    m_selected = -1;
    // The empty list is saved before Load, so that Load does not bring back the keys just dropped.
    hot_keys().SetHotKeys({});
    hot_keys().Save();
    hot_keys().Load();
    m_keys = hot_keys().GetHotKeys();
    FillList();
    SetModified(TRUE);
}

void CPageShortcutKey::OnOK()
{
    // The whole copy goes back, with the entries that the list does not show.
    hot_keys().SetHotKeys(m_keys);
    hot_keys().Save();
    CPropertyPage::OnOK();
}
