/*
 * Lets the user pick one condition in a modal dialog and builds the matching condition object.
 * FillTree lists formulas and data fields, OnSelChanged shows the controls that suit the selected
 * item, and OnOK hands the item to one of two builders, whose result PickCondition returns. What
 * an item's data means depends on its place in the tree: a category code at the top level, below
 * that a field index, a raw formula pointer, or 0 for a group. The category therefore has to be
 * known before the data of a lower item is read, and m_formulas has to keep the formulas alive
 * while the tree points at them.
 */
#include "app/formulas/dialogs/add_sel_study_dlg.h"

#include "app/alerts/tas_memory.h"
#include "app/alerts/tas_ta_study.h"
#include "app/config/study_thumb_config.h"
#include "app/formulas/dialogs/condition_dlg_templates.h"
#include "app/formulas/dialogs/formula_dialogs.h"
#include "app/formulas/dialogs/formula_dlg_text.h"
#include "app/formulas/store/formula_store.h"
#include "app/shell/cmd_ids.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/dc.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/treectrl.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

// The name serves twice, as the tree text and, converted to GBK, as the name of the condition
// built from the field.
struct Field {
    const wchar_t* name;
    uint16_t item;
};

// Tree leaves hold an index into this table, and BuildFieldCondition looks the field up again by
// that index.
constexpr std::array<Field, 10> kFinanceFields{{{L"总股本(元)", 259},
                                                 {L"流通量(股)", 257},
                                                 {L"流通市值(元)", 1123},
                                                 {L"总资产(元)", 258},
                                                 {L"每股收益(元)", 265},
                                                 {L"流动负债(元)", 271},
                                                 {L"公积金(元)", 272},
                                                 {L"未分配利润(元)", 273},
                                                 {L"每股净资产(元)", 276},
                                                 {L"净资产收益率（%）", 292}}};

constexpr std::array<Field, 11> kQuoteFields{{{L"现价(元)", 103},
                                               {L"最高(元)", 107},
                                               {L"最低(元)", 108},
                                               {L"今开(元)", 104},
                                               {L"昨收(元)", 106},
                                               {L"总量", 212},
                                               {L"总金", 216},
                                               {L"涨跌幅(%)", 202},
                                               {L"换手率(%)", 203},
                                               {L"市盈率", 253},
                                               {L"量比", 251}}};

// hisType travels as the combo entry's item data and ends up in the condition's SetHisType.
struct FixedPeriod {
    const wchar_t* name;
    uint16_t hisType;
};

constexpr std::array<FixedPeriod, 11> kFixedPeriods{{{L"1分钟", 1},
                                                     {L"5分钟", 2},
                                                     {L"15分钟", 3},
                                                     {L"30分钟", 4},
                                                     {L"60分钟", 5},
                                                     {L"120分钟", 6},
                                                     {L"日线", 101},
                                                     {L"周线", 102},
                                                     {L"月线", 103},
                                                     {L"季线", 104},
                                                     {L"年线", 105}}};
// Position of 日线 in kFixedPeriods, counted from 0. It has to move with that entry when periods are
// added before it.
constexpr int kDayEntry = 6;
constexpr int kMatchEntries = 10;

constexpr UINT kTreeImages = 137;
constexpr int kCategoryImage = 0, kGroupImage = 1, kLeafImage = 2;
constexpr int kRowHeight = 18;

constexpr wchar_t kChooseMessage[] = L"请选择指标";
constexpr wchar_t kInvalidMessage[] = L"请选择有效指标";
constexpr wchar_t kRangeMessage[] = L"参数值超出有效范围, 请重新设置";

CString Number(int64_t value)
{
    CString text;
    text.Format(L"%d", static_cast<int>(value));
    return text;
}

bool IsFormulaCategory(int category)
{
    return category == CAddSelStucyDlg::kSelect || category == CAddSelStucyDlg::kTrade || category == CAddSelStucyDlg::kAlert;
}

}  // namespace

// The templates are registered here so that they are in place before DoModal creates the window.
CAddSelStucyDlg::CAddSelStucyDlg(CWnd* parent)
    : CDialog(kTemplate, parent), m_tree(std::make_unique<CTreeCtrl>()), m_operator(std::make_unique<CComboBox>()),
      m_period(std::make_unique<CComboBox>()), m_match(std::make_unique<CComboBox>())
{
    RegisterConditionDialogTemplates();
}

