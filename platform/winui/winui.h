// The GUI layer: windows and messages, device contexts and GDI objects.
#pragma once

#include "platform/winui/dc.h"
#include "platform/winui/gdi.h"
#include "platform/winui/object.h"
#include "platform/winui/scrollbar.h"
#include "platform/winui/wingdi.h"
#include "platform/winui/winuser.h"
#include "platform/winui/wnd.h"
