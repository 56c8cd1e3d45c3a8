// The K-line view's right-button menu and its sub-menus, the pane formula menu, the display-scheme
// menu and the pop-ups of the command bar. Every menu returns its choice, which goes to the
// view's command dispatcher.
#include "app/chartviews/ta_view.h"
#include "app/chartviews/ta_view_bars.h"
#include "app/chartviews/ta_view_menus.h"

#include "app/charts/ta_study.h"
#include "app/formulas/store/formula_store.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

// Builds each pop-up menu at the moment it is shown, so its ticks, greyed items and show/hide
// captions follow the view's current state. The Append members only add to a menu they are handed,
// which lets the right-button menu and the command-bar pop-ups share them. The Show members create
// a menu, fill it, track it and pass a nonzero choice to OnCommand. ShowFormulaMenu differs: it
// calls the formula methods itself, since they also need the item index it was given. Several ids
// are a base plus an index, so the bases and tables must stay in step with the commands they stand
// for.
template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// Compared with GetViewType(): the first cuts the right-button menu down to formulas, main-pane
// menus and window count; the second drops the tagging items and the alert, and swaps data refresh
// for an import.
constexpr int kReviewView = 42, kPastYearsView = 46;
constexpr UINT kFirstTaggingParamCommand = 39111;
constexpr UINT kFirstSchemeCommand = 6223;
// Scheme commands end at 6233: a twelfth scheme would have no command of its own.
constexpr size_t kMaxSchemeItems = 11;

// Axis types 0, 1, 2, 3 and 5 and their items; K-line shapes 0 to 5 and theirs.
constexpr UINT kAxisItems[] = {6151, 6152, 6153, 6154, 0, 6156};
// The position is the shape, so the order is not that of the ids: shape 3 ticks 6176 and shape 4
// ticks 6174.
constexpr UINT kShapeItems[] = {6171, 6172, 6173, 6176, 6174, 6170};
// Indexed by m_nDivMode: 0 ticks 6193 (unadjusted), 1 ticks 6194 (forward), 2 ticks 6195
// (backward). The menu lists them in another order, which does no harm because ticks go by id.
constexpr UINT kDivModeItems[] = {6193, 6194, 6195};

// An index outside the table, or one whose entry is 0, leaves the menu without a tick: axis type 4
// marks nothing, while axis type 5 marks 6156. The bound follows the length of the table passed
// in.
template <size_t N>
void tick_by_index(CMenu& menu, const UINT (&items)[N], int index)
{
    if (index >= 0 && static_cast<size_t>(index) < N && items[index] != 0) TickMenuItem(menu, items[index]);
}

// Both parts must be unset; a symbol with a market but no code does not count as empty.
bool is_empty(const symbol_info& s) { return s.market == 0 && s.code.empty(); }

}  // namespace

// ---- sub-menus ----

namespace {

void append_switch_menu(CMenu& menu, CTAView& view, const symbol_info& symbol)
{
    CMenu& sub = AppendSubMenu(menu, L"切换操作", {{4201, L"返回"}, {4202, L"前只品种"}, {4203, L"后只品种"}, {0, nullptr}});
    // These markets get the quote list under 4423 and no 4433 item; the others get it under 4401.
    if (HasSecondPeriods(symbol.market) || symbol.market == 16)
        AppendMenuItems(sub, {{4423, L"行情报价"}});
    else
        AppendMenuItems(sub, {{4401, L"行情报价"}, {4433, L"云笔"}});
    AppendMenuItems(sub, {{4402, L"分时走势"}, {4405, L"多股同列"}, {4406, L"多周期同列"}});
    CSymbolManager& symbols = single<CSymbolManager>();
    const int screen = view.GetScreenIndex();
    symbol_info found;
    // Greyed when stepping would lead nowhere: the search fails, gives an empty symbol, or comes
    // back to the current one, as in a list of one.
    if (!symbols.GetPrevSymbol(symbol, found, screen) || is_empty(found) || found == symbol) GreyMenuItem(sub, 4202);
    // Cleared so that the previous neighbour cannot pass for the next one if the second search
    // leaves its output untouched.
    found = symbol_info();
    if (!symbols.GetNextSymbol(symbol, found, screen) || is_empty(found) || found == symbol) GreyMenuItem(sub, 4203);
}

}  // namespace

