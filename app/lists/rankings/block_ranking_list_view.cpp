/*
 * Runs a sheet of block rankings with one column per trading day, from the user's choice to the
 * coloured cell. Choices in the tab strip and the quick bar become commands; OnCommand stores the
 * category and the item and starts a request pass, for which the grid names the requests and the
 * link sends them. An answer event only identifies its request, so FillColumn checks that the grid
 * still waits for it, reads the records through the link and writes the cells. m_category, m_item
 * and m_selected are shared between these steps. The rows depend on m_item, so they are rebuilt
 * after it changes.
 */
#include "app/lists/rankings/block_ranking_list_view.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"
#include "app/config/color_scheme.h"
#include "app/pages/lent_scroll_bars.h"
#include "app/pages/view_manager.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/event_man.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "data/xtadata.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

// Registration hands over the runtime class, and creating a view from that needs the default
// constructor to stay.
IMPLEMENT_DYNCREATE(CBlockRankingListView, CBaseView)

namespace {

// Gives the one shared object of T, so the colours, events and current symbol used here are those
// that other users of the same singleton see.
template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

constexpr int kBarFont = 16, kTabFont = 1, kSheetFont = 22;
// kBarHeight serves the tab strip and the quick bar, and the sheet starts right below them, so
// RecalcLayout takes all three positions from it.
constexpr int kBarHeight = 22, kHBarHeight = 20, kVBarWidth = 16;
constexpr DWORD kSheetFlags = 13339;
constexpr int kDayColumnWidth = 180;
// The reference index whose local day bars give the trading days.
const symbol_info kReferenceIndex{2, "000001"};

}  // namespace

void RegisterBlockRankingListView()
{
    // The number has to equal what GetViewType returns, since both stand for the same view type.
    single<CViewManager>().RegisterViewClass(59, RUNTIME_CLASS(CBlockRankingListView));
}

// ---- quick bar ----

BlockRankingQuickBar::BlockRankingQuickBar(CWnd* owner) : XWQuickBar(owner)
{
    // If there is no such font, m_font keeps what the base class gave it. ContentWidth measures
    // with m_font and so follows either one.
    if (CFont* font = XGetFont(kBarFont)) m_font = font;
}

int BlockRankingQuickBar::ContentWidth() const
{
    // Before the owner has a window the null pointer gives a DC for the whole screen, so the
    // captions can still be measured.
    CClientDC dc(m_owner && m_owner->GetSafeHwnd() ? m_owner : nullptr);
    XFontSelector font(&dc, m_font);
    int width = 0;
    // Two captions 36 pixels wide, for example, give 2 * (36 + 6) = 84.
    for (const XQuickBarItem& item : GetItems()) width += dc.GetTextExtent(item.caption).cx + 6;
    return width;
}

// ---- categories ----

const std::vector<BlockRankingCategory>& CBlockRankingListView::Categories()
{
    // The order here is the order of the tabs. BI.ALL has to stay first: AddCategoryTabs selects
    // index 0, while m_category starts as BI.ALL.
    static const std::vector<BlockRankingCategory> categories{
        {"全部板块", 0, "BI.ALL"},     {"QEN行业", 1232, "BI.QENHY"}, {"申万一级", 1236, "BI.SWHYL1"},
        {"申万二级", 1248, "BI.SWHYL2"}, {"区域板块", 1211, "BI.DQ"},    {"概念板块", 1213, "BI.GN"},
    };
    return categories;
}

int CBlockRankingListView::CommandOf(const BlockRankingCategory& category)
{
    // The tab gets the id found here, and OnCommand turns it back into the section with
    // GetSectionByCmdId. A category with a fixed command, such as 1213, is matched by number
    // instead.
    return category.command != 0 ? category.command : GetSectionCmdId(kAllBlocksSection);
}

CBlockRankingListView::CBlockRankingListView() : m_quickBar(this), m_link(std::make_unique<BlockRankingLink>()) {}

CBlockRankingListView::~CBlockRankingListView() = default;

void CBlockRankingListView::SetLink(std::unique_ptr<BlockRankingLink> link)
{
    // A null argument puts a default link back, so m_link is never null and the request methods
    // use it unchecked.
    m_link = link ? std::move(link) : std::make_unique<BlockRankingLink>();
}

