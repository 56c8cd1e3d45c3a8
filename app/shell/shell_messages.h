// The registered window messages through which the program's windows, views and workers talk,
// and the texts many windows share. Every file that includes this header registers the names
// during its static initialisation and keeps the numbers in copies of its own; the window
// system hands out one number per name, so all copies of a name are equal.
#pragma once

#include "platform/winui/winuser.h"

#include <string>

// The five messages of the shell, registered in this order.
static const UINT QEN_XWM_XMESSAGE = ::RegisterWindowMessage(L"QEN_XWM_XMESSAGE");
static const UINT QEN_XWM_ACTIVE_VIEW = ::RegisterWindowMessage(L"QEN_XWM_ACTIVE_VIEW");
static const UINT QEN_XWM_RECEIVE_EVENT = ::RegisterWindowMessage(L"QEN_XWM_RECEIVE_EVENT");
static const UINT QEN_XWM_CALC_TASTUDY = ::RegisterWindowMessage(L"QEN_XWM_CALC_TASTUDY");
static const UINT QEN_XWM_BOSS_KEY = ::RegisterWindowMessage(L"QEN_XWM_BOSS_KEY");

// Messages of single features.
// "SWRM_SCROLLBARCTRL" is the sheet control's own (controls/sheet/sheet_wnd.h).
static const UINT MSG_REVIEW_THREAD_NOTIRY = ::RegisterWindowMessage(L"MSG_REVIEW_THREAD_NOTIRY");
static const UINT PhaseStatTask_NOTIFY_MESSAGE = ::RegisterWindowMessage(L"PhaseStatTask_NOTIFY_MESSAGE");
static const UINT MSG_UPDATE_PROGRESS = ::RegisterWindowMessage(L"MSG_UPDATE_PROGRESS");
static const UINT ComboSymbolTask_NOTIFY_MESSAGE = ::RegisterWindowMessage(L"ComboSymbolTask_NOTIFY_MESSAGE");
static const UINT LoginDlgUpdateBgImage = ::RegisterWindowMessage(L"LoginDlgUpdateBgImage");
static const UINT UMESS_WM_QUICKBARNOTIFY = ::RegisterWindowMessage(L"UMESS_WM_QUICKBARNOTIFY");

namespace velmor {

// The main frame's window class and the product's title (also the base of the single-instance
// name).
extern const wchar_t* const kMainWindowClassName;
extern const wchar_t* const kProductTitle;

// The folder of the program's own log ("<installation>/Log/"), empty until the start-up sets it.
std::string& LogFolder();
// The text shown for a value that cannot be shown.
const std::wstring& MissingValueText();

}  // namespace velmor
