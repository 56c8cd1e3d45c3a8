// The matrix list's row context menu and its formula commands.
#include "app/formulas/matrix/matrix_list_view.h"

#include "app/formulas/dialogs/formula_dialogs.h"
#include "app/formulas/dialogs/select_study_dlg.h"
#include "app/formulas/store/formula_store.h"
#include "platform/winui/menu.h"

#include <boost/serialization/singleton.hpp>

namespace {

// The list's own ids are tested last, after the chart and symbol commands have declined, so a
// value that either of those handles would never reach the switch.
enum : UINT {
    kChooseStudy = 39002,
    kEditParams = 6107,
    kEditFormula = 6108,
    kExpandAll = 4214,
    kCollapseAll = 4215,
};

}  // namespace

void CMatrixListView::ShowRowMenu(int row, CPoint point)
{
    const tagMatrixItemData* item = ItemAt(row);
    // A row without an item or with an empty code opens no menu and leaves m_symbol as it was.
    if (!item || item->symbol.code.empty()) return;
    m_symbol = item->symbol;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING, kChooseStudy, L"选择指标");
    menu.AppendMenu(MF_STRING, kEditParams, L"设置指标参数");
    menu.AppendMenu(MF_STRING, kEditFormula, L"修改指标公式");
    AppendChartMenus(menu);
    menu.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCTSTR>(nullptr));
    ShowSymbolMenu(item->symbol, &menu);
    menu.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCTSTR>(nullptr));
    // SetSymbols marks rows as expandable under this same flag; without it ExpandAll would find no
    // row with markKind 1.
    if (m_expandable) {
        menu.AppendMenu(MF_STRING, kExpandAll, L"展开全部二级分类");
        menu.AppendMenu(MF_STRING, kCollapseAll, L"折叠全部二级分类");
    }
    ClientToScreen(&point);
    // TPM_RETURNCMD hands back the chosen id instead of sending WM_COMMAND, and 0 when the menu is
    // dismissed. Messages are dispatched while the menu is open, so item is not read again after
    // this call.
    const UINT command = static_cast<UINT>(menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, this));
    if (command != 0) RunMenuCommand(command);
}

void CMatrixListView::RunMenuCommand(UINT command)
{
    if (RunChartMenuCommand(command)) return;
    if (RunSymbolMenuCommand(command)) {
        // Of the symbol commands, these two recolour the names: RefreshNameColors looks up each
        // visible row's list membership again and picks colour 17 for members, 16 for others.
        if (command == 4204 || command == 4205) RefreshNameColors();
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
        case kExpandAll: ExpandAll(); return;
        case kCollapseAll: CollapseAll(); return;
        default:
            // An id that no handler here claims is passed on to the owner frame.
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
    // A formula the store does not find ends here, before any dialog opens.
    if (!store.FindStudy(m_formula, study)) return;
    // The values of the view's period are read and saved under that same set.
    std::vector<double> values;
    store.GetStudyParams(m_formula, 1, values, m_hisType);
    // When the dialog returns false, the frame gets no change notice.
    if (!EditFormulaParamsDialog(m_formula, 1, m_hisType, true, values, GetOwnerFrame())) return;
    if (CWnd* frame = GetOwnerFrame()) XMsgSender(frame).PostFormulaChanged(m_formula);
}