// ---- creation ----

int CBlockRankingListView::OnCreate(LPCREATESTRUCT cs)
{
    // Returning -1 makes Windows give up the window. After this the order counts: the strip and
    // the sheet come first, because AddCategoryTabs and BuildRows do nothing without their
    // windows.
    if (CBaseView::OnCreate(cs) == -1) return -1;
    CreateTabStrip();
    CreateSheet();
    // The literals are UTF-8, so they pass through UTF82GBK before ASC2UNC.
    m_quickBar.AddItem(kLimitUpEntry, 1, XStr::ASC2UNC(XStr::UTF82GBK("涨停数")), XStr::ASC2UNC(XStr::UTF82GBK("涨停数")), false, -1);
    m_quickBar.AddItem(kChangeEntry, 1, XStr::ASC2UNC(XStr::UTF82GBK("涨跌幅")), XStr::ASC2UNC(XStr::UTF82GBK("涨跌幅")), false, -1);
    // The checked entry has to agree with the starting value of m_item, kLimitUpItem.
    m_quickBar.CheckItem(kLimitUpEntry);
    AddCategoryTabs();
    BuildDates();
    // Both bars start hidden and with an empty rectangle. An SSBR_SHOW request makes them visible,
    // and RecalcLayout then gives them their place.
    m_hBar.Create(WS_CHILD | 0x1000, CRect(0, 0, 0, 0), this, kHScrollId);
    m_vBar.Create(WS_CHILD | 0x1001, CRect(0, 0, 0, 0), this, kVScrollId);
    // CreateSheet has already come through here by way of Redraw, but the bars had no windows then
    // and were skipped.
    ApplyScrollBarSkin();
    return 0;
}

void CBlockRankingListView::CreateTabStrip()
{
    // Without a strip the view still works, since the other methods that use m_tabs test m_hWnd
    // first. OnNotify recognises the strip by kTabsId.
    if (!m_tabs.Create(CRect(0, 0, 0, 0), this, kTabsId, WS_CHILD | WS_VISIBLE | TPS_FIXEDBUTTONS)) return;
    m_tabs.ShowWindow(SW_SHOW);
    if (CFont* font = XGetFont(kTabFont)) m_tabs.SetFont(font, TRUE);
    m_tabs.SetBorderWidth(1);
    m_tabs.SetDividerWidth(1);
    m_tabs.SetLeftMarginWidth(1);
    m_tabs.EnableActiveTextShadow(FALSE);
    m_tabs.EnableInactiveTextShadow(FALSE);
    m_tabs.SetHorzPadWidthOfButtonText(12, 12);
    m_tabs.SizeToContent();
    m_tabs.Invalidate();
}

void CBlockRankingListView::CreateSheet()
{
    if (!m_sheet.Create(WS_CHILD | WS_VISIBLE, kSheetFlags, CRect(0, 20, 1000, 310), this, kSheetId)) return;
    m_sheet.SetHeaderHeight(22);
    // The row height of 26 belongs to this font; if the font is not there, the sheet keeps its own
    // fonts and its own row height.
    if (CFont* font = XGetFont(kSheetFont)) {
        m_sheet.SetHeaderTextFont(font);
        m_sheet.SetTextFont(font);
        m_sheet.SetItemDefaultHeight(26);
    }
    // Gives the sheet its first colours, which Redraw can do only once the sheet has a window.
    Redraw();
    // Column 0 holds the row labels and the days take columns 1 to kMaxDays, however many days are
    // known. The day headings stay empty here because BuildDates hands the dates to the sheet.
    m_sheet.InsertColumn(0, XStr::ASC2UNC(XStr::UTF82GBK("排序")), 2, 0, 40);
    m_sheet.SetColumnStyle(0, 1);
    for (int day = 1; day <= BlockRankingGrid::kMaxDays; ++day) m_sheet.InsertColumn(day, L"", 0, 0, kDayColumnWidth);
}

