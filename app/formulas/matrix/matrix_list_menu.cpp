// The matrix list's row context menu and its formula commands.
#include "app/formulas/matrix/matrix_list_view.h"

#include "app/formulas/dialogs/formula_dialogs.h"
#include "app/formulas/dialogs/select_study_dlg.h"
#include "app/formulas/store/formula_store.h"
#include "platform/winui/menu.h"

#include <boost/serialization/singleton.hpp>

namespace {

enum : UINT {
    kChooseStudy = 39002,
    kEditParams = 6107,
    kEditFormula = 6108,
    kColumns36 = 39003,
    kExpandAll = 4214,
    kCollapseAll = 4215,
};

struct PeriodEntry {
    UINT command;
    const wchar_t* text;
    uint16_t period;
};
constexpr PeriodEntry kPeriods[] = {{6351, L"5分钟", 2},  {6352, L"15分钟", 3}, {6353, L"30分钟", 4}, {6354, L"60分钟", 5},
                                    {6364, L"120分钟", 6}, {6355, L"日线", 101}, {6356, L"周线", 102}};

struct ModeEntry {
    UINT command;
    const wchar_t* text;
    uint8_t mode;
};
constexpr ModeEntry kModes[] = {{6194, L"前复权", 1}, {6193, L"不复权", 0}, {6195, L"后复权", 2}};

constexpr int kColumnChoices[] = {36, 48, 60, 72};

struct PageEntry {
    UINT command;
    const wchar_t* text;
};
constexpr PageEntry kPages[] = {{4402, L"分时图"}, {4403, L"技术分析"}, {4417, L"个股矩阵"}, {4405, L"多股同列"}, {4406, L"多周期同列"}};

}  // namespace

void CMatrixListView::ShowRowMenu(int row, CPoint point)
{
    const ItemPtr item = ItemAt(row);
    if (!item || item->symbol.code.empty()) return;
    m_symbol = item->symbol;
    CMenu menu, periods, modes, columns;
    if (!menu.CreatePopupMenu() || !periods.CreatePopupMenu() || !modes.CreatePopupMenu() || !columns.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING, kChooseStudy, L"选择指标");
    menu.AppendMenu(MF_STRING, kEditParams, L"设置指标参数");
    menu.AppendMenu(MF_STRING, kEditFormula, L"修改指标公式");
    for (const PeriodEntry& p : kPeriods)
        periods.AppendMenu(MF_STRING | (p.period == m_hisType ? MF_CHECKED : 0), p.command, p.text);
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(periods.Detach()), L"选择周期");
    for (const ModeEntry& m : kModes) modes.AppendMenu(MF_STRING | (m.mode == m_divMode.mode ? MF_CHECKED : 0), m.command, m.text);
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(modes.Detach()), L"复权处理");
    bool checked = false;
    for (size_t i = 0; i < std::size(kColumnChoices); ++i) {
        const bool check = !checked && kColumnChoices[i] >= m_columnCount;
        checked = checked || check;
        CString text;
        text.Format(L"%d列", kColumnChoices[i]);
        columns.AppendMenu(MF_STRING | (check ? MF_CHECKED : 0), kColumns36 + static_cast<UINT>(i), text);
    }
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(columns.Detach()), L"选择分析列数");
    menu.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCTSTR>(nullptr));
    for (const PageEntry& p : kPages) menu.AppendMenu(MF_STRING, p.command, p.text);
    menu.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCTSTR>(nullptr));
    ShowSymbolMenu(item->symbol, &menu);
    menu.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCTSTR>(nullptr));
    if (m_expandable) {
        menu.AppendMenu(MF_STRING, kExpandAll, L"展开全部二级分类");
        menu.AppendMenu(MF_STRING, kCollapseAll, L"折叠全部二级分类");
    }
    ClientToScreen(&point);
    const UINT command = static_cast<UINT>(menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, this));
    if (command != 0) RunMenuCommand(command);
}

void CMatrixListView::RunMenuCommand(UINT command)
{
    for (const PeriodEntry& p : kPeriods)
        if (p.command == command) return SetHisType(p.period);
    for (const ModeEntry& m : kModes)
        if (m.command == command) return SetDivMode(m.mode);
    if (command >= kColumns36 && command < kColumns36 + std::size(kColumnChoices)) return SetColumnCount(kColumnChoices[command - kColumns36]);
    for (const PageEntry& p : kPages)
        if (p.command == command) {
            PostViewCommand(command);
            return;
        }
    switch (command) {
        case kChooseStudy: {
            std::string name;
            unsigned short period = 0;
            if (ChooseStudyDialog(CSelectStudyDlg::kMatrix, this, name, period)) SetStudy(name);
            return;
        }
        case kEditParams: EditParams(); return;
        case kEditFormula: EditFormula(); return;
        case 4204: AddToSelfSymbols(); RefreshNameColors(); return;
        case 4205: RemoveFromSelfSymbols(); RefreshNameColors(); return;
        case 4206: AddToSelfBlockDlg(); return;
        case 4207: RemoveFromSelfBlockDlg(); return;
        case 4210: ShowSymbolBlocks(); return;
        case kExpandAll: ExpandAll(); return;
        case kCollapseAll: CollapseAll(); return;
        default:
            if (CWnd* frame = GetOwnerFrame()) XMsgSender(frame).PostCommand(command);
            return;
    }
}

void CMatrixListView::EditFormula()
{
    std::string saved;
    EditFormulaDialog(m_formula, this, GetOwnerFrame(), saved);
}

void CMatrixListView::EditParams()
{
    TAF_Manager& store = boost::serialization::singleton<TAF_Manager>::get_mutable_instance();
    TAF_StudyPtr study;
    if (!store.FindStudy(m_formula, study)) return;
    // The values of the view's period are read and saved under that same set.
    std::vector<double> values;
    store.GetStudyParams(m_formula, 1, values, m_hisType);
    if (!EditFormulaParamsDialog(m_formula, 1, m_hisType, true, values, GetOwnerFrame())) return;
    if (CWnd* frame = GetOwnerFrame()) XMsgSender(frame).PostFormulaChanged(m_formula);
}