void CTAView::AppendPeriodItems(CMenu& menu)
{
    AppendMenuItems(menu, {{6350, L"1分钟"}, {6351, L"5分钟"}, {6352, L"15分钟"}, {6353, L"30分钟"},
                           {6354, L"60分钟"}, {6364, L"120分钟"}});
    if (HasSecondPeriods(m_symbol.market)) AppendMenuItems(menu, {{6360, L"5秒"}, {6362, L"15秒"}, {6363, L"30秒"}});
    AppendMenuItems(menu, {{6355, L"日线"}, {6356, L"周线"}, {6357, L"月线"}, {6358, L"季线"}, {6365, L"半年线"},
                           {6359, L"年线"}});
    AppendUserPeriodItems(menu, m_nHisType);
    AppendMenuItems(menu, {{6500, L"周期设置"}});
    // Covers the built-in periods only; a user period has already been ticked by
    // AppendUserPeriodItems. A command of 0 or less means there is no item to tick.
    if (const int command = PeriodCommandOfHistoryType(m_nHisType); command > 0 && m_nHisType < kFirstUserHistoryType)
        TickMenuItem(menu, static_cast<UINT>(command));
}

void CTAView::AppendWindowCountItems(CMenu& menu)
{
    static const wchar_t* const kCaptions[kMaxPanes] = {L"1个窗口", L"2个窗口", L"3个窗口",  L"4个窗口",
                                                        L"5个窗口", L"6个窗口", L"7个窗口",  L"8个窗口",
                                                        L"9个窗口", L"10个窗口", L"11个窗口", L"12个窗口"};
    // The id carries the count: 3 panes give 6183 and 12 give 6192. A thirteenth would take 6193,
    // the unadjusted-price command, and would need a caption too, so raising kMaxPanes means
    // moving ids.
    for (int n = 1; n <= kMaxPanes; ++n) menu.AppendMenu(MF_STRING, static_cast<UINT>(6180 + n), kCaptions[n - 1]);
    TickMenuItem(menu, static_cast<UINT>(6180 + m_nCount));
}

void CTAView::AppendDivModeItems(CMenu& menu)
{
    AppendMenuItems(menu, {{6194, L"前复权"}, {6193, L"不复权"}, {0, nullptr}, {6195, L"后复权"}});
    tick_by_index(menu, kDivModeItems, m_nDivMode);
}

void CTAView::AppendFixedSymbolItems(CMenu& menu)
{
    AppendMenuItems(menu, {{6128, L"选择固定品种"}, {6130, L"固定当前品种"}, {6129, L"取消固定品种"}});
    // Pinning is pointless when the current symbol is already the pinned one, and unpinning when
    // none is pinned.
    if (m_symbol == m_symFixed) GreyMenuItem(menu, 6130);
    if (is_empty(m_symFixed)) GreyMenuItem(menu, 6129);
}

void CTAView::AppendTaggingParamMenu(CMenu& menu)
{
    const std::vector<std::string>& names = GetTaggingStudies();
    if (names.empty()) return;
    CMenu& sub = AppendSubMenu(menu, L"标注指标参数");
    std::vector<std::string> listed;
    for (size_t n = 0; n < names.size(); ++n) {
        // A study may appear more than once in the list but gets a single item, at its first
        // position.
        if (std::find(listed.begin(), listed.end(), names[n]) != listed.end()) continue;
        listed.push_back(names[n]);
        // The id counts positions in the full list, skipped duplicates included: for A, A, B the
        // items are 39111 and 39113.
        sub.AppendMenu(MF_STRING, kFirstTaggingParamCommand + static_cast<UINT>(n), XStr::ASC2UNC(names[n]));
    }
}

void CTAView::AppendTaggingShowItems(CMenu& menu)
{
    // Each item offers the opposite of the current state, and showing and hiding have separate
    // ids, so the command itself says which state is wanted.
    AppendMenuItems(menu, {IsShowTaggingLines() ? TAMenuItem{39122, L"隐藏标注画线"} : TAMenuItem{39121, L"显示标注画线"},
                           IsShowTaggingTexts() ? TAMenuItem{39124, L"隐藏标注文字"} : TAMenuItem{39123, L"显示标注文字"}});
}

