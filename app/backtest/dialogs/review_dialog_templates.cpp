/*
 * Builds the settings dialog and the position calculator as templates in code. For each one a
 * function fills a DialogTemplate with the caption, the size and the controls, then registers it
 * under the dialog class's kTemplate id. The control ids also come from those classes, so a
 * handler and its control share one constant. The public function at the end runs both
 * registrations once, and it has to be called before either dialog is opened.
 */
#include "app/backtest/dialogs/review_dialog_templates.h"

#include "app/backtest/dialogs/position_calc_dlg.h"
#include "app/backtest/dialogs/study_review_dlg.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/resource.h"

#include <mutex>

namespace {
// ES_NUMBER is left out because the capital, the fee and the prices need a decimal point, which
// that style refuses. The bar count adds it by itself.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kReadOnly = kEdit | ES_READONLY;

// The height of 120 covers the opened list, not the closed box, and WS_VSCROLL lets a longer list
// scroll within it.
DialogItemTemplate DropList(int id, int x, int y, int cx)
{
    return dlg::ComboBox(id, x, y, cx, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
}

// The start date's picker is written out in full below because it also needs WS_GROUP, which ends
// the group of radio buttons before it.
DialogItemTemplate DatePicker(int id, int x, int y, int cx)
{
    return dlg::Control(L"", id, DATETIMEPICK_CLASS, DTS_SHORTDATEFORMAT | WS_TABSTOP, x, y, cx, 14);
}

void RegisterSettings()
{
    using D = CStudyReviewDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.caption = L"评测设置";
    t.cx = 260;
    t.cy = 214;
    // The order of the items is the tab order and also decides which radio buttons belong
    // together, so moving an entry changes the keyboard handling even when its coordinates stay
    // the same.
    t.items = {
        dlg::LText(L"评测指标", IDC_STATIC, 8, 10, 40, 10),
        dlg::EditText(D::kFormulaLine, 52, 8, 140, 12, kReadOnly),
        dlg::PushButton(L"选择指标", D::kSelectFormula, 198, 7, 54, 14),
        dlg::PushButton(L"设置参数", D::kSetParams, 52, 26, 60, 14),
        dlg::PushButton(L"指标公式", D::kEditFormula, 118, 26, 60, 14),
        dlg::PushButton(L"指标说明", D::kExplainFormula, 184, 26, 60, 14),
        dlg::LText(L"分析周期", IDC_STATIC, 8, 50, 40, 10),
        DropList(D::kPeriod, 52, 48, 70),
        dlg::LText(L"复权方式", IDC_STATIC, 132, 50, 40, 10),
        DropList(D::kAdjust, 176, 48, 76),
        dlg::LText(L"股票代码", IDC_STATIC, 8, 70, 40, 10),
        dlg::EditText(D::kSymbolLine, 52, 68, 140, 12, kReadOnly),
        dlg::PushButton(L"选择股票", D::kSelectSymbol, 198, 67, 54, 14),
        // The two radio buttons follow each other: they make one group.
        dlg::AutoRadioButton(L"指定日期", D::kByDates, 8, 92, 44, 10, WS_GROUP | WS_TABSTOP),
        dlg::AutoRadioButton(L"K线根数", D::kByCount, 8, 112, 44, 10),
        dlg::Control(L"", D::kStartDate, DATETIMEPICK_CLASS, DTS_SHORTDATEFORMAT | WS_TABSTOP | WS_GROUP, 56, 90, 80, 14),
        dlg::LText(L"-", IDC_STATIC, 140, 92, 8, 10),
        DatePicker(D::kEndDate, 150, 90, 80),
        dlg::EditText(D::kBarCount, 56, 110, 60, 12, kEdit | ES_NUMBER),
        dlg::LText(L"初始资金", IDC_STATIC, 8, 132, 40, 10),
        dlg::EditText(D::kCapital, 56, 130, 60, 12, kEdit),
        dlg::LText(L"万元", IDC_STATIC, 120, 132, 20, 10),
        dlg::LText(L"交易费率", IDC_STATIC, 8, 152, 40, 10),
        dlg::EditText(D::kFee, 56, 150, 60, 12, kEdit),
        dlg::LText(L"‰", IDC_STATIC, 120, 152, 20, 10),
        dlg::LText(L"期货交易方式", IDC_STATIC, 8, 172, 52, 10),
        DropList(D::kFuturesMode, 64, 170, 80),
        dlg::DefPushButton(L"确定", IDOK, 140, 192, 50, 14),
        dlg::PushButton(L"取消", IDCANCEL, 198, 192, 50, 14),
    };
    RegisterDialogTemplate(t);
}

void RegisterCalculator()
{
    using D = CPositionCalcDlg;
    struct Field {
        const wchar_t* label;
        int id;
        bool readOnly;
    };
    DialogTemplate t;
    t.id = D::kTemplate;
    t.caption = L"股票仓位计算器";
    t.cx = 300;
    t.cy = 190;
    t.items = {dlg::GroupBox(L"开仓计算", IDC_STATIC, 6, 4, 140, 180), dlg::GroupBox(L"减仓计算", IDC_STATIC, 154, 4, 140, 180)};
    // Adds one label and edit box per field, 18 units apart. The eight rows on the left start at
    // 18 and the last at 18 + 7 * 18 = 144, so it ends at 156, above the buttons at 164. A ninth
    // row would run into them.
    auto column = [&t](int x, std::initializer_list<Field> fields) {
        int y = 18;
        for (const Field& f : fields) {
            // The label sits 2 units lower than its box so that the two texts line up.
            t.items.push_back(dlg::LText(f.label, IDC_STATIC, x, y + 2, 62, 10));
            t.items.push_back(dlg::EditText(f.id, x + 64, y, 60, 12, f.readOnly ? kReadOnly : kEdit));
            y += 18;
        }
    };
    column(12, {{L"总资金(元)", D::kTotalCapital, false},
                {L"个股比例(%)", D::kSharePercent, false},
                {L"个股资金(元)", D::kStockCapital, true},
                {L"止损比例(%)", D::kStopLossPercent, false},
                {L"止损金额(元)", D::kStopLossAmount, true},
                {L"开仓价(元)", D::kEntryPrice, false},
                {L"止损价(元)", D::kStopLossPrice, false},
                {L"开仓数量(手)", D::kOpenHands, true}});
    column(160, {{L"持有数量(手)", D::kHandsHeld, false},
                 {L"持仓成本(元)", D::kHoldingCost, false},
                 {L"目标成本(元)", D::kTargetCost, false},
                 {L"减仓价(元)", D::kReducePrice, false},
                 {L"减仓数量(手)", D::kReduceHands, true}});
    // Both halves use the same two captions, so the ids alone tell which half a click belongs to.
    t.items.push_back(dlg::PushButton(L"计算", D::kOpenCalc, 24, 164, 50, 14));
    t.items.push_back(dlg::PushButton(L"重置", D::kOpenReset, 80, 164, 50, 14));
    t.items.push_back(dlg::PushButton(L"计算", D::kReduceCalc, 172, 164, 50, 14));
    t.items.push_back(dlg::PushButton(L"重置", D::kReduceReset, 228, 164, 50, 14));
    RegisterDialogTemplate(t);
}
}  // namespace

void RegisterReviewDialogTemplates()
{
    // Later calls return at once. If a registration throws, the flag stays unset and the next call
    // tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterSettings();
        RegisterCalculator();
    });
}
