// The Win32/MFC value types of the program: scalar types, handles, geometry and CString.
#pragma once

#include "platform/win/cstring.h"
#include "platform/win/geometry.h"
#include "platform/win/wintypes.h"