void CTAView::AppendFormulaMenu(CMenu& menu)
{
    if (!m_pActive) return;
    // Pane 0 is the main chart; any other active pane gets the sub-chart items. Id 6118 serves
    // both, under different captions.
    const bool main = m_pActive == m_pStudy[0];
    CMenu& sub = AppendSubMenu(menu, main ? L"主图指标" : L"副图指标");
    if (main) {
        AppendMenuItems(sub, {{6101, L"选择主图指标"}, {6103, L"显隐主图指标"}, {6118, L"设置主图指标显示输出"}});
    } else {
        if (GetViewType() == kReviewView) AppendMenuItems(sub, {{6127, L"显示收益曲线"}});
        AppendMenuItems(sub, {{6102, L"选择副图指标"}, {6118, L"设置副图指标显示输出"}});
    }
    AppendMenuItems(sub, {{0, nullptr}, {6104, L"叠加指标"}, {6105, L"删除叠加指标"}, {0, nullptr},
                          {6106, L"查看指标说明"}, {6107, L"设置指标参数"}, {6108, L"修改指标公式"}});
}

// Needs a main pane, as it reads m_pStudy[0] without a test; ShowContextMenu calls it only when
// that pane is the active one.
void CTAView::AppendMainPaneMenus(CMenu& menu)
{
    const bool pastYears = GetViewType() == kPastYearsView;
    AppendSubMenu(menu, L"叠加品种", {{6109, L"叠加指定品种"}, {6110, L"删除叠加品种"}});
    AppendFixedSymbolItems(AppendSubMenu(menu, L"固定品种"));
    if (!pastYears) AppendTaggingShowItems(menu);
    CMenu& indicators = AppendSubMenu(menu, L"系统指示", {{6115, L"五彩K线指示"}, {6116, L"量化指示"}, {6117, L"删除所有指示"}});
    if (!pastYears) {
        AppendMenuItems(indicators, {{0, nullptr}, {6124, L"叠加跨周期标注"}});
        AppendTaggingParamMenu(indicators);
        AppendMenuItems(indicators, {{6125, L"删除标注"}});
    }
    AppendMenuItems(indicators, {{0, nullptr}, {6126, L"缺口显示设置"}});

    CMenu& axis = AppendSubMenu(menu, L"主图坐标", {{6157, L"普通坐标系"}, {6158, L"对数坐标系"}, {0, nullptr},
                                                  {6151, L"等差坐标"}, {6152, L"等比坐标"}, {6153, L"等分坐标"},
                                                  {6154, L"百分比坐标"}, {6156, L"黄金分割坐标"}});
    // Two independent ticks share this sub-menu: normal or logarithmic scale here, then the axis
    // type, where type 2 marks 6153.
    TickMenuItem(axis, m_bSemiLog ? 6158 : 6157);
    tick_by_index(axis, kAxisItems, m_pStudy[0]->GetAxisType());

    CMenu& shape = AppendSubMenu(menu, L"主图设置", {{6171, L"K线(空心阳线)"}, {6172, L"K线(实心阳线)"}, {6173, L"美国线"},
                                                   {6174, L"收盘线"}, {6176, L"宝塔线"}, {6170, L"隐藏K线"}});
    tick_by_index(shape, kShapeItems, m_pStudy[0]->GetKLineShape());
}

// ---- the right-button menu ----