CAddSelStucyDlg::~CAddSelStucyDlg() = default;

// The controls are attached and the grid created before anything fills, shows or hides them. Both
// control sets start hidden, since which one applies is known only after a tree item is selected.
BOOL CAddSelStucyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tree->SubclassDlgItem(kTree, this);
    m_operator->SubclassDlgItem(kOperator, this);
    m_period->SubclassDlgItem(kPeriod, this);
    m_match->SubclassDlgItem(kMatch, this);
    if (m_images.Create(kTreeImages, 16, 1, RGB(255, 255, 255))) m_tree->SetImageList(&m_images, TVSIL_NORMAL);
    CreateGrid();
    FillChoices();
    ShowFormulaControls(false);
    ShowFieldControls(false);
    FillTree();
    return TRUE;
}

// A placeholder control in the template marks where the grid goes: its rectangle is taken over and
// the placeholder itself hidden.
void CAddSelStucyDlg::CreateGrid()
{
    CRect place;
    CWnd* frame = GetDlgItem(kGridPlace);
    frame->GetWindowRect(&place);
    ScreenToClient(&place);
    frame->ShowWindow(SW_HIDE);
    m_grid.Create(place, this, kGridId, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    m_grid.SetGridBkColor(RGB(255, 255, 255));
    m_grid.SetColumnCount(4);
    m_grid.SetRowCount(1);
    m_grid.SetFixedRowCount(1);
    // Name, minimum and maximum are fixed columns, which leaves column 3, the value, as the one
    // ordinary column.
    m_grid.SetFixedColumnCount(3);
    const wchar_t* headers[] = {L"参数名", L"最小", L"最大", L"值"};
    for (int c = 0; c < 4; ++c) {
        m_grid.SetItemText(0, c, headers[c]);
        // A 420 pixel wide place gives (420 - 20) / 4 - 1 = 99 pixels for each column.
        m_grid.SetColumnWidth(c, (place.Width() - 20) / 4 - 1);
    }
    m_grid.SetRowHeight(0, kRowHeight);
}

void CAddSelStucyDlg::FillChoices()
{
    // BuildFieldCondition passes the selected position on as the operator code: 0 for 大于, 1 for
    // 小于, 2 for 等于. The order of these entries is therefore part of the condition's meaning.
    for (const wchar_t* op : {L"大于", L"小于", L"等于"}) m_operator->AddString(op);
    FillPeriods();
    // Entry n sits at position n - 1, and BuildFormulaCondition adds the 1 back: 近5周期内 is position
    // 4 and gives 5.
    for (int n = 1; n <= kMatchEntries; ++n) {
        CString text;
        text.Format(L"近%d周期内", n);
        m_match->AddString(text);
    }
    m_match->SetCurSel(0);
}

// The fixed periods go in first, so that kDayEntry still points at 日线 however many user cycles
// follow.
void CAddSelStucyDlg::FillPeriods()
{
    for (const FixedPeriod& p : kFixedPeriods) m_period->SetItemData(m_period->AddString(p.name), p.hisType);
    m_period->SetCurSel(kDayEntry);
    // User cycles are looked up through a block of 100 command ids; an id with number 0 or no name
    // has no cycle to offer and is passed over.
    for (int id = kFirstUserCycleCmdId; id < kFirstUserCycleCmdId + 100; ++id) {
        const UserCycleKey cycle = GetUserCycleByCmdId(id);
        if (cycle.number == 0 || cycle.name.empty()) continue;
        m_period->SetItemData(m_period->AddString(XStr::ASC2UNC(cycle.name)), static_cast<DWORD_PTR>(cycle.number));
    }
}

// Builds the tree from the groups and field sets asked for before the dialog opened. A category
// that was not asked for keeps a null item, and that null is tested before each insert below it,
// because the tree control takes a null parent to mean the top level.
void CAddSelStucyDlg::FillTree()
{
    struct Root {
        uint32_t bit;
        const wchar_t* text;
        Category category;
        HTREEITEM item = nullptr;
    };
    // The references alerts, selects and trades below pick these entries by position, so the order
    // here and there must agree.
    std::array<Root, 3> roots{{{kConditionAlertGroup, L"预警指标", kAlert},
                               {kConditionSelectGroup, L"选股指标", kSelect},
                               {kConditionTradeGroup, L"交易指标", kTrade}}};
    auto insert = [this](const CString& text, int image, LPARAM data, HTREEITEM parent) {
        return m_tree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, text, image, image, 0, 0, data, parent,
                                  TVI_LAST);
    };
    for (Root& root : roots)
        if (m_groups & root.bit) root.item = insert(root.text, kCategoryImage, root.category, TVI_ROOT);
    Root& alerts = roots[0];
    Root& selects = roots[1];
    Root& trades = roots[2];
    HTREEITEM chan = nullptr, old_chan = nullptr, technical = nullptr;
    // The three groups carry 0 as data, which matches no formula, so FormulaOf gives null for
    // them.
    if (selects.item) {
        chan = insert(L"缠论", kGroupImage, 0, selects.item);
        old_chan = insert(L"缠论旧版", kGroupImage, 0, selects.item);
        technical = insert(L"技术指标", kGroupImage, 0, selects.item);
    }

    // Leaves store plain pointers to these formulas. The list owns them, so it may change only
    // together with the item data, as OnOpen does.
    m_formulas.clear();
    Store().GetAllStudies(m_formulas);
    const std::string old_chan_path = qen::text::wide_to_gbk(L"缠论旧版");
    const std::string chan_path = qen::text::wide_to_gbk(L"缠论");
    for (const TAF_StudyPtr& formula : m_formulas) {
        const CString text = XStr::ASC2UNC(formula->name + " " + formula->description);
        const auto data = reinterpret_cast<LPARAM>(formula.get());
        if ((formula->flags & kStudySelect) && selects.item) {
            // The old path is tested first because 缠论旧版 itself begins with 缠论: tested the other
            // way round, its formulas would land in the 缠论 group.
            HTREEITEM group = formula->typePath.find(old_chan_path) != std::string::npos ? old_chan
                              : formula->typePath.find(chan_path) != std::string::npos ? chan
                                                                                       : technical;
            insert(text, kLeafImage, data, group);
        }
        // The flags are tested independently, so a formula with both the trade and alert flags
        // gets a leaf under each root. The root it is picked from later decides the calculation
        // type.
        if ((formula->flags & kStudyTrade) && trades.item) insert(text, kLeafImage, data, trades.item);
        if ((formula->flags & kStudyAlert) && alerts.item) insert(text, kLeafImage, data, alerts.item);
    }
    for (const Root& root : roots)
        if (root.item) m_tree->Expand(root.item, TVE_EXPAND);

    if (m_finance) {
        HTREEITEM parent = insert(L"财务数据", kCategoryImage, kFinance, TVI_ROOT);
        // The data is an index here, not a pointer; the parent's kFinance code is what tells the
        // two apart.
        for (size_t i = 0; i < kFinanceFields.size(); ++i) insert(kFinanceFields[i].name, kLeafImage, static_cast<LPARAM>(i), parent);
    }
    if (m_quote) {
        HTREEITEM parent = insert(L"即时行情", kCategoryImage, kQuote, TVI_ROOT);
        for (size_t i = 0; i < kQuoteFields.size(); ++i) insert(kQuoteFields[i].name, kLeafImage, static_cast<LPARAM>(i), parent);
    }
}

