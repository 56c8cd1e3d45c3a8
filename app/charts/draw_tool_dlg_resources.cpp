// The palette's resources: the dialog template (no controls: the tool bar is made in code), the
// tool bar of the thirty tools and their tips.
#include "app/charts/draw_tool_dlg.h"
#include "app/charts/draw_tool_dlg_resources.h"

#include <iterator>
#include <mutex>

namespace {

struct DrawTool {
    UINT command;
    LPCTSTR tip;
};

// In button order: left to right, four to a row.
constexpr DrawTool kTools[] = {
    {6001, L"请选定"},   {6002, L"线段"},     {6003, L"直线"},     {6026, L"箭头"},
    {6004, L"射线"},     {6005, L"水平线段"}, {6006, L"水平直线"}, {6007, L"水平射线"},
    {6008, L"垂直直线"}, {6009, L"标价线"},   {6010, L"平行线"},   {6011, L"价格通道"},
    {6012, L"三角形"},   {6013, L"圆弧"},     {6014, L"圆"},       {6015, L"黄金分割线"},
    {6016, L"周期线"},   {6017, L"百分比线"}, {6018, L"费波拉契线"}, {6028, L"波浪尺"},
    {6023, L"矩形"},     {6022, L"文字注释"}, {6019, L"上涨标记"}, {6020, L"下跌标记"},
    {6029, L"时间线"},   {6031, L"股票时间线"}, {6030, L"透视窗"},
    {6021, L"删除当前品种的画线"}, {6024, L"隐藏自画线"}, {6025, L"保持画笔"},
};

}  // namespace

LPCTSTR DrawToolTip(UINT command)
{
    for (const DrawTool& tool : kTools)
        if (tool.command == command) return tool.tip;
    return nullptr;
}

void RegisterDrawToolResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = CDrawToolDlg::kTemplate;
        t.caption = L"绘图工具";
        t.cx = 82;
        t.cy = 152;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        t.font_size = 8;
        RegisterDialogTemplate(t);

        ToolBarTemplate bar;
        bar.id = CDrawToolDlg::kToolBar;
        bar.cx = 16;
        bar.cy = 16;
        for (const DrawTool& tool : kTools) bar.items.push_back(tool.command);
        RegisterToolBarTemplate(bar);
    });
}
