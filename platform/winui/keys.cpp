// Qt key codes to virtual-key codes.
#include "platform/winui/winuser.h"

#include <Qt>

namespace qen::winui {

// Tries three steps in order: the keypad's own keys, the unbroken runs of letters, digits and
// function keys, then a switch over single keys. The order decides the result: Key_Plus with
// keypad set gives VK_ADD and never reaches the switch, where the same key gives VK_OEM_PLUS. The
// result 0 means that the key has no virtual-key code here.
int vk_from_qt(int key, bool keypad) {
    if (keypad) {
        // The keypad's operators and decimal point have keys of their own.
        switch (key) {
            case Qt::Key_Asterisk: return VK_MULTIPLY;
            case Qt::Key_Plus: return VK_ADD;
            case Qt::Key_Minus: return VK_SUBTRACT;
            case Qt::Key_Period: case Qt::Key_Comma: return VK_DECIMAL;
            case Qt::Key_Slash: return VK_DIVIDE;
            // Other keypad keys are looked up as the main keyboard's: Key_Enter still becomes
            // VK_RETURN, and a keypad key reported as Key_Home becomes VK_HOME.
            default: break;
        }
        // This must come before the plain digit range below, which would turn the keypad's 5 into
        // '5' instead of VK_NUMPAD5.
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + (key - Qt::Key_0);
    }
    // Letters have the codes of their capitals whether or not Shift is held, so Key_C gives 'C'.
    // Upper or lower case is not told by the key code.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    // Works by offset, as both sides number F1 to F24 without gaps: Key_F5 is 4 past Key_F1 and
    // gives VK_F1 + 4. Key_F25 and above fall through to 0.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Backspace: return VK_BACK;
        // Qt reports Shift+Tab as Key_Backtab, a key code of its own. Without it here, Shift+Tab
        // would give 0.
        case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt: return VK_MENU;
        case Qt::Key_Pause: return VK_PAUSE;
        case Qt::Key_CapsLock: return VK_CAPITAL;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Print: return VK_SNAPSHOT;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_Help: return VK_HELP;
        case Qt::Key_Meta: return VK_LWIN;
        case Qt::Key_Menu: return VK_APPS;
        case Qt::Key_NumLock: return VK_NUMLOCK;
        case Qt::Key_ScrollLock: return VK_SCROLL;
        // Qt names a key by the character it types; the platform names the key. With Shift the
        // punctuation and digit keys of a US keyboard type these.
        case Qt::Key_Exclam: return '1';
        case Qt::Key_At: return '2';
        case Qt::Key_NumberSign: return '3';
        case Qt::Key_Dollar: return '4';
        case Qt::Key_Percent: return '5';
        case Qt::Key_AsciiCircum: return '6';
        case Qt::Key_Ampersand: return '7';
        // Only the main keyboard's asterisk gets here, since the keypad's has returned VK_MULTIPLY
        // above. The same holds for the plus, minus, comma, period and slash below.
        case Qt::Key_Asterisk: return '8';
        case Qt::Key_ParenLeft: return '9';
        case Qt::Key_ParenRight: return '0';
        // Both characters of one physical key lead to one code, so the result is the same with and
        // without Shift.
        case Qt::Key_Plus: case Qt::Key_Equal: return VK_OEM_PLUS;
        case Qt::Key_Minus: case Qt::Key_Underscore: return VK_OEM_MINUS;
        case Qt::Key_Comma: case Qt::Key_Less: return VK_OEM_COMMA;
        case Qt::Key_Period: case Qt::Key_Greater: return VK_OEM_PERIOD;
        case Qt::Key_Slash: case Qt::Key_Question: return VK_OEM_2;
        case Qt::Key_Semicolon: case Qt::Key_Colon: return VK_OEM_1;
        case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return VK_OEM_3;
        case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return VK_OEM_4;
        case Qt::Key_Backslash: case Qt::Key_Bar: return VK_OEM_5;
        case Qt::Key_BracketRight: case Qt::Key_BraceRight: return VK_OEM_6;
        case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return VK_OEM_7;
        // Keys that type other characters, such as letters outside A to Z, end here.
        default: return 0;
    }
}

// Goes the other way, but does not restore all that vk_from_qt was given: the keypad flag is lost.
// VK_NUMPAD5 gives Key_5, and that key passed back without the flag gives '5'. A code found
// neither in the ranges nor in the table gives 0.
int qt_from_vk(int vk) {
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return Qt::Key_0 + (vk - VK_NUMPAD0);
    if (vk >= VK_F1 && vk <= VK_F24) return Qt::Key_F1 + (vk - VK_F1);
    // The keys whose virtual-key code comes from exactly one Qt key.
    static const int pairs[][2] = {
        {VK_BACK, Qt::Key_Backspace}, {VK_TAB, Qt::Key_Tab},       {VK_RETURN, Qt::Key_Return},
        {VK_SHIFT, Qt::Key_Shift},    {VK_CONTROL, Qt::Key_Control}, {VK_MENU, Qt::Key_Alt},
        {VK_ESCAPE, Qt::Key_Escape},  {VK_SPACE, Qt::Key_Space},   {VK_PRIOR, Qt::Key_PageUp},
        {VK_NEXT, Qt::Key_PageDown},  {VK_END, Qt::Key_End},       {VK_HOME, Qt::Key_Home},
        {VK_LEFT, Qt::Key_Left},      {VK_UP, Qt::Key_Up},         {VK_RIGHT, Qt::Key_Right},
        {VK_DOWN, Qt::Key_Down},      {VK_INSERT, Qt::Key_Insert}, {VK_DELETE, Qt::Key_Delete},
        {VK_MULTIPLY, Qt::Key_Asterisk}, {VK_ADD, Qt::Key_Plus},   {VK_SUBTRACT, Qt::Key_Minus},
        {VK_DECIMAL, Qt::Key_Period}, {VK_DIVIDE, Qt::Key_Slash},  {VK_OEM_PLUS, Qt::Key_Equal},
        {VK_OEM_MINUS, Qt::Key_Minus}, {VK_OEM_COMMA, Qt::Key_Comma}, {VK_OEM_PERIOD, Qt::Key_Period},
        {VK_OEM_2, Qt::Key_Slash},    {VK_OEM_1, Qt::Key_Semicolon}, {VK_OEM_3, Qt::Key_QuoteLeft},
        {VK_OEM_4, Qt::Key_BracketLeft}, {VK_OEM_5, Qt::Key_Backslash}, {VK_OEM_6, Qt::Key_BracketRight},
        {VK_OEM_7, Qt::Key_Apostrophe}, {VK_APPS, Qt::Key_Menu},
    };
    // Each virtual-key code has one row, so the order of rows does not matter. Qt keys do repeat:
    // Key_Minus stands for both VK_SUBTRACT and VK_OEM_MINUS, so the table cannot be searched by
    // its second column without a choice between them.
    for (const auto& p : pairs)
        if (p[0] == vk) return p[1];
    return 0;
}

}  // namespace qen::winui
