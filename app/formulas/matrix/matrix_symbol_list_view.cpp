/*
 * Shows one symbol against a list of matrix formulas, one sheet row for each entry of m_studies,
 * and stores that list in the page layout. m_studies is the source of the rows: a command that
 * changes it then calls FullRebuild, which makes the sheet's rows again from it. RefreshRows
 * submits tasks for the visible rows and fills in what is there; later results arrive as events
 * and fill the rows whose formula and parameter values match. A new symbol is loaded in
 * RequestData once m_dataRequested is set. The sheet holds bare pointers to the items in
 * m_rowItems, so its rows must go before those items do.
 */
#include "app/formulas/matrix/matrix_symbol_list_view.h"

#include "app/blocks/symbol_names.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"
#include "app/config/config_xml.h"
#include "app/formulas/calc/asyn_calc.h"
#include "app/formulas/dialogs/formula_dialogs.h"
#include "app/formulas/dialogs/select_study_dlg.h"
#include "app/formulas/store/formula_store.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"
#include "platform/winui/menu.h"

#include <boost/algorithm/string/split.hpp>
#include <boost/make_shared.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <charconv>

IMPLEMENT_DYNCREATE(CMatrixSymbolListView, CBaseView)

namespace {

// These ids share one popup menu with the chart and symbol commands, which RunMenuCommand tries
// first, so an id used there as well would never reach its case here.
enum : UINT {
    kCopyRow = 39008,
    kDeleteRow = 39009,
    kChooseStudy = 39002,
    kEditParams = 6107,
    kEditFormula = 6108,
};

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

constexpr int kNameColumnWidth = 120;
constexpr int kNamePadding = 12;  // the cell's insets and a little air
constexpr int kSheetFont = 18;    // the sheet's text font when the font table has it

// Parameter values as the layout keeps them: exact, so that a fractional value reads back the same.
std::string JoinParams(const std::vector<double>& values)
{
    // No values give an empty text, which SplitParams reads back as an empty list.
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + config_xml::format_double(values[i]);
    return text;
}

// The name column's text of a row: the formula and its parameter values.
std::string RowName(const tagMatrixItemData& item)
{
    // The cell text and the measuring in FitNameColumn both use this, so the column fits exactly
    // what is shown.
    return item.params.empty() ? item.formula : item.formula + "(" + JoinParams(item.params) + ")";
}

// Either form: integers as older layouts wrote them, or exact decimals; false for anything else.
bool SplitParams(const std::string& text, std::vector<double>& values)
{
    values.clear();
    // An empty text means a formula without parameters. Split would turn it into one empty piece,
    // which is not a number.
    if (text.empty()) return true;
    std::vector<std::string> pieces;
    boost::split(pieces, text, [](char c) { return c == ','; });
    for (const std::string& piece : pieces) {
        const auto value = config_xml::parse_double(piece);
        // Pieces read so far stay in the list: "1,x" leaves one value and returns false, so the
        // caller must look at the result before using the values.
        if (!value) return false;
        values.push_back(*value);
    }
    return true;
}

}  // namespace

// The base class is complete by now, so CurrentParams can read the view's period. LoadSettings may
// replace this list later.
CMatrixSymbolListView::CMatrixSymbolListView() { LoadDefaultStudies(); }

CMatrixSymbolListView::~CMatrixSymbolListView() = default;

void CMatrixSymbolListView::OnDestroy()
{
    Calculator().ReleaseHolder(this);
    CMatrixGridView::OnDestroy();
}

void CMatrixSymbolListView::InsertFixedColumns()
{
    m_sheet.InsertColumn(0, L"序号", 0, 2, 40);
    m_sheet.InsertColumn(1, L"指标名称", 0, 2, kNameColumnWidth);
}

CString CMatrixSymbolListView::TitleHead() { return L"多指标矩阵 " + XStr::ASC2UNC(GetSymbolNameEx(m_symbol)) + L" "; }

// ---- formula rows ----

std::vector<double> CMatrixSymbolListView::CurrentParams(const std::string& formula) const
{
    // The caller gets its own copy of the store's values, so changing a row's values leaves the
    // store as it is.
    std::vector<double> values;
    Store().GetStudyParams(formula, 1, values, m_hisType);
    return values;
}

void CMatrixSymbolListView::LoadDefaultStudies()
{
    m_studies.clear();
    std::vector<TAF_StudyPtr> studies;
    Store().GetStudiesByFlags(kMatrixFlag, studies);
    for (const TAF_StudyPtr& study : studies) m_studies.push_back({study->name, CurrentParams(study->name)});
}

