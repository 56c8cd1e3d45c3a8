/*
 * Reads numbers and window text for the formula dialogs, shows messages that carry a name, and
 * cuts pieces out of double-byte text.
 */
#include "app/formulas/dialogs/formula_dlg_text.h"

#include "platform/winui/dialog.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

int64_t LeadingInteger(const CString& text)
{
    // A number too large even for 64 bits is clamped to the type's limit by wcstoll, so FitsInt32
    // still refuses it.
    const long long value = std::wcstoll(text.GetString(), nullptr, 10);
    return static_cast<int64_t>(value);
}

bool FitsInt32(int64_t value)
{
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

void MessageWithName(const wchar_t* format, const CString& name)
{
    CString text;
    text.Format(format, name.GetString());
    AfxMessageBox(text, MB_OK);
}

CString ItemText(const CWnd* dialog, int id)
{
    CString text;
    if (CWnd* item = dialog->GetDlgItem(id)) item->GetWindowText(text);
    return text;
}

std::string SliceDoubleByteText(const std::string& text, int64_t start, int64_t length)
{
    const int64_t size = static_cast<int64_t>(text.size());
    const int64_t first = std::clamp<int64_t>(start, 0, size);
    // A length of zero or less selects nothing, and the result is empty.
    const int64_t last = std::clamp<int64_t>(length > 0 ? first + length : first, first, size);
    // Character starts: a lead byte above 0x80 takes the next byte with it.
    int64_t from = 0, to = size;
    bool from_set = false;
    for (int64_t i = 0; i < size;) {
        // Example: one ASCII byte, a two-byte character at 1 and 2, then another ASCII byte. Start
        // 2 with length 1 falls inside the character, so the slice becomes bytes 1 to 3.
        const int64_t next = std::min(size, i + ((static_cast<unsigned char>(text[static_cast<size_t>(i)]) > 0x80) ? 2 : 1));
        if (!from_set && next > first) {
            from = i;
            from_set = true;
        }
        if (next >= last) {
            to = next;
            break;
        }
        i = next;
    }
    if (!from_set) from = size;
    if (last == first) to = from;
    return text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}