// Climbs until an item has no parent. A top-level item is its own root, and a null item gives
// null.
HTREEITEM CAddSelStucyDlg::GetRootItem(HTREEITEM item) const
{
    while (item) {
        HTREEITEM parent = m_tree->GetParentItem(item);
        if (!parent) return item;
        item = parent;
    }
    return nullptr;
}

// The category is stored only at the top level, so an item of any depth is judged by its root. No
// item gives 0.
int CAddSelStucyDlg::CategoryOf(HTREEITEM item) const
{
    HTREEITEM root = GetRootItem(item);
    return root ? static_cast<int>(m_tree->GetItemData(root)) : 0;
}

// Gives null for top-level items, groups and data fields. The category test comes before the
// pointer cast because a field leaf holds an index. The pointer is only compared with the entries
// of m_formulas, not followed, and the shared pointer returned keeps the formula alive for the
// caller even if the list entry is replaced.
TAF_StudyPtr CAddSelStucyDlg::FormulaOf(HTREEITEM item) const
{
    if (!item || !m_tree->GetParentItem(item) || !IsFormulaCategory(CategoryOf(item))) return nullptr;
    const auto* data = reinterpret_cast<const TAF_StudyInfo*>(m_tree->GetItemData(item));
    const auto it = std::find_if(m_formulas.begin(), m_formulas.end(), [data](const TAF_StudyPtr& f) { return f.get() == data; });
    return it == m_formulas.end() ? nullptr : *it;
}

