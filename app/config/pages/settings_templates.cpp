/*
 * Builds the ten dialog templates of the settings pages and dialogs in code and hands each to
 * RegisterDialogTemplate. Small helpers fill in what repeats; one function covers the seven pages
 * of the options sheet, another the multi-screen page and two stand-alone dialogs. The public
 * function runs both once per process, and dialog classes such as CPageTrade call it in their
 * constructors. Control ids are plain numbers that the handlers of those classes repeat, so both
 * sides have to change together. The same id returns in several templates with another meaning,
 * which works because ids are looked up within one dialog.
 */
#include "app/config/pages/settings_templates.h"

#include "platform/winui/commctrl.h"
#include "platform/winui/resource.h"

#include <mutex>

namespace velmor {
namespace {

// Sets only the id, caption and size; other fields keep the defaults of DialogTemplate, and the
// caller fills in the items before registering.
DialogTemplate page(UINT id, const wchar_t* caption, int cx, int cy)
{
    DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.cx = cx;
    t.cy = cy;
    return t;
}

// Takes the item by value and returns the flagged copy, so a call can wrap a dlg helper right
// inside an item list.
DialogItemTemplate hidden(DialogItemTemplate item)
{
    item.hidden = true;
    return item;
}

// The size is fixed at 120 by 18, so a slider placed at x 90 ends at 210, just left of the number
// box at 214.
DialogItemTemplate slider(int id, int x, int y)
{
    return dlg::Control(L"", id, TRACKBAR_CLASS, TBS_AUTOTICKS | TBS_BOTH | WS_TABSTOP, x, y, 120, 18);
}

void register_option_pages()
{
    DialogTemplate color = page(kColorSetTemplate, L"换肤", 250, 172);
    // The height of 120 given to the combo box includes its dropped-down list, not just the closed
    // field.
    color.items = {
        dlg::LText(L"方案名称", -1, 8, 10, 40, 10),
        dlg::ComboBox(1192, 50, 8, 120, 120, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP),
        dlg::Control(L"", 1158, WC_LISTVIEW, LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 8,
                     26, 160, 138),
        dlg::PushButton(L"修改颜色", 1107, 176, 26, 66, 14, WS_TABSTOP),
        dlg::LText(L"", 1212, 176, 46, 66, 40, WS_BORDER),
        dlg::PushButton(L"恢复默认方案", 1108, 176, 150, 66, 14, WS_TABSTOP),
    };
    RegisterDialogTemplate(color);

    DialogTemplate ta = page(kTATemplate, L"技术分析", 250, 172);
    // Each slider shares its row with a read-only box: 1148 with 1139, 1147 with 1149, 1151 with
    // 1150. The ids have no common offset, so pair them by row and not by arithmetic.
    ta.items = {
        dlg::LText(L"显示未回补缺口个数", -1, 8, 12, 80, 10),
        slider(1148, 90, 8),
        dlg::EditText(1139, 214, 10, 28, 12, ES_READONLY | ES_NUMBER),
        dlg::LText(L"默认显示K线根数", -1, 8, 36, 80, 10),
        slider(1147, 90, 32),
        dlg::EditText(1149, 214, 34, 28, 12, ES_READONLY),
        dlg::LText(L"预读K线根数", -1, 8, 60, 80, 10),
        slider(1151, 90, 56),
        dlg::EditText(1150, 214, 58, 28, 12, ES_READONLY),
        dlg::AutoCheckBox(L"盯盘双击同时切换周期", 1132, 8, 86, 230, 10, WS_TABSTOP),
        dlg::AutoCheckBox(L"预警双击同时切换周期", 1133, 8, 102, 230, 10, WS_TABSTOP),
        dlg::AutoCheckBox(L"点击工具栏指标按钮仅切换主图指标", 1134, 8, 118, 230, 10, WS_TABSTOP),
        dlg::AutoCheckBox(L"量化指标按T+1交易方式显示", 1135, 8, 134, 230, 10, WS_TABSTOP),
    };
    RegisterDialogTemplate(ta);

    DialogTemplate min = page(kMinTemplate, L"分时", 250, 172);
    min.items = {
        dlg::AutoCheckBox(L"分时图渐变效果", 1132, 8, 10, 200, 10, WS_TABSTOP),
        dlg::AutoCheckBox(L"成交量用涨跌红绿色显示", 1133, 8, 26, 200, 10, WS_TABSTOP),
    };
    RegisterDialogTemplate(min);

    // The radio captions are set when the page shows.
    DialogTemplate multi = page(kInterfaceTemplate, L"多窗口", 250, 172);
    // The ids of a group run from `first` upwards: 1184 to 1188, 1189 to 1191 and 1192 to 1196.
    // The ranges touch, so a larger `count` in one of the first two groups would run into the ids
    // of the next.
    const struct {
        const wchar_t* label;
        int first, count, y;
    } groups[] = {{L"技术分析多股同列", 1184, 5, 4}, {L"多周期同列", 1189, 3, 56}, {L"分时多股同列", 1192, 5, 94}};
    for (const auto& g : groups) {
        // Rounds up to whole rows of three: 5 buttons give 7 / 3 = 2 rows and a box 44 high, 3
        // buttons give 1 row and a box 30 high.
        const int rows = (g.count + 2) / 3;
        multi.items.push_back(dlg::GroupBox(g.label, -1, 6, g.y, 238, 16 + rows * 14, WS_GROUP));
        // Columns are 76 apart and rows 14: in the first group i = 4 lands at x 14 + 76 = 90 and y
        // 4 + 14 + 14 = 32. The first button starts a WS_GROUP, so choosing a button clears only
        // the others of its own group.
        for (int i = 0; i < g.count; ++i)
            multi.items.push_back(dlg::AutoRadioButton(L"", g.first + i, 14 + i % 3 * 76, g.y + 14 + i / 3 * 14, 74, 10,
                                                       i == 0 ? WS_GROUP | WS_TABSTOP : 0));
    }
    RegisterDialogTemplate(multi);

    DialogTemplate keys = page(kShortcutKeyTemplate, L"快捷键", 250, 172);
    // The list box sorts by text, so an index in it does not tell the order in which the functions
    // were added.
    keys.items = {
        dlg::LText(L"功能", -1, 8, 8, 60, 10),
        dlg::ListBox(1158, 8, 20, 110, 144, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
        dlg::LText(L"当前快捷键", -1, 128, 20, 80, 10),
        dlg::EditText(1223, 128, 32, 114, 14, ES_AUTOHSCROLL | WS_TABSTOP),
        hidden(dlg::AutoCheckBox(L"Ctrl", 1132, 128, 50, 36, 10)),
        hidden(dlg::AutoCheckBox(L"Alt", 1133, 166, 50, 36, 10)),
        hidden(dlg::AutoCheckBox(L"Shift", 1134, 204, 50, 38, 10)),
        dlg::LText(L"在此框中按下新的快捷键。\n注意不要和已有的快捷键冲突。\n带有*号的功能需要重启程序才会生效。", -1,
                   128, 64, 114, 60),
        hidden(dlg::PushButton(L"修改", 1107, 128, 128, 50, 14)),
        dlg::PushButton(L"恢复默认快捷键", 1179, 128, 150, 80, 14, WS_TABSTOP),
    };
    RegisterDialogTemplate(keys);

    DialogTemplate trade = page(kTradeTemplate, L"委托交易", 250, 172);
    // CPageTrade reads the path from 1179 and answers the button 1107, so these two ids must stay
    // as they are there.
    trade.items = {
        dlg::LText(L"外部委托交易程序路径:", -1, 8, 10, 160, 10),
        dlg::EditText(1179, 8, 24, 186, 14, ES_AUTOHSCROLL | WS_TABSTOP),
        dlg::PushButton(L"浏览", 1107, 198, 24, 44, 14, WS_TABSTOP),
    };
    RegisterDialogTemplate(trade);

    DialogTemplate other = page(kOtherTemplate, L"其它", 250, 172);
    other.items = {
        dlg::AutoCheckBox(L"多显示屏代码同步", 1132, 8, 10, 200, 10, WS_TABSTOP),
        dlg::AutoCheckBox(L"使用Chrome内核(需重启程序)", 1133, 8, 26, 200, 10, WS_TABSTOP),
        dlg::AutoCheckBox(L"自动登录", 1134, 8, 42, 200, 10, WS_TABSTOP),
        hidden(dlg::LText(L"自动翻页时间(秒)", -1, 8, 60, 80, 10)),
        hidden(dlg::EditText(1236, 90, 58, 40, 12, ES_NUMBER)),
    };
    RegisterDialogTemplate(other);
}

void register_dialogs()
{
    DialogTemplate monitors = page(kMultMonitorTemplate, L"多屏设置", 250, 172);
    // The four radio buttons form one group because only the first of them has WS_GROUP.
    monitors.items = {
        dlg::ListBox(1241, 8, 8, 90, 156, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
        dlg::LText(L"屏幕分辨率", -1, 108, 10, 50, 10),
        dlg::EditText(1242, 160, 8, 82, 12, ES_READONLY),
        dlg::GroupBox(L"分隔方式", -1, 106, 28, 136, 76),
        dlg::AutoRadioButton(L"全屏", 1237, 116, 42, 100, 10, WS_GROUP | WS_TABSTOP),
        dlg::AutoRadioButton(L"一行两列", 1238, 116, 56, 100, 10),
        dlg::AutoRadioButton(L"两行一列", 1239, 116, 70, 100, 10),
        dlg::AutoRadioButton(L"两行两列", 1240, 116, 84, 100, 10),
    };
    RegisterDialogTemplate(monitors);

    DialogTemplate trade;
    trade.id = kTradeDlgTemplate;
    trade.caption = L"外部交易委托程序";
    trade.cx = 270;
    trade.cy = 120;
    // The path box and the browse button have the same ids as on the options page, 1179 and 1107,
    // and CTradeDlg uses them in the same way. The OK button is the default one, so Enter accepts
    // the path.
    trade.items = {
        dlg::LText(L"请输入外部交易委托程序路径:", 1106, 8, 8, 200, 10),
        dlg::EditText(1179, 8, 22, 206, 14, ES_AUTOHSCROLL | WS_TABSTOP),
        dlg::PushButton(L"浏览", 1107, 218, 22, 44, 14, WS_TABSTOP),
        dlg::LText(L"    请点击[浏览]按钮找到您的券商委托交易软件的安装位置，并选中里面的主执行文件。设置此路径后，以后只需再"
                   L"次点击[委托交易]即可启动此交易软件进行交易。",
                   -1, 8, 42, 254, 34),
        dlg::LText(L"此设置操作也可以在菜单:系统设置->委托交易中进行。", -1, 8, 78, 254, 10),
        dlg::DefPushButton(L"确定", IDOK, 154, 98, 52, 14, WS_TABSTOP),
        dlg::PushButton(L"取消", IDCANCEL, 210, 98, 52, 14, WS_TABSTOP),
    };
    RegisterDialogTemplate(trade);

    DialogTemplate backup;
    backup.id = kBackupTemplate;
    backup.caption = L"备份与恢复";
    backup.cx = 270;
    backup.cy = 176;
    // The list has no LVS_SINGLESEL, so several backups can be selected at once. A report list
    // shows nothing until columns are inserted, and the template cannot carry them.
    backup.items = {
        dlg::LText(L"已有备份列表:", -1, 8, 8, 120, 10),
        dlg::Control(L"", 1146, WC_LISTVIEW, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 8, 20, 254, 124),
        dlg::AutoCheckBox(L"版本更新时提示备份", 1132, 8, 156, 100, 10, WS_TABSTOP),
        dlg::PushButton(L"备份", 1107, 118, 154, 44, 14, WS_TABSTOP),
        dlg::PushButton(L"恢复", 1170, 168, 154, 44, 14, WS_TABSTOP),
        dlg::PushButton(L"删除", 1179, 218, 154, 44, 14, WS_TABSTOP),
    };
    RegisterDialogTemplate(backup);
}

}  // namespace

void RegisterSettingsTemplates()
{
    static std::once_flag once;
    // Callers that arrive while the first call is still running wait for it to finish, so none
    // goes on with half the templates registered.
    std::call_once(once, [] {
        register_option_pages();
        register_dialogs();
    });
}

}  // namespace velmor