void CBlockRankingListView::AddCategoryTabs()
{
    if (!m_tabs.m_hWnd) return;
    // Each button carries its category's command, which comes back as nCmdId in OnNotify when the
    // tab is chosen.
    for (const BlockRankingCategory& category : Categories())
        m_tabs.AddButton(static_cast<UINT>(CommandOf(category)), XStr::ASC2UNC(XStr::UTF82GBK(category.caption)), -1);
    m_tabs.SetSelectedIndex(0);
}

void CBlockRankingListView::BuildDates()
{
    XTAData bars;
    bars.m_symbol = kReferenceIndex;
    bars.m_nType = 101;
    std::vector<qen::xdate> days;
    std::vector<qen::xdatetime> headers;
    // If the bars cannot be read, both lists stay empty and are still passed on below, so the days
    // of an earlier call are replaced as well.
    if (bars.ReadHistoryData(BlockRankingGrid::kMaxDays, 0) && bars.GetDateTimeBuffer()) {
        const qen::xdatetime* times = bars.GetDateTimeBuffer();
        // Runs from the last bar backwards, so that the latest day comes first: bars 0, 1 and 2
        // give the days of 2, 1 and 0. Both lists grow together, so an index means the same day in
        // either.
        for (int i = bars.GetSize() - 1; i >= 0 && static_cast<int>(days.size()) < BlockRankingGrid::kMaxDays; --i) {
            headers.push_back(times[i]);
            days.push_back(times[i].get_date());
        }
    }
    m_grid.SetDays(days);
    m_sheet.SetDates(headers);
    BuildRows();
    if (m_sheet.m_hWnd) {
        m_sheet.RedrawHeader();
        m_sheet.RedrawClient();
    }
}

// Drops the rows with their texts and colours and inserts fresh ones labelled for m_item, which
// therefore has to be set beforehand. Only the ranking by change gets the separator, as it shows
// ten strongest and ten weakest blocks below each other.
void CBlockRankingListView::BuildRows()
{
    if (!m_sheet.m_hWnd) return;
    m_sheet.DeleteAllItems();
    const auto labels = BlockRankingGrid::RowLabels(m_item);
    for (size_t row = 0; row < labels.size(); ++row)
        m_sheet.InsertItem(static_cast<int>(row), XStr::ASC2UNC(labels[row]));
    m_sheet.SetTenRowSeparator(m_item == BlockRankingGrid::kChangeItem);
}

// ---- appearance and layout ----

void CBlockRankingListView::ApplyScrollBarSkin()
{
    const ColorScheme& scheme = single<ColorScheme>();
    // A bar without a window is passed over, and a scheme that lacks the image leaves the bar's
    // bitmap as it is.
    auto skin = [&](CSScrollBar& bar, const char* image) {
        if (!bar.m_hWnd) return;
        std::string file;
        if (scheme.GetImage(image, file)) bar.SetCtrlBitmap(XStr::ASC2UNC(XPath::GetResPath() + "/" + file), TRUE);
    };
    skin(m_hBar, "HScroll");
    skin(m_vBar, "VScroll");
}

void CBlockRankingListView::Redraw()
{
    ApplyScrollBarSkin();
    if (m_tabs.m_hWnd) {
        // The tab strip and the quick bar share background colour 74, so they look like one band
        // across the top.
        m_tabs.SetBackgroundColor(XGetColor(74));
        m_tabs.SetBorderColor(XGetColor(1));
        m_tabs.SetActiveTextColor(XGetColor(75));
        m_tabs.SetActiveTextHoverColor(XGetColor(76));
        m_tabs.SetActiveTextShadowColor(XGetColor(77));
        m_tabs.SetInactiveTextColor(XGetColor(78));
        m_tabs.SetInactiveTextHoverColor(XGetColor(79));
        m_tabs.SetInactiveTextShadowColor(XGetColor(80));
        m_tabs.SetDownBackgroundColor(XGetColor(81));
        m_tabs.SetArrowTagColor(XGetColor(82));
        m_tabs.SetArrowTagHoverColor(XGetColor(83));
        m_tabs.SetArrowTagDisabledColor(XGetColor(84));
        m_tabs.Invalidate(TRUE);
    }
    m_quickBar.SetBkColor(XGetColor(74));
    m_quickBar.SetBorder(XWindow::kBottomBorder);
    m_quickBar.ApplyColors();
    // Set again after ApplyColors, so that this background holds whatever ApplyColors has chosen.
    m_quickBar.SetBkColor(XGetColor(74));
    m_quickBar.Invalidate();
    if (m_sheet.m_hWnd) {
        // HighlightSelected puts colours 9 and 1 back when a cell loses its highlight, so the
        // indexes for text and background have to be the same in both places.
        m_sheet.SetTextColor(XGetColor(9));
        m_sheet.SetHeaderTextColor(XGetColor(10));
        m_sheet.SetHeaderBkColor(XGetColor(1));
        m_sheet.SetBkColor(XGetColor(1));
        m_sheet.SetGridLine(PS_SOLID, 1, XGetColor(4));
        m_sheet.SetSelectedBkColor(XGetColor(2));
        m_sheet.UpdateSkin();
    }
    InvalidateClient();
}

