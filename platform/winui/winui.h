// The GUI layer's core: windows and messages, device contexts and GDI objects. The rest has
// headers of its own, to be included where used: dialog.h (dialogs and templates with
// resource.h), stdctrls.h, listctrl.h, treectrl.h, commonctrls.h, richedit.h, imagelist.h
// (controls), propsheet.h, menu.h, frame.h, toolbar.h, app.h (application, frames, documents,
// views, bars), commdlg.h and system.h (common dialogs and desktop services).
#pragma once

#include "platform/winui/dc.h"
#include "platform/winui/gdi.h"
#include "platform/winui/object.h"
#include "platform/winui/scrollbar.h"
#include "platform/winui/wingdi.h"
#include "platform/winui/winuser.h"
#include "platform/winui/wnd.h"
