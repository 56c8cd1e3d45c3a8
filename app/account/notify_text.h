// What the notification windows show of a notification.
#pragma once

#include "modules/notify/notify_data.h"

#include <string>

class CRichEditCtrl;

// How long a tip stays: the notification's duration when it is from 60 to 180 seconds, otherwise 60.
int NotifyTipSeconds(uint32_t duration);
// "MM-DD hh:mm" of the notification's date and time.
std::wstring NotifyRowTime(const notify_data& notify);
// True when the notification's address is one the program opens: http or https.
bool HasWebAddress(const notify_data& notify);
std::wstring NotifyTitle(const notify_data& notify);
std::wstring NotifyContent(const notify_data& notify);
std::wstring NotifyUrl(const notify_data& notify);
// Puts the title, an empty line and the content into the editor, the title in blue, the caret at the start.
void ShowTitledText(CRichEditCtrl& editor, const std::wstring& title, const std::wstring& content);
