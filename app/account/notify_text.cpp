/*
 * Turns a notification's fields into the wide strings that the windows display, converting title,
 * content and address from GBK. It also writes a title and content into a rich edit control with
 * the title coloured.
 */
#include "app/account/notify_text.h"

#include "base/common/text_codec.h"
#include "platform/browser/page_fetch.h"
#include "platform/winui/richedit.h"

#include <cwchar>

// Values outside the range are replaced, not clamped: 180 stays 180, but 181 gives 60.
int NotifyTipSeconds(uint32_t duration) { return duration >= 60 && duration <= 180 ? static_cast<int>(duration) : 60; }

std::wstring NotifyRowTime(const notify_data& notify)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"%02d-%02d %02d:%02d", notify.date.get_month(), notify.date.get_day(), notify.time.get_hour(),
                  notify.time.get_minute());
    return text;
}

bool HasWebAddress(const notify_data& notify) { return qen::browser::is_web_address(notify.url); }

std::wstring NotifyTitle(const notify_data& notify) { return qen::text::gbk_to_wide(notify.title); }

std::wstring NotifyContent(const notify_data& notify) { return qen::text::gbk_to_wide(notify.content); }

std::wstring NotifyUrl(const notify_data& notify) { return qen::text::gbk_to_wide(notify.url); }

void ShowTitledText(CRichEditCtrl& editor, const std::wstring& title, const std::wstring& content)
{
    const std::wstring all = title + L"\r\n\r\n" + content;
    editor.SetWindowText(all.c_str());
    CHARFORMAT cf{};
    cf.cbSize = sizeof(cf);
    // Only the colour is flagged as valid, so the title's other formatting stays as it was.
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = RGB(0, 0, 255);
    // The end position is exclusive, so the selection covers exactly the title at the start of the
    // text.
    editor.SetSel(0, static_cast<long>(title.size()));
    editor.SetSelectionCharFormat(cf);
    editor.SetSel(0, 0);
}