// Takes the new item from the notification itself; everything but the tree's selection change goes
// on to the base class.
BOOL CAddSelStucyDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kTree) && hdr->code == TVN_SELCHANGED) {
        OnSelChanged(reinterpret_cast<NMTREEVIEW*>(lp)->itemNew.hItem);
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}

BOOL CAddSelStucyDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    if (LOWORD(wp) == kOpen && HIWORD(wp) == BN_CLICKED) {
        OnOpen();
        return TRUE;
    }
    return CDialog::OnCommand(wp, lp);
}

void CAddSelStucyDlg::ShowFormulaControls(bool show)
{
    const int how = show ? SW_SHOW : SW_HIDE;
    for (int id : {kPeriodLabel, kPeriod, kMatchLabel, kMatch}) GetDlgItem(id)->ShowWindow(how);
    m_grid.ShowWindow(how);
}

void CAddSelStucyDlg::ShowFieldControls(bool show)
{
    const int how = show ? SW_SHOW : SW_HIDE;
    for (int id : {kOperator, kValue}) GetDlgItem(id)->ShowWindow(how);
}

// Switches the dialog between its three states: nothing to set for a category, operator and value
// for a data field, and grid, period and match range for a formula. Each new selection also resets
// the inputs to their defaults, so settings made for one item do not carry over to the next.
void CAddSelStucyDlg::OnSelChanged(HTREEITEM item)
{
    if (!item || !m_tree->GetParentItem(item)) {
        ShowFieldControls(false);
        ShowFormulaControls(false);
        return;
    }
    const int category = CategoryOf(item);
    if (category == kFinance || category == kQuote) {
        ShowFormulaControls(false);
        ShowFieldControls(true);
        m_operator->SetCurSel(0);
        m_value = 0;
        // Writes the 0 just set into the edit control; without it the box would still show the
        // number typed for the previous field.
        UpdateData(FALSE);
        ShowThumbnail({});
        return;
    }
    if (IsFormulaCategory(category)) {
        ShowFieldControls(false);
        const TAF_StudyPtr formula = FormulaOf(item);
        // A group such as 技术指标 passes the category test but has no formula, and ends here.
        if (!formula) return;
        FillGrid(*formula);
        m_period->SetCurSel(kDayEntry);
        m_match->SetCurSel(0);
        ShowFormulaControls(true);
        m_grid.Invalidate();
        ShowThumbnail(formula->name);
        return;
    }
    ShowThumbnail({});
}

// Row 0 holds the headers, so parameter i goes into row i + 1 and three parameters make four rows.
// The value column starts from the defaults, which discards what was typed before.
void CAddSelStucyDlg::FillGrid(const TAF_StudyInfo& formula)
{
    // An open cell edit is closed before the rows under it are resized and rewritten.
    m_grid.EndEditing(false);
    m_grid.SetRowCount(static_cast<int>(formula.params.size()) + 1);
    for (size_t i = 0; i < formula.params.size(); ++i) {
        const TAF_StudyParam& p = formula.params[i];
        const int row = static_cast<int>(i) + 1;
        m_grid.SetItemText(row, 0, XStr::ASC2UNC(p.name));
        m_grid.SetItemText(row, 1, Number(p.minimum));
        m_grid.SetItemText(row, 2, Number(p.maximum));
        m_grid.SetItemText(row, 3, Number(p.defaultValue));
        m_grid.SetRowHeight(row, kRowHeight);
    }
}