// Takes the visible scroll bars off the right and bottom edges and fits the rest into what
// remains. With a client area of 1000 by 600, both bars shown and a content width of 100, right
// becomes 984 and bottom 580: the tabs span 0 to 880, the quick bar 880 to 980, and the sheet is
// 984 by 558 from y = 22.
void CBlockRankingListView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    CRect client;
    GetClientRect(&client);
    // IsWindowVisible also takes the parents into account, so while this view is hidden both bars
    // count as absent.
    const bool h_shown = m_hBar.m_hWnd && m_hBar.IsWindowVisible();
    const bool v_shown = m_vBar.m_hWnd && m_vBar.IsWindowVisible();
    int right = client.right, bottom = client.bottom;
    if (h_shown) {
        m_hBar.MoveWindow(client.left, client.bottom - kHBarHeight,
                          (v_shown ? client.right - kVBarWidth : client.right) - client.left, kHBarHeight);
        bottom = client.bottom - kHBarHeight;
    }
    if (v_shown) {
        m_vBar.MoveWindow(client.right - kVBarWidth, client.top, kVBarWidth,
                          (h_shown ? client.bottom - kHBarHeight : client.bottom) - client.top);
        right = client.right - kVBarWidth;
    }
    const int width = m_quickBar.ContentWidth();
    m_quickBar.SetRect(CRect(right - 4 - width, client.top, right - 4, client.top + kBarHeight));
    m_quickBar.Invalidate();
    if (m_tabs.m_hWnd && m_tabs.IsWindowVisible())
        MoveChild(m_tabs, CRect(client.left, client.top, right - 4 - width, client.top + kBarHeight));
    if (m_sheet.m_hWnd) MoveChild(m_sheet, CRect(client.left, client.top + kBarHeight, right, bottom));
}

void CBlockRankingListView::MoveChild(CWnd& child, const CRect& rect)
{
    // Every request pass lays the view out; a child already in place is not moved (a move
    // makes the sheet set up its scroll bars again).
    CRect now;
    // GetWindowRect answers in screen coordinates, while MoveWindow places a child in its parent's
    // client coordinates, so the rectangle is converted before the two are compared.
    child.GetWindowRect(&now);
    ScreenToClient(&now);
    if (!now.EqualRect(&rect)) child.MoveWindow(rect.left, rect.top, rect.Width(), rect.Height());
}

void CBlockRankingListView::DrawContent(CDC* dc)
{
    // The quick bar is painted into the view's own DC and gets its clicks from OnLButtonDown,
    // while the tabs and the sheet are child windows that paint themselves.
    if (dc) m_quickBar.Draw(dc);
}

void CBlockRankingListView::OnLButtonDown(UINT flags, CPoint point)
{
    // The quick bar is asked first, and only a click that it does not take goes on to the base
    // class.
    if (m_quickBar.OnLButtonDown(flags, point.x, point.y)) {
        m_quickBar.Invalidate();
        InvalidateRect(CRect(*m_quickBar.GetRect()));
        return;
    }
    CBaseView::OnLButtonDown(flags, point);
}

// ---- life cycle and commands ----

