/*
 * Builds the dialog templates of the alert settings pages in code and registers them under their
 * ids. The three list pages share one layout, a list above a right-aligned row of buttons, while
 * the sound page is laid out by hand. Registration must come before a page with one of these ids
 * is created.
 */
#include "app/alerts/dialogs/alert_page_ids.h"

#include "platform/winui/commctrl.h"
#include "platform/winui/resource.h"

#include <mutex>

using namespace alert_page_ids;

namespace {

constexpr int kWidth = 300, kHeight = 190;
constexpr DWORD kReport = LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;

DialogTemplate Page(unsigned id, const wchar_t* caption)
{
    DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.cx = kWidth;
    t.cy = kHeight;
    return t;
}

// A list over the page with four buttons below it.
DialogTemplate ListPage(unsigned id, const wchar_t* caption, int list, DWORD list_style,
                        std::initializer_list<std::pair<const wchar_t*, int>> buttons)
{
    DialogTemplate t = Page(id, caption);
    t.items.push_back(dlg::Control(L"", list, WC_LISTVIEW, kReport | list_style, 4, 4, kWidth - 8, kHeight - 28));
    // Each button takes 54 units, 50 wide with a gap of 4. Four buttons start at 300 - 4 - 216 =
    // 80 and the last ends at 292; three start at 134.
    int x = kWidth - 4 - static_cast<int>(buttons.size()) * 54;
    for (const auto& [text, button] : buttons) {
        t.items.push_back(dlg::PushButton(text, button, x, kHeight - 20, 50, 14, WS_TABSTOP));
        x += 54;
    }
    return t;
}

}  // namespace

void RegisterAlertPageTemplates()
{
    // Page constructors can call this freely, as the flag lets the registration run just once.
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate symbols = ListPage(kSymbolPage, L"预警股票", kSymbolList, LVS_OWNERDATA,
                                          {{L"添加股票", kAdd}, {L"修改设置", kChange}, {L"删除股票", kDelete}, {L"清空列表", kClear}});
        // The count label ends at 74, just left of the first of four buttons at 80.
        symbols.items.push_back(dlg::LText(L"共 0 只", kSymbolCount, 4, kHeight - 18, 70, 10));
        RegisterDialogTemplate(symbols);
        RegisterDialogTemplate(ListPage(kFormulaPage, L"预警指标", kFormulaList, 0,
                                        {{L"添加指标", kAdd}, {L"修改参数", kChange}, {L"删除指标", kDelete}, {L"清空列表", kClear}}));
        RegisterDialogTemplate(ListPage(kComboPage, L"组合预警", kComboList, LVS_OWNERDATA | LVS_SINGLESEL,
                                        {{L"添加组合", kAdd}, {L"修改组合", kComboChange}, {L"删除组合", kDelete}}));

        DialogTemplate set = Page(kSetPage, L"预警设置");
        // WS_GROUP on the first radio button and on the file edit marks the ends of the radio
        // group, so the three sound choices exclude one another.
        set.items = {
            dlg::GroupBox(L"预警声音", -1, 4, 4, kWidth - 8, 80),
            dlg::AutoRadioButton(L"无声音", kNoSound, 12, 18, 120, 10, WS_GROUP | WS_TABSTOP),
            dlg::AutoRadioButton(L"系统扬声器声音", kSpeaker, 12, 32, 120, 10),
            dlg::AutoRadioButton(L"指定声音文件", kSoundFile, 12, 46, 120, 10),
            dlg::EditText(kFileEdit, 12, 62, 190, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP),
            dlg::PushButton(L"..", kBrowse, 206, 62, 20, 13, WS_TABSTOP),
            dlg::PushButton(L"测试", kTest, 232, 62, 50, 13, WS_TABSTOP),
            dlg::AutoCheckBox(L"弹出列表对话框", kShowWindow, 12, 94, 120, 10, WS_TABSTOP),
        };
        RegisterDialogTemplate(set);
    });
}