MatrixStudyItem* CMatrixSymbolListView::StudyAt(int row)
{
    // The item's rowIndex leads back to m_studies and is checked against its size. The pointer
    // returned goes into that vector, so it must not be used after an insert, an erase or a reload
    // of the list.
    const tagMatrixItemData* item = ItemAt(row);
    if (!item || item->rowIndex < 0 || static_cast<size_t>(item->rowIndex) >= m_studies.size()) return nullptr;
    return &m_studies[static_cast<size_t>(item->rowIndex)];
}

void CMatrixSymbolListView::ClearRows()
{
    // The sheet's rows point at the items, so they are deleted before m_rowItems lets go of them.
    if (m_sheet.m_hWnd) m_sheet.DeleteAllItems();
    m_rowItems.clear();
    // Only this view's holds: another matrix view keeps its tasks.
    Calculator().ReleaseHolder(this);
}

void CMatrixSymbolListView::RebuildRows()
{
    // Rows are only added here; without a ClearRows before it, every formula would appear twice.
    if (!m_sheet.m_hWnd) return;
    for (size_t i = 0; i < m_studies.size(); ++i) {
        auto item = boost::make_shared<tagMatrixItemData>();
        item->symbol = m_symbol;
        // The item gets copies of the name and the values, so a later change in m_studies shows
        // only after a rebuild.
        item->formula = m_studies[i].formula;
        item->params = m_studies[i].params;
        item->rowIndex = static_cast<int32_t>(i);
        // The sheet is given a bare pointer, and this entry keeps the item alive behind it.
        m_rowItems.push_back(item);
        const int row = m_sheet.GetItemCount();
        CString number;
        // Numbers start at 1, so sheet row 0 shows 1.
        number.Format(L"%d", row + 1);
        m_sheet.InsertItem(row, number);
        m_sheet.SetItemData(row, item.get());
    }
    m_sheet.SetVScrollBar();
}

void CMatrixSymbolListView::FullRebuild()
{
    // The order counts: old rows and holds go before the columns are remade, and RefreshRows comes
    // last because it works on the rows just inserted. Before the sheet has a window, the last two
    // calls return at once.
    ClearRows();
    RebuildColumns(1);
    RebuildRows();
    RefreshRows();
}

TAF_CalcRequest CMatrixSymbolListView::MakeRequest(const tagMatrixItemData& item) const
{
    TAF_CalcRequest request;
    request.symbol = m_symbol;
    request.formula = item.formula;
    request.kind = kCalcMatrix;
    request.period = m_hisType;
    request.divMode = m_divMode;
    // The values are the row's own, so two rows of one formula with different values ask for two
    // different calculations.
    request.params = item.params;
    return request;
}

void CMatrixSymbolListView::RefreshRows()
{
    if (!m_sheet.m_hWnd) return;
    // Tasks are asked for before the cells are filled; results not yet there come in through
    // OnAsynCalcResultEvent.
    SubmitVisibleRows();
    for (int row : GetVisibleRows()) {
        const tagMatrixItemData* item = ItemAt(row);
        if (!item) continue;
        m_sheet.SetItemText(row, 1, XStr::ASC2UNC(RowName(*item)));
        m_sheet.SetItemTextColor(row, 1, XGetColor(16));
        FillRow(row);
    }
    FitNameColumn();
    // A selection that exists is kept; only when there is none does the first visible row get it.
    if (m_sheet.GetSelectedItemCount() == 0) {
        if (const auto rows = GetVisibleRows(); !rows.empty()) m_sheet.SelectItem(rows.front());
    }
    m_sheet.RedrawClient();
}

// A long name centred in a narrow column lost both its ends.
void CMatrixSymbolListView::FitNameColumn()
{
    CClientDC dc(&m_sheet);
    // The font table may have no such font. The selector then gets no device context, and the text
    // is measured with the font the context already has.
    CFont* font = XGetFont(kSheetFont);
    XFontSelector selected(font ? &dc : nullptr, font);
    int widest = 0;
    // All rows are measured from their items, not from the cells, because RefreshRows writes names
    // only into the visible ones.
    for (int row = 0; row < m_sheet.GetItemCount(); ++row)
        if (const tagMatrixItemData* item = ItemAt(row))
            widest = std::max(widest, static_cast<int>(dc.GetTextExtent(XStr::ASC2UNC(RowName(*item))).cx));
    // A widest name of 150 gives a column of 162, while one of 100 needs only 112 and stays at the
    // minimum of 120.
    const int width = std::max(kNameColumnWidth, widest + kNamePadding);
    if (m_sheet.GetColumnWidth(1) != width) m_sheet.SetColumnWidth(1, width);
}