// Looks the picture up by formula name and loads it for OnPaint to draw. When the table names no
// file, the picture already loaded is left as it is.
void CAddSelStucyDlg::ShowThumbnail(const std::string& name)
{
    CStudyThumbConfig table;
    table.Load();
    const std::string file = table.GetImage(name);
    if (file.empty()) return;
    m_thumb.Destroy();
    const std::string path = XPath::GetSysPath(0) + "/Res/study_thumb/" + file;
    m_thumb.Load(qen::text::gbk_to_wide(path).c_str());
    GetDlgItem(kThumbPlace)->GetWindowRect(&m_thumbRect);
    // GetWindowRect gives screen coordinates, while InvalidateRect and the drawing in OnPaint need
    // client ones.
    ScreenToClient(&m_thumbRect);
    InvalidateRect(&m_thumbRect);
}

void CAddSelStucyDlg::OnPaint()
{
    // Constructed even when there is no picture, because CPaintDC validates the update region;
    // without it Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (m_thumb.IsValid()) m_thumb.Draw(dc.GetSafeHdc(), m_thumbRect);
}

// Opens the selected formula in the editor and, after a save, brings the list, the tree and the
// grid in line with the store. The local shared pointer holds the old record until the end, so its
// address cannot be reused while the tree is searched for it.
void CAddSelStucyDlg::OnOpen()
{
    HTREEITEM item = m_tree->GetSelectedItem();
    const TAF_StudyPtr formula = FormulaOf(item);
    if (!formula) return;
    std::string saved_name;
    if (!EditFormulaDialog(formula->name, nullptr, this, saved_name)) return;
    // The editor may have replaced the record and changed its parameters: the item and the grid
    // follow the stored formula, so that OK checks the values against the limits now in force.
    TAF_StudyPtr stored;
    // Looked up by the name the editor saved under, which may differ from the one it was opened
    // with.
    if (!Store().FindStudy(saved_name, stored) || !stored) return;
    // The same pointer means the record was changed in place: list and tree still point at it, and
    // only the grid needs filling again.
    if (stored != formula) {
        std::replace(m_formulas.begin(), m_formulas.end(), formula, stored);
        const auto old_data = reinterpret_cast<DWORD_PTR>(formula.get());
        // The whole tree is searched, since one formula may have a leaf in several categories.
        // Trade and alert leaves are children of their root, while select leaves lie one level
        // deeper inside a group, hence the two inner loops.
        for (HTREEITEM root = m_tree->GetRootItem(); root; root = m_tree->GetNextSiblingItem(root))
            for (HTREEITEM child = m_tree->GetChildItem(root); child; child = m_tree->GetNextSiblingItem(child)) {
                if (m_tree->GetItemData(child) == old_data) m_tree->SetItemData(child, reinterpret_cast<DWORD_PTR>(stored.get()));
                for (HTREEITEM leaf = m_tree->GetChildItem(child); leaf; leaf = m_tree->GetNextSiblingItem(leaf))
                    if (m_tree->GetItemData(leaf) == old_data) m_tree->SetItemData(leaf, reinterpret_cast<DWORD_PTR>(stored.get()));
            }
    }
    // Puts the stored defaults into the value column, replacing anything typed before the editor
    // was opened.
    FillGrid(*stored);
    m_grid.Invalidate();
}

// Closes the dialog only when a builder has made a condition; every other path leaves it open with
// the selection unchanged, so the user can correct the input.
void CAddSelStucyDlg::OnOK()
{
    // Reads the value box into m_value first, because BuildFieldCondition uses the member. Text
    // that is no number makes this fail, and the dialog stays open.
    if (!UpdateData(TRUE)) return;
    HTREEITEM item = m_tree->GetSelectedItem();
    // A top-level item names a category, not a field or formula: a choice is still wanted.
    if (!item || !m_tree->GetParentItem(item)) {
        AfxMessageBox(kChooseMessage, MB_OK);
        return;
    }
    const int category = CategoryOf(item);
    // A range test, so the category codes have to stay contiguous from kFinance to kAlert.
    if (category < kFinance || category > kAlert) {
        AfxMessageBox(kInvalidMessage, MB_OK);
        return;
    }
    bool built = false;
    if (category == kFinance || category == kQuote) {
        built = BuildFieldCondition(category, static_cast<int>(m_tree->GetItemData(item)));
    } else if (const TAF_StudyPtr formula = FormulaOf(item)) {
        built = BuildFormulaCondition(category, *formula);
    }
    if (built) EndDialog(IDOK);
}