void CBlockRankingListView::SubscribeEvents()
{
    GetReceiver().Subscribe(static_cast<int>(q_event_kind::block_ranking_top_recovery));
    single<CEventMan>().AddReceiver(&GetReceiver());
}

void CBlockRankingListView::Activate()
{
    CBaseView::Activate();
    RequestAll();
}

// Takes the commands of the tabs and of the quick bar. One command changes either the category or
// the item and leaves the other alone: 1213 sets BI.GN and keeps the item, kChangeCommand sets the
// item and keeps the category. An id that fits neither goes to the base class before anything has
// changed.
int CBlockRankingListView::OnCommand(UINT id)
{
    if (id == 1249) return 1;
    std::string code;
    uint16_t item = m_item;
    if (id == kChangeCommand) {
        item = BlockRankingGrid::kChangeItem;
    } else if (id == kLimitUpCommand) {
        item = BlockRankingGrid::kLimitUpItem;
    } else if (GetSectionByCmdId(static_cast<int>(id)) == kAllBlocksSection) {
        code = "BI.ALL";
    } else {
        // The category with command 0 is left out because the section test above has already dealt
        // with it.
        for (const BlockRankingCategory& category : Categories())
            if (category.command != 0 && category.command == static_cast<int>(id)) code = category.code;
        if (code.empty()) return CBaseView::OnCommand(id);
    }
    if (!code.empty()) m_category = code;
    m_item = item;
    // Restarting the timer puts the next refresh a full kRefreshMs after these requests.
    KillTimer(kRefreshTimer);
    RequestAll();
    SetTimer(kRefreshTimer, kRefreshMs);
    return 1;
}

// Moves the check mark at once and leaves the change of ranking to OnCommand, which turns the
// posted command into m_item and asks for the data.
void CBlockRankingListView::OnQuickBarCommand(unsigned long id)
{
    m_quickBar.UncheckAll();
    m_quickBar.Invalidate();
    // An empty selection lets FillColumn choose the leading block of the new ranking.
    m_selected = symbol_info{};
    const XMsgSender self(this);
    if (id == kChangeEntry) {
        self.PostCommand(kChangeCommand);
        m_quickBar.CheckItem(kChangeEntry);
    } else if (id == kLimitUpEntry) {
        self.PostCommand(kLimitUpCommand);
        m_quickBar.CheckItem(kLimitUpEntry);
    }
    InvalidateRect(CRect(*m_quickBar.GetRect()));
}

void CBlockRankingListView::OnTimer(UINT_PTR id)
{
    if (id == kRefreshTimer) {
        // The timer goes through RefreshRequests rather than RequestAll, so the selection and the
        // cells on screen survive.
        RefreshRequests();
        return;
    }
    CBaseView::OnTimer(id);
}

// ---- requests and answers ----

void CBlockRankingListView::RequestAll()
{
    // Without a connection or a category nothing is touched, so the cells and the selection shown
    // so far remain.
    if (!m_link->IsConnected() || m_category.empty()) return;
    m_selected = symbol_info{};
    const auto asks = m_grid.StartPass(m_category, m_item, true);
    BuildRows();
    // BuildRows has thrown the coloured cells away, so HighlightSelected must not try to give them
    // their plain colours back.
    m_highlighted.clear();
    SendRequests(asks);
}

void CBlockRankingListView::RefreshRequests()
{
    if (!m_link->IsConnected() || m_category.empty()) return;
    SendRequests(m_grid.StartPass(m_category, m_item, false));
}

// Looks a block up once per pass, however many day columns it appears in. The reference stays
// valid while further blocks are added, as std::map does not move its entries, but ends when
// SendRequests clears the map.
const CBlockRankingListView::BlockCaption& CBlockRankingListView::CaptionOf(const symbol_info& block)
{
    auto at = m_captions.find(block);
    if (at == m_captions.end())
        at = m_captions.emplace(block, BlockCaption{QuoApi::GetSymbolName(block),
                                                    BlockApi::GetMemberCount(BlockApi::GetBlockInfoByIndex(block))}).first;
    return at->second;
}

