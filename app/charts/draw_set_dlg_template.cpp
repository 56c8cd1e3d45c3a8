// The properties dialog's template: what the drawing is bound to and its pen on the left, the
// seven anchor rows in a group on the right.
#include "app/charts/draw_set_dlg.h"
#include "app/charts/draw_set_dlg_template.h"

#include <mutex>
#include <string>

namespace {

constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kReadOnly = ES_AUTOHSCROLL | WS_BORDER | WS_DISABLED;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// A label and its control on one line of the left part; `column` 0 or 1.
void AddLabelled(DialogTemplate& t, int column, int line, LPCTSTR label, DialogItemTemplate control)
{
    const int x = 7 + column * 119;
    const int y = 8 + line * 18;
    t.items.push_back(dlg::LText(label, IDC_STATIC, x, y + 2, 34, 8));
    control.x = x + 37;
    control.y = y;
    control.cx = 76;
    t.items.push_back(control);
}

}  // namespace

void RegisterDrawSetTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CDrawSetDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"画线属性";
        t.cx = 499;
        t.cy = 185;
        AddLabelled(t, 0, 0, L"画线类型", dlg::EditText(D::kTypeEdit, 0, 0, 0, 12, kReadOnly));
        AddLabelled(t, 1, 0, L"绑定指标", dlg::EditText(D::kIndicatorEdit, 0, 0, 0, 12, kReadOnly));
        AddLabelled(t, 0, 1, L"绑定品种", dlg::EditText(D::kSymbolEdit, 0, 0, 0, 12, kReadOnly));
        AddLabelled(t, 1, 1, L"绑定周期", dlg::EditText(D::kPeriodEdit, 0, 0, 0, 12, kReadOnly));
        AddLabelled(t, 0, 2, L"自定颜色", dlg::PushButton(L"", D::kColorButton, 0, 0, 0, 12, BS_OWNERDRAW));
        AddLabelled(t, 1, 2, L"自定线型", dlg::ComboBox(D::kLineStyleBox, 0, 0, 0, 100, kDropList));
        AddLabelled(t, 0, 3, L"自定线宽", dlg::ComboBox(D::kWidthBox, 0, 0, 0, 120, kDropList));
        AddLabelled(t, 1, 3, L"字体大小", dlg::ComboBox(D::kFontSizeBox, 0, 0, 0, 120, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP));
        AddLabelled(t, 0, 4, L"水平延长", dlg::ComboBox(D::kHorExtendBox, 0, 0, 0, 80, kDropList));
        AddLabelled(t, 1, 4, L"垂直延长", dlg::ComboBox(D::kVerExtendBox, 0, 0, 0, 80, kDropList));
        t.items.push_back(dlg::LText(L"文字文本", IDC_STATIC, 7, 100, 34, 8));
        t.items.push_back(dlg::EditText(D::kTextEdit, 44, 98, 195, 44,
                                        ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP));
        t.items.push_back(dlg::AutoCheckBox(L"保存为默认值", D::kSaveDefaultCheck, 44, 148, 80, 10));
        t.items.push_back(dlg::DefPushButton(L"确定", IDOK, 132, 164, 50, 14));
        t.items.push_back(dlg::PushButton(L"取消", IDCANCEL, 189, 164, 50, 14));

        t.items.push_back(dlg::GroupBox(L"", IDC_STATIC, 248, 4, 244, 174));
        t.items.push_back(dlg::LText(L"纵坐标数值", IDC_STATIC, 296, 14, 60, 8));
        t.items.push_back(dlg::LText(L"横坐标时间", IDC_STATIC, 384, 14, 60, 8));
        for (int row = 1; row <= D::kAnchorRows; ++row) {
            const int y = 26 + (row - 1) * 21;
            const std::wstring label = L"定点位" + std::to_wstring(row);
            t.items.push_back(dlg::LText(label.c_str(), IDC_STATIC, 256, y + 2, 36, 8));
            t.items.push_back(dlg::EditText(D::PriceEditId(row), 296, y, 82, 12, kEdit));
            t.items.push_back(dlg::EditText(D::TimeEditId(row), 384, y, 70, 12, kReadOnly));
            t.items.push_back(dlg::PushButton(L"->", D::SnapButtonId(row), 460, y, 24, 12));
        }
        RegisterDialogTemplate(t);
    });
}
