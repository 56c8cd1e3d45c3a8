// Number texts shared by the K-line view's dialogs.
#pragma once

#include "app/pages/format/xformat.h"
#include "platform/win/cstring.h"

template <class... Args>
CString TAPrintf(const wchar_t* format, Args... args)
{
    CString s;
    s.Format(format, args...);
    return s;
}

// The value with that many decimals; with `unitSuffix` large values in 万 and 亿 units.
inline CString TANumberText(double value, int decimals, bool unitSuffix = false)
{
    CXFormat f;
    f.SetDouble(value);
    f.SetDecimals(decimals);
    f.SetUnitSuffix(unitSuffix);
    return f.Format(CString());
}
