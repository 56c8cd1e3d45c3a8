/*
 * Builds the layouts of the run dialog and the results dialog in code and registers them under the
 * kTemplate ids of their classes. The small helpers fix the styles that controls of one kind
 * share, and each layout takes its control ids from the dialog class, so a dialog and its template
 * cannot disagree on a number. Those ids need to be distinct only within one dialog: 1096 is the
 * fee field in one and the capital field in the other. Positions and sizes are in dialog units.
 */
#include "app/backtest/dialogs/multi_review_templates.h"

#include "app/backtest/dialogs/multi_review_dlg.h"
#include "app/backtest/dialogs/multi_review_result_dlg.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/resource.h"

#include <mutex>

namespace {
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// Right-aligned but not limited to digits, because capital and fee rate take decimals such as
// 0.15. The bar count adds ES_NUMBER itself.
constexpr DWORD kNumber = kEdit | ES_RIGHT;
// The text can still be selected and copied, which a static label would not allow.
constexpr DWORD kReadOnly = kEdit | ES_READONLY;

// The fixed height of 120 is that of the opened list, not of the closed box. The drop-down list
// style permits only listed entries, so no free text has to be parsed.
DialogItemTemplate DropList(int id, int x, int y, int cx)
{
    return dlg::ComboBox(id, x, y, cx, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
}

// A list in list mode where several rows may be selected.
DialogItemTemplate NameList(int id, int x, int y, int cx, int cy)
{
    return dlg::Control(L"", id, WC_LISTVIEW, LVS_LIST | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, x, y, cx, cy);
}

// A report list whose rows are asked for on demand.
DialogItemTemplate RowList(int id, int x, int y, int cx, int cy)
{
    // LVS_OWNERDATA makes the list send LVN_GETDISPINFO for its texts, so the dialog must set an
    // item count and answer that notice. LVS_SINGLESEL fits a results dialog that tracks one
    // current row, and LVS_SHOWSELALWAYS keeps that row marked while the focus is elsewhere.
    return dlg::Control(L"", id, WC_LISTVIEW,
                        LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, x, y, cx, cy);
}

void RegisterRun()
{
    using D = CMultiStudyReviewDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.caption = L"多指标评测";
    t.cx = 460;
    t.cy = 300;
    // The order of the items is also the tab order. WS_GROUP on the first radio button opens the
    // group and WS_GROUP on the start date picker closes it, so a control inserted between them
    // would join the group, and dropping the second flag would extend it over the controls that
    // follow.
    t.items = {
        dlg::LText(L"评测指标", IDC_STATIC, 8, 6, 60, 10),
        NameList(D::kStudies, 8, 18, 140, 92),
        dlg::PushButton(L"选择指标", D::kSelectStudy, 8, 114, 68, 14),
        dlg::PushButton(L"移出指标", D::kRemoveStudies, 80, 114, 68, 14),
        dlg::PushButton(L"设置参数", D::kSetParams, 8, 132, 44, 14),
        dlg::PushButton(L"指标公式", D::kEditFormula, 56, 132, 44, 14),
        dlg::PushButton(L"指标说明", D::kExplainFormula, 104, 132, 44, 14),
        dlg::LText(L"股票代码", IDC_STATIC, 156, 6, 60, 10),
        NameList(D::kSymbols, 156, 18, 120, 92),
        dlg::PushButton(L"选择股票", D::kSelectSymbols, 156, 114, 58, 14),
        dlg::PushButton(L"移出股票", D::kRemoveSymbols, 218, 114, 58, 14),
        dlg::LText(L"分析周期", IDC_STATIC, 286, 8, 48, 10),
        DropList(D::kPeriod, 338, 6, 114),
        dlg::LText(L"复权方式", IDC_STATIC, 286, 26, 48, 10),
        DropList(D::kAdjust, 338, 24, 114),
        dlg::AutoCheckBox(L"使用一分钟K线模拟", D::kOneMinute, 286, 42, 120, 10, WS_TABSTOP),
        // The two radio buttons follow each other: they make one group.
        dlg::AutoRadioButton(L"指定日期", D::kByDates, 286, 58, 60, 10, WS_GROUP | WS_TABSTOP),
        dlg::AutoRadioButton(L"K线根数", D::kByCount, 286, 90, 60, 10),
        dlg::Control(L"", D::kStartDate, DATETIMEPICK_CLASS, DTS_SHORTDATEFORMAT | WS_TABSTOP | WS_GROUP, 286, 70, 76, 14),
        dlg::LText(L"-", IDC_STATIC, 365, 72, 8, 10),
        dlg::Control(L"", D::kEndDate, DATETIMEPICK_CLASS, DTS_SHORTDATEFORMAT | WS_TABSTOP, 376, 70, 76, 14),
        dlg::EditText(D::kBarCount, 350, 88, 60, 12, kNumber | ES_NUMBER),
        dlg::LText(L"初始资金", IDC_STATIC, 286, 108, 48, 10),
        dlg::EditText(D::kCapital, 338, 106, 72, 12, kNumber),
        dlg::LText(L"万元", IDC_STATIC, 414, 108, 30, 10),
        dlg::LText(L"交易费率", IDC_STATIC, 286, 124, 48, 10),
        dlg::EditText(D::kFee, 338, 122, 72, 12, kNumber),
        dlg::LText(L"‰", IDC_STATIC, 414, 124, 20, 10),
        dlg::LText(L"期货交易方式", IDC_STATIC, 286, 140, 52, 10),
        DropList(D::kFuturesMode, 342, 138, 110),
        dlg::EditText(D::kLog, 8, 156, 444, 104, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER),
        dlg::Control(L"", D::kProgress, PROGRESS_CLASS, WS_BORDER, 8, 264, 360, 10),
        dlg::LText(L"", D::kProgressText, 374, 264, 78, 10),
        dlg::PushButton(L"开始评测", D::kStart, 240, 280, 66, 14),
        dlg::PushButton(L"查看结果", D::kShowResults, 312, 280, 66, 14),
        dlg::PushButton(L"导出结果", D::kExport, 384, 280, 66, 14),
    };
    RegisterDialogTemplate(t);
}

void RegisterResults()
{
    using D = CMultiReviewResultDlg;
    DialogTemplate t;
    t.id = D::kTemplate;
    t.caption = L"指标测试结果";
    t.cx = 480;
    t.cy = 300;
    // The edit fields between the two lists are read-only because they only describe the row
    // selected above; the dialog fills them again at each selection.
    t.items = {
        RowList(D::kResults, 6, 6, 468, 120),
        dlg::LText(L"评测产品", IDC_STATIC, 6, 134, 40, 10),
        dlg::EditText(D::kSymbolName, 48, 132, 70, 12, kReadOnly),
        dlg::LText(L"初始资金", IDC_STATIC, 126, 134, 40, 10),
        dlg::EditText(D::kCapital, 168, 132, 60, 12, kReadOnly | ES_RIGHT),
        dlg::LText(L"K线日期", IDC_STATIC, 236, 134, 36, 10),
        dlg::EditText(D::kFirstBar, 274, 132, 64, 12, kReadOnly),
        dlg::LText(L"-", IDC_STATIC, 340, 134, 6, 10),
        dlg::EditText(D::kLastBar, 348, 132, 64, 12, kReadOnly),
        dlg::LText(L"评测天数", IDC_STATIC, 418, 134, 34, 10),
        dlg::EditText(D::kBarCount, 452, 132, 22, 12, kReadOnly | ES_RIGHT),
        RowList(D::kFills, 6, 150, 468, 144),
    };
    RegisterDialogTemplate(t);
}
}  // namespace

void RegisterMultiReviewTemplates()
{
    // Both dialogs may ask for registration, and more than once; the flag lets the first
    // successful call do the work while concurrent callers wait for it to finish.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterRun();
        RegisterResults();
    });
}