// Makes a condition comparing one finance or quote field with the typed value. The index comes
// from the tree leaf and is checked against the table of its category, as the two tables differ in
// length.
bool CAddSelStucyDlg::BuildFieldCondition(int category, int field)
{
    const bool finance = category == kFinance;
    const int count = finance ? static_cast<int>(kFinanceFields.size()) : static_cast<int>(kQuoteFields.size());
    if (field < 0 || field >= count) return false;
    const Field& f = finance ? kFinanceFields[static_cast<size_t>(field)] : kQuoteFields[static_cast<size_t>(field)];
    auto condition = std::make_shared<TAS_Memory>(qen::text::wide_to_gbk(f.name), finance ? kStudyKindFinance : kStudyKindQuote);
    // GetCurSel gives -1 when nothing is selected; that counts as 0, the first operator.
    condition->SetOp(static_cast<uint8_t>(std::max(0, m_operator->GetCurSel())));
    condition->SetValue(m_value);
    condition->SetItem(f.item);
    m_condition = condition;
    return true;
}

// Makes a formula condition from the grid, match range and period. m_condition is set only after
// the parameters have passed, so a refused input leaves it as it was.
bool CAddSelStucyDlg::BuildFormulaCondition(int category, const TAF_StudyInfo& formula)
{
    // Ends an edit still open, so that the number being typed is in its cell before the cells are
    // read.
    m_grid.EndEditing(true);
    std::vector<double> values;
    // Only whole numbers count: "12.7" is 12.
    for (int row = 1; row < m_grid.GetRowCount(); ++row) values.push_back(static_cast<double>(LeadingInteger(m_grid.GetItemText(row, 3))));
    // The rows must be the formula's parameters: a grid of another shape is refused like a value
    // out of range, and shown again from the formula.
    bool valid = values.size() == formula.params.size();
    // Both limits are allowed values: with a range of 1 to 100, 100 passes and 101 is refused. The
    // test of valid in the loop condition also keeps the index inside values when the sizes
    // differ.
    for (size_t i = 0; valid && i < formula.params.size(); ++i)
        valid = values[i] <= formula.params[i].maximum && values[i] >= formula.params[i].minimum;
    if (!valid) {
        if (values.size() != formula.params.size()) FillGrid(formula);
        AfxMessageBox(kRangeMessage, MB_OK);
        m_grid.SetFocus();
        return false;
    }
    auto condition = std::make_shared<TAS_TAStudy>(formula.name, kStudyKindFormula);
    // The category of the tree root decides, not the formula's flags, since one formula may be
    // listed under several roots.
    condition->SetCalcType(category == kSelect ? kCalcSelect : category == kTrade ? kCalcTrade : kCalcAlert);
    // Position 0 stands for one period; no selection is treated the same way.
    condition->SetDays(std::max(0, m_match->GetCurSel()) + 1);
    const int period = m_period->GetCurSel();
    // Without a selected period the condition keeps the period it was constructed with.
    if (period >= 0) condition->SetHisType(static_cast<uint16_t>(m_period->GetItemData(period)));
    condition->SetParams(values);
    m_condition = condition;
    return true;
}

// Only the value box is exchanged here; the combo boxes and the grid are read directly when the
// condition is built.
void CAddSelStucyDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kValue, m_value);
}

// The groups and field sets have to be set before DoModal, because the tree is filled from them
// while the dialog starts. Gives null when the user cancels; otherwise the shared pointer returned
// outlives the dialog object.
TAS_StudyPtr PickCondition(CWnd* parent, uint32_t groups, bool finance_fields, bool quote_fields)
{
    CAddSelStucyDlg dlg(parent);
    dlg.SetGroups(groups);
    dlg.ShowFinanceFields(finance_fields);
    dlg.ShowQuoteFields(quote_fields);
    if (dlg.DoModal() != IDOK) return nullptr;
    return dlg.GetCondition();
}