void CBlockRankingListView::SendRequests(const std::vector<BlockRankingAsk>& asks)
{
    // Names and member counts are read again once per pass.
    m_captions.clear();
    for (const BlockRankingAsk& ask : asks) m_link->Request(ask.category, ask.item, ask.date, ask.count, ask.top);
    RecalcLayout();
    XMsgSender(this).PostRefresh();
}

// Turns the event back into the form of a request, with a non-zero flag meaning the top end of the
// ranking, so that the grid can compare it with what was asked.
void CBlockRankingListView::OnBlockRankingTopEvent(const EventPtr& evt)
{
    const auto* answer = dynamic_cast<const dm_evt_block_ranking_top_recovery*>(evt.get());
    if (!answer) return;
    FillColumn({answer->category, answer->item, answer->date, answer->count, answer->flag != 0});
}

void CBlockRankingListView::FillColumn(const BlockRankingAsk& answer)
{
    // Answers to the board's requests or to an earlier pass are not this list's.
    if (!m_grid.IsOutstanding(answer)) return;
    qen::rs::recordset records;
    // The answer holds just the key of the request; the rows are fetched from the link under the
    // same key.
    if (!m_link->Read(records, answer.category, answer.item, answer.date, answer.count, answer.top)) return;
    // Positions are looked up by field id, and a negative one means that the field is absent. If
    // one is missing or there are no records, the column keeps what it shows.
    const int market_at = records.get_fieldinfo_pos(1), code_at = records.get_fieldinfo_pos(2);
    const int value_at = records.get_fieldinfo_pos(27);
    if (records.get_reccount() == 0 || records.get_fieldcount() == 0 || market_at < 0 || code_at < 0 || value_at < 0)
        return;
    std::vector<RankedBlockCell> blocks;
    for (uint32_t r = 0; r < records.get_reccount(); ++r) {
        const int row = static_cast<int>(r);
        RankedBlockCell ranked;
        float value = 0;
        records.get_field(row, market_at).get(ranked.block.market);
        records.get_field(row, code_at).get(ranked.block.code);
        records.get_field(row, value_at).get(value);
        const BlockCaption& caption = CaptionOf(ranked.block);
        ranked.text = BlockRankingCellText(answer.item, caption.name, caption.members, value);
        blocks.push_back(std::move(ranked));
    }
    // The grid decides which row and column each block belongs to; only the cells it returns are
    // written.
    for (const BlockRankingCellWrite& write : m_grid.Place(answer, blocks))
        m_sheet.SetItemText(write.row, write.column, XStr::ASC2UNC(*write.text));
    // Cell (0, 1) is the leader of the newest day. While that cell has no block nothing is
    // selected, so an older day that answers first does not decide the group's symbol.
    if (m_selected.code.empty()) {
        if (const symbol_info* first = m_grid.BlockAt(0, 1)) {
            m_selected = *first;
            PostSymbolToGroup(m_selected, 0);
            PostForceToGroup(0);
        }
    }
    // Needed after each answer, because the selected block may stand in the column just filled or
    // may have moved within it.
    HighlightSelected();
    m_sheet.RedrawClient();
}

// ---- selection ----

void CBlockRankingListView::HighlightSelected()
{
    if (!m_grid.HasBlock(m_selected)) return;
    std::vector<BlockRankingGrid::Cell> cells = m_grid.CellsShowing(m_selected);
    // Only the cells whose state changes are recoloured: each colour change repaints its cell.
    for (const auto& cell : m_highlighted)
        if (std::find(cells.begin(), cells.end(), cell) == cells.end()) {
            m_sheet.SetItemBkColor(cell.first, cell.second, XGetColor(1));
            m_sheet.SetItemTextColor(cell.first, cell.second, XGetColor(9));
        }
    for (const auto& [row, column] : cells) {
        COLORREF background = kHighlight;
        // In the limit-up ranking the colour tells the rank group: rows 0 to 4 keep kHighlight, 5
        // to 9 and 10 to 14 get their own. The ranking by change uses kHighlight throughout.
        if (m_item == BlockRankingGrid::kLimitUpItem && row >= 5 && row <= 9) background = kLimitUpMiddle;
        if (m_item == BlockRankingGrid::kLimitUpItem && row >= 10 && row <= 14) background = kLimitUpLow;
        // The background alone marks a cell as done, so text and background have to be set
        // together.
        if (m_sheet.GetItemBkColor(row, column) == background) continue;
        m_sheet.SetItemTextColor(row, column, RGB(255, 255, 255));
        m_sheet.SetItemBkColor(row, column, background);
    }
    m_highlighted = std::move(cells);
}