void CTAView::ShowContextMenu(CPoint point)
{
    const uint16_t type = GetViewType();
    const bool review = type == kReviewView;
    CMenu menu;
    menu.CreatePopupMenu();
    if (!review) {
        append_switch_menu(menu, *this, m_symbol);
        AppendMenuItems(menu, {{0, nullptr}});
    }
    AppendFormulaMenu(menu);
    // The null test matters: with no active pane and no main pane the two pointers would compare
    // equal.
    if (m_pActive && m_pActive == m_pStudy[0]) AppendMainPaneMenus(menu);
    if (!review) AppendPeriodItems(AppendSubMenu(menu, L"分析周期"));
    AppendWindowCountItems(AppendSubMenu(menu, L"指标窗口个数"));
    if (!review) {
        AppendDivModeItems(AppendSubMenu(menu, L"复权处理"));
        AppendMenuItems(menu, {{6197, L"权息资料"}, {0, nullptr}, {6112, L"跳转到"}, {6111, L"区间统计"}, {0, nullptr},
                               {6113, L"模板另存为"}, {6114, L"模板管理"}, {0, nullptr}});
        ShowSymbolMenu(m_symbol, &menu);
        if (type != kPastYearsView) AppendMenuItems(menu, {{0, nullptr}, {1103, L"设置预警"}});
        AppendMenuItems(menu, {{0, nullptr}, IsFullView() ? TAMenuItem{4209, L"取消全屏"} : TAMenuItem{4208, L"全屏显示"},
                               type == kPastYearsView ? TAMenuItem{1023, L"导入0508历史数据"} : TAMenuItem{1012, L"刷新数据"},
                               m_bLinkage ? TAMenuItem{6123, L"取消联动模式"} : TAMenuItem{6122, L"启动联动模式"}});
        if (IsInMainFrame()) AppendMenuItems(menu, {{3605, L"投资日记"}});
    }
    // 0 means the menu was closed without a choice.
    if (const UINT choice = TrackMenuAt(menu, this, point)) OnCommand(choice);
}

// ---- the other pop-ups ----

void CTAView::ShowFormulaMenu(int item)
{
    if (!m_pActive) return;
    CMenu menu;
    menu.CreatePopupMenu();
    AppendMenuItems(menu, {{6106, L"查看指标说明"}, {6107, L"设置指标参数"}, {6108, L"修改指标公式"}});
    POINT cursor;
    ::GetCursorPos(&cursor);
    // TrackMenuAt takes a client point and converts it back to screen coordinates, so the cursor
    // position must be converted first.
    ScreenToClient(&cursor);
    switch (TrackMenuAt(menu, this, cursor)) {
        case 6106: ExplainFormula(item); break;
        case 6107: SetFormulaParams(item); break;
        case 6108: EditFormula(item); break;
        default: break;
    }
}

void CTAView::ShowSchemeMenu()
{
    std::vector<TAF_ShowScheme> schemes;
    single<TAF_Manager>().GetShowSchemes(m_pStudy[0]->GetFormulaName(0), schemes);
    CMenu menu;
    menu.CreatePopupMenu();
    // With 20 schemes only the first 11 are listed, as 6223 to 6233.
    for (size_t n = 0; n < schemes.size() && n < kMaxSchemeItems; ++n)
        menu.AppendMenu(MF_STRING, kFirstSchemeCommand + static_cast<UINT>(n), XStr::ASC2UNC(schemes[n].name));
    // Without schemes the separator would be the menu's first line.
    if (!schemes.empty()) AppendMenuItems(menu, {{0, nullptr}});
    AppendMenuItems(menu, {{6221, L"全部显示"}, {6118, L"显示设置"}, {6222, L"方案管理"}});
    PopupAtCursor(menu);
}

void CTAView::PopupAtCursor(CMenu& menu)
{
    POINT cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    if (const UINT choice = TrackMenuAt(menu, this, cursor)) OnCommand(choice);
}

void CTAView::ShowBarPopup(int entry)
{
    CMenu menu;
    menu.CreatePopupMenu();
    switch (entry) {
        case 1: AppendWindowCountItems(menu); break;
        case 2: AppendPeriodItems(menu); break;
        case 112: AppendDivModeItems(menu); break;
        case 117: AppendMenuItems(menu, {{6109, L"叠加指定品种"}, {6110, L"删除叠加品种"}}); break;
        case 120:
            AppendMenuItems(menu, {{6124, L"叠加跨周期标注"}});
            AppendTaggingParamMenu(menu);
            AppendTaggingShowItems(menu);
            AppendMenuItems(menu, {{6125, L"删除标注"}});
            break;
        case 121: AppendMenuItems(menu, {{6116, L"添加量化指示"}, {6117, L"删除所有指示"}}); break;
        case 122: AppendFixedSymbolItems(menu); break;
        // An entry without a pop-up leaves before tracking, so no empty menu is shown.
        default: return;
    }
    PopupAtCursor(menu);
}
