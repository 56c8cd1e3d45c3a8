#include "app/charts/draw_set_dlg_tables.h"

namespace {

constexpr XDrawTypeInfo kTypes[] = {
    {1, L"线段", false, false, false},
    {2, L"直线", false, false, false},
    {3, L"射线", false, false, false},
    {4, L"水平线段", false, false, false},
    {5, L"水平直线", false, false, false},
    {6, L"水平射线", false, false, false},
    {7, L"垂直直线", false, false, false},
    {8, L"标价射线", false, false, false},
    {9, L"平行线", false, false, false},
    {10, L"价格通道平行线（3根）", false, false, false},
    {11, L"三角形", false, false, false},
    {25, L"波浪尺", true, false, false},
    {26, L"时间线", false, false, true},
    {28, L"股票时间线", false, false, true},
    {12, L"圆弧", false, false, false},
    {13, L"圆", false, false, false},
    {14, L"黄金分割线", true, false, false},
    {15, L"百分比线", true, false, false},
    {16, L"周期线", false, true, false},
    {17, L"斐波那契", false, true, false},
    {18, L"涨标记", false, false, false},
    {19, L"跌标记", false, false, false},
    {20, L"删除画线", false, false, false},
    {21, L"文字注释", false, false, false},
    {22, L"矩形", false, false, false},
    {27, L"透视窗", false, false, true},
    {23, L"隐藏", false, false, false},
    {24, L"箭头线段", false, false, false},
};

struct PeriodName {
    uint16_t historyType;
    LPCTSTR name;
};

constexpr PeriodName kPeriods[] = {
    {0, L"无"},      {1, L"1分钟"},   {2, L"5分钟"}, {3, L"15分钟"}, {4, L"30分钟"},
    {5, L"60分钟"},  {6, L"120分钟"}, {101, L"日"}, {102, L"周"},    {103, L"月"},
    {104, L"季"},    {106, L"半年"},  {105, L"年"},
};

}  // namespace

const LPCTSTR kDrawLineStyleNames[5] = {L"实线", L"虚线", L"点线", L"点化线", L"双点化线"};
const LPCTSTR kDrawHorExtendNames[4] = {L"双向", L"向左", L"向右", L"不延长"};
const LPCTSTR kDrawVerExtendNames[4] = {L"双向", L"向上", L"向下", L"不延长"};

const XDrawTypeInfo* FindDrawTypeInfo(int32_t type)
{
    for (const XDrawTypeInfo& info : kTypes)
        if (info.type == type) return &info;
    return nullptr;
}

LPCTSTR DrawPeriodName(uint16_t historyType)
{
    for (const PeriodName& period : kPeriods)
        if (period.historyType == historyType) return period.name;
    return nullptr;
}