void CBlockRankingListView::OnCellClicked(int row, int column)
{
    const symbol_info* block = m_grid.BlockAt(row, column);
    // A cell without a block leaves the selection and the group's symbol unchanged.
    if (!block) return;
    m_selected = *block;
    HighlightSelected();
    m_sheet.RedrawClient();
    PostSymbolToGroup(m_selected, 0);
    PostForceToGroup(0);
}

void CBlockRankingListView::OnCellDoubleClicked(int row, int column)
{
    const symbol_info* block = m_grid.BlockAt(row, column);
    if (!block) return;
    m_symbol = *block;
    // The current symbol is set before the command is posted, so it is in place when the command
    // is handled.
    single<CSymbolManager>().SetCurrentSymbol(m_symbol, GetScreenIndex());
    PostViewCommand(4403);
}

BOOL CBlockRankingListView::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lp);
    if (!header) return CBaseView::OnNotify(wp, lp, result);
    if (header->idFrom == kTabsId && header->code == TPN_SELCHANGE) {
        const auto* note = reinterpret_cast<const tagTPNOTIFY*>(lp);
        // Only notifications with action 1 lead to a command, but every selection change of the
        // strip counts as handled.
        if (note->nAction == 1) XMsgSender(this).PostCommand(note->info.nCmdId);
        if (result) *result = 0;
        return TRUE;
    }
    if (header->idFrom == kSheetId) {
        // The cast waits until idFrom has shown that the sheet is the sender, as the tab strip
        // sends another structure. nValue1 is the row and nValue2 the column.
        const auto* note = reinterpret_cast<const tagSHEETNOTIFYSTR*>(lp);
        if (header->code == SSN_LBUTTONDOWN) OnCellClicked(note->nValue1, note->nValue2);
        if (header->code == SSN_DBLCLICK) OnCellDoubleClicked(note->nValue1, note->nValue2);
        if (result) *result = 0;
        return TRUE;
    }
    return CBaseView::OnNotify(wp, lp, result);
}

// ---- scroll bars ----

int CBlockRankingListView::OnScrollBarMessage(WPARAM bar, tagSCROLLBARREQSTR* request)
{
    if (!request) return 0;
    // A host that lends its scroll bars gets the request first, and if it takes it, its answer is
    // returned. Only otherwise do the view's own bars serve the sheet.
    if (int lent = 0; PassToLendingHost(*this, &m_sheet, bar, request, &lent)) return lent;
    CSScrollBar& own = bar == SB_HORZ ? m_hBar : m_vBar;
    switch (request->nOperation) {
        case SSBR_GETCONTROL: request->pScrollBar = &own; break;
        case SSBR_SHOW:
            if (own.m_hWnd) {
                own.ShowWindow(request->nValue ? SW_SHOW : SW_HIDE);
                // A bar that comes or goes changes the room for the sheet. Moving the sheet makes
                // it set up its bars again, and the test in MoveChild ends that round once the
                // sheet is in place.
                RecalcLayout();
            }
            break;
        case SSBR_SETINFO: request->nValue = 0; break;
        default: break;
    }
    return 0;
}

LRESULT CBlockRankingListView::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == SWRM_SCROLLBARCTRL) return OnScrollBarMessage(wp, reinterpret_cast<tagSCROLLBARREQSTR*>(lp));
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && m_sheet.m_hWnd) {
        const HWND from = reinterpret_cast<HWND>(lp);
        // The bars are children of this view, so Windows sends their scroll messages here and not
        // to the sheet. The handle in lp tells them from other sources, and the sheet then does
        // the scrolling.
        if (from && (from == m_hBar.m_hWnd || from == m_vBar.m_hWnd)) return m_sheet.SendMessage(message, wp, lp);
    }
    return CBaseView::WindowProc(message, wp, lp);
}