// ---- row commands ----

void CMatrixSymbolListView::ReplaceStudy(int row, const std::string& formula)
{
    MatrixStudyItem* study = StudyAt(row);
    // Choosing the formula the row already has keeps the values edited in that row; a different
    // one starts from the store's values.
    if (!study || study->formula == formula) return;
    *study = {formula, CurrentParams(formula)};
    FullRebuild();
}

void CMatrixSymbolListView::EditParams(int row)
{
    MatrixStudyItem* study = StudyAt(row);
    TAF_StudyPtr found;
    if (!study || !Store().FindStudy(study->formula, found)) return;
    // The values live in this row and the layout, not in the formula store.
    std::vector<double> values = study->params;
    // The dialog works on a copy, so cancelling leaves the row as it was.
    if (!EditFormulaParamsDialog(study->formula, 1, m_hisType, false, values, this)) return;
    study->params = values;
    FullRebuild();
}

void CMatrixSymbolListView::EditFormula(int row)
{
    const MatrixStudyItem* study = StudyAt(row);
    if (!study) return;
    std::string saved;
    EditFormulaDialog(study->formula, GetOwnerFrame(), this, saved);
}

void CMatrixSymbolListView::CopyRow(int row)
{
    const MatrixStudyItem* study = StudyAt(row);
    if (!study) return;
    // The pointer becomes an iterator at the same index, so the copy goes in above its original:
    // copying B in A, B gives A, B, B.
    const auto at = m_studies.begin() + (study - m_studies.data());
    // The insert may move the elements and leave study pointing at old memory, so the value is
    // taken before it.
    const MatrixStudyItem copy = *study;
    m_studies.insert(at, copy);
    FullRebuild();
}

void CMatrixSymbolListView::DeleteRow(int row)
{
    const MatrixStudyItem* study = StudyAt(row);
    // The last row stays. A list saved empty would come back from LoadSettings as the full default
    // set.
    if (!study || m_studies.size() <= 1) return;
    m_studies.erase(m_studies.begin() + (study - m_studies.data()));
    FullRebuild();
}

// ---- the menu ----

void CMatrixSymbolListView::ShowRowMenu(int row, CPoint point)
{
    const tagMatrixItemData* item = ItemAt(row);
    if (!item || (item->symbol.market == 0 && item->symbol.code.empty())) return;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING, kCopyRow, L"复制行");
    menu.AppendMenu(MF_STRING, kDeleteRow, L"删除行");
    menu.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCTSTR>(nullptr));
    menu.AppendMenu(MF_STRING, kChooseStudy, L"选择指标");
    menu.AppendMenu(MF_STRING, kEditParams, L"设置指标参数");
    menu.AppendMenu(MF_STRING, kEditFormula, L"修改指标公式");
    AppendChartMenus(menu);
    menu.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCTSTR>(nullptr));
    ShowSymbolMenu(item->symbol, &menu);
    menu.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCTSTR>(nullptr));
    // The point arrives in client coordinates, but the popup needs screen ones. With TPM_RETURNCMD
    // the chosen id is returned instead of sent as a message, and 0 means the menu was closed
    // without a choice.
    ClientToScreen(&point);
    const UINT command = static_cast<UINT>(menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, this));
    if (command != 0) RunMenuCommand(row, command);
}

void CMatrixSymbolListView::RunMenuCommand(int row, UINT command)
{
    // The shared handlers say whether the command was theirs; only the rest reaches the switch.
    if (RunChartMenuCommand(command) || RunSymbolMenuCommand(command)) return;
    switch (command) {
        case kCopyRow: CopyRow(row); return;
        case kDeleteRow: DeleteRow(row); return;
        case kChooseStudy: {
            std::string name;
            unsigned short period = 0;
            if (ChooseStudyDialog(CSelectStudyDlg::kMatrix, this, name, period)) ReplaceStudy(row, name);
            return;
        }
        case kEditParams: EditParams(row); return;
        case kEditFormula: EditFormula(row); return;
        default:
            // An id unknown here goes on to the owner frame, or is dropped if there is none.
            if (CWnd* frame = GetOwnerFrame()) XMsgSender(frame).PostCommand(command);
            return;
    }
}

