// The chart commands that the row menus of the quote lists and rankings start with.
#pragma once

#include "platform/winui/menu.h"

// "分时图" (4402), "技术分析" (4403), "多股同列" (4405), "多周期同列" (4406), then a separator.
inline void AppendChartCommands(CMenu& menu)
{
    menu.AppendMenu(MF_STRING, 4402, L"分时图");
    menu.AppendMenu(MF_STRING, 4403, L"技术分析");
    menu.AppendMenu(MF_STRING, 4405, L"多股同列");
    menu.AppendMenu(MF_STRING, 4406, L"多周期同列");
    menu.AppendMenu(MF_SEPARATOR);
}
