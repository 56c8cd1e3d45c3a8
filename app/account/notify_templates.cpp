/*
 * Registers the templates of the three notification windows: the list, the small tip and the plain
 * text window. All are captioned popups whose ids come from notify_ids.h, where the dialog classes
 * also take them from. Registration runs once per process, however many dialogs ask for it.
 */
#include "app/account/notify_ids.h"

#include "platform/winui/commctrl.h"
#include "platform/winui/resource.h"
#include "platform/winui/richedit.h"

#include <mutex>

void RegisterNotifyTemplates()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace notify_ids;
        DialogTemplate list;
        list.id = kListTemplate;
        list.caption = L"通知消息";
        list.cx = 520;
        list.cy = 300;
        list.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        // LVS_OWNERDATA makes the list virtual: it holds only a row count and requests cell text
        // with LVN_GETDISPINFO, which CNotifyListDlg answers. The list takes 200 of the 520 units
        // and the text view the other 320.
        list.items = {
            dlg::Control(L"", kList, WC_LISTVIEW,
                         LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
                         0, 0, 200, 300),
            dlg::Control(L"", kText, RICHEDIT_CLASS, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER, 200, 0, 320,
                         300),
        };
        RegisterDialogTemplate(list);

        DialogTemplate tip;
        tip.id = kTipTemplate;
        tip.caption = L"通知消息";
        tip.cx = 200;
        tip.cy = 110;
        tip.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        // Keeps the tip above ordinary windows and off the taskbar.
        tip.ex_style = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        tip.items = {
            dlg::CText(L"", kTipTitle, 8, 6, 184, 12),
            dlg::LText(L"", kTipContent, 8, 22, 184, 64),
            dlg::PushButton(L"查看", kTipView, 84, 92, 50, 14),
            dlg::PushButton(L"更多", kTipMore, 142, 92, 50, 14),
        };
        RegisterDialogTemplate(tip);

        DialogTemplate text;
        text.id = kTextTemplate;
        text.caption = L"通知";
        text.cx = 300;
        text.cy = 200;
        // Of the three windows only this one has a sizing frame; CNotifyTxtDlg::OnSize stretches
        // the editor to match.
        text.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
        text.items = {
            dlg::Control(L"", kText, RICHEDIT_CLASS, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL, 0, 0, 300, 200),
        };
        RegisterDialogTemplate(text);
    });
}