// ---- symbol, events and opening ----

void CMatrixSymbolListView::OnRowNotice(UINT code, int row)
{
    const tagMatrixItemData* item = ItemAt(row);
    // The row only has to be a real one; which one does not matter, as they all show the same
    // symbol.
    if (code == SSN_DBLCLICK && item && !(item->symbol.market == 0 && item->symbol.code.empty())) OpenChart();
}

void CMatrixSymbolListView::OpenChart()
{
    boost::serialization::singleton<CSymbolManager>::get_mutable_instance().SetCurrentSymbol(m_symbol, GetScreenIndex());
    PostViewCommand(kChartPage);
}

int CMatrixSymbolListView::OnKeyEnter()
{
    OpenChart();
    return 1;
}

void CMatrixSymbolListView::ChangeSymbol(const symbol_info& symbol)
{
    if (symbol.market == 0 && symbol.code.empty()) return;
    // RegisterViewSymbols reads m_symbol, so the base class has to take the new symbol first.
    CMatrixGridView::ChangeSymbol(symbol);
    RegisterViewSymbols();
}

void CMatrixSymbolListView::RegisterViewSymbols() { RegisterSymbols({m_symbol}); }

void CMatrixSymbolListView::RequestData(bool)
{
    if (!m_dataRequested) return;
    m_dataRequested = false;
    FullRebuild();
    InvalidateRect(m_rcTitle);
}

void CMatrixSymbolListView::AppendCurrentSymbol(std::vector<symbol_info>& symbols) { symbols.push_back(m_symbol); }

void CMatrixSymbolListView::Activate()
{
    CMatrixGridView::Activate();
    if (m_sheet.m_hWnd) m_sheet.RedrawClient();
}

void CMatrixSymbolListView::OnAsynCalcResultEvent(const EventPtr& evt)
{
    const auto& e = static_cast<const app_evt_asyn_calc_result&>(*evt);
    // Formula and values differ from row to row, so they are compared in the loop below and not
    // here.
    if (e.kind != kCalcMatrix || !(e.symbol == m_symbol) || e.period != m_hisType || e.divMode.mode != m_divMode.mode ||
        e.divMode.date != m_divMode.date)
        return;
    // The values are compared exactly, which works because the request carried the row's own
    // numbers. A copied row with the same values is filled by the same event.
    for (int row : GetVisibleRows())
        if (const tagMatrixItemData* item = ItemAt(row); item && item->formula == e.formula && item->params == e.params) FillRow(row);
    if (m_sheet.m_hWnd) m_sheet.RedrawClient();
}

void CMatrixSymbolListView::OnFormulaChanged(const std::string&) { RefreshRows(); }

// ---- settings ----

bool CMatrixSymbolListView::LoadSettings(const SettingsNode& node)
{
    if (!CBaseView::LoadSettings(node)) return false;
    LoadChartSettings(node);
    // A layout without the list keeps the formulas the view already has, while a list with no
    // items brings the defaults back.
    if (const SettingsNode* list = config_xml::child(node, "ItemList")) {
        m_studies.clear();
        for (const auto& [tag, entry] : *list) {
            if (tag != "Item") continue;
            MatrixStudyItem study{config_xml::text_attribute(entry, "Study"), {}};
            const std::vector<double> current = CurrentParams(study.formula);
            std::vector<double> stored;
            const bool read = SplitParams(config_xml::text_attribute(entry, "Param"), stored);
            // Stored values are taken as a whole or not at all: "5,10" for a formula that now has
            // three parameters is dropped, and all three come from the store.
            study.params = read && stored.size() == current.size() ? stored : current;
            m_studies.push_back(std::move(study));
        }
        if (m_studies.empty()) LoadDefaultStudies();
    }
    RebuildColumns(1);
    return true;
}

bool CMatrixSymbolListView::SaveSettings(SettingsNode& node)
{
    CBaseView::SaveSettings(node);
    SaveChartSettings(node);
    SettingsNode& list = config_xml::add_element(node, "ItemList");
    for (const MatrixStudyItem& study : m_studies) {
        SettingsNode& entry = config_xml::add_element(list, "Item");
        config_xml::set_attribute(entry, "Study", config_xml::to_utf8(study.formula));
        // A formula without parameters gets an empty attribute, which reads back as no values.
        config_xml::set_attribute(entry, "Param", JoinParams(study.params));
    }
    return true;
}
