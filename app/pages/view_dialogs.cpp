#include "app/pages/view_dialogs.h"

#include "platform/winui/dialog.h"

ViewDialogs& GetViewDialogs()
{
    static ViewDialogs dialogs;
    return dialogs;
}

int InputStringBox(const CString& caption, const CString& prompt, CString& text, CWnd* parent)
{
    const auto& box = GetViewDialogs().inputString;
    return box ? box(caption, prompt, text, parent) : IDCANCEL;
}
