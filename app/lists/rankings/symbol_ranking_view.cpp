/*
 * Shows where one symbol ranks within its market segments and where its blocks rank among their
 * kind. ChangeSymbol puts up a short header and marks the data as due; RequestData then builds the
 * rows, asks for the ranks and fills the cells with what the link already has. Each ranking row
 * leaves a record that pairs symbol, category and item with its cell, and later answers find their
 * cell through these records. The timer repeats the requests while the view is active.
 */
#include "app/lists/rankings/symbol_ranking_view.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/lists/rankings/symbol_ranking_view_tables.h"
#include "app/pages/view_manager.h"
#include "app/shell/event_man.h"
#include "base/clock.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CSymbolRankingView, CBaseView)

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// Text drawing formats: left or right aligned, vertically centred.
constexpr UINT kLeft = 4, kRight = 6;
constexpr int kSymbolFont = 5, kTextFont = 0;

std::string Gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

enum class Role { SymbolCode, SymbolName, Title, Ranking };

}  // namespace

void RegisterSymbolRankingView()
{
    single<CViewManager>().RegisterViewClass(60, RUNTIME_CLASS(CSymbolRankingView));
}

CSymbolRankingView::CSymbolRankingView() : m_link(std::make_unique<SymbolRankingLink>()) {}

CSymbolRankingView::~CSymbolRankingView() = default;

// A null link is replaced by a default one, so m_link can be used everywhere without a check.
void CSymbolRankingView::SetLink(std::unique_ptr<SymbolRankingLink> link)
{
    m_link = link ? std::move(link) : std::make_unique<SymbolRankingLink>();
}

// ---- rows ----

namespace {

XCellString* TextCell(const std::string& text, int width, UINT format, int font, COLORREF color)
{
    auto* cell = new XCellString;
    cell->SetText(XStr::ASC2UNC(text));
    // A width of 0, as title rows pass it, leaves the cell's own default in place.
    if (width > 0) cell->SetWidth(width);
    cell->SetFormat(format);
    cell->SetFont(XGetFont(font));
    cell->m_textColor = color;
    return cell;
}

XCellSymbolRanking* RankingCell()
{
    auto* cell = new XCellSymbolRanking;
    cell->m_font = XGetFont(kTextFont);
    cell->m_barColor = XGetColor(29);
    return cell;
}

}  // namespace

// The records hold plain pointers to cells in the rows, so both are emptied together; a record
// that outlived its row would let UpdateCell write to a cell that is gone.
void CSymbolRankingView::Clear()
{
    m_rows.RemoveAll();
    m_records.clear();
}

void CSymbolRankingView::AddSymbolRow()
{
    auto* row = new XRow;
    row->SetHeight(24);
    const block_info watch_list{Gbk("自选股"), Gbk("自选股")};
    // The name takes colour 17 when the symbol is in the watch list and 16 otherwise. This is
    // decided when the row is built, so a later change of the list shows only after a rebuild.
    const COLORREF name_color = XGetColor(BlockApi::IsBlockMember(watch_list, m_symbol) ? 17 : 16);
    row->AddCell(TextCell(m_symbol.code, 80, kRight, kSymbolFont, XGetColor(16)));
    row->AddCell(TextCell(QuoApi::GetSymbolName(m_symbol), 80, kLeft, kSymbolFont, name_color));
    m_rows.AddRow(row);
}

void CSymbolRankingView::AddSeparatorRow()
{
    auto* row = new XRow;
    row->SetHeight(1);
    row->SetBkIndex(4);
    row->SetFill(4);
    m_rows.AddRow(row);
}

void CSymbolRankingView::AddTitleRow(const std::string& text)
{
    auto* row = new XRow;
    row->AddCell(TextCell(text, 0, kLeft, kTextFont, XGetColor(10)));
    m_rows.AddRow(row);
}

void CSymbolRankingView::AddItemRow(const std::string& title, const std::string& category, uint16_t item)
{
    auto* row = new XRow;
    row->AddCell(TextCell(title, 120, kLeft, kTextFont, XGetColor(10)));
    XCellSymbolRanking* ranking = RankingCell();
    row->AddCell(ranking);
    m_rows.AddRow(row);
    // The cell starts without ranks; the record is what lets UpdateCell find it later.
    m_records.push_back({m_symbol, category, item, ranking});
}

void CSymbolRankingView::AddBlockRow(const symbol_info& index, const std::string& mark, const std::string& category,
                                     uint16_t item)
{
    auto* row = new XRow;
    row->AddCell(TextCell(mark, 30, kLeft, kTextFont, XGetColor(10)));
    row->AddCell(TextCell(QuoApi::GetSymbolName(index), 90, kLeft, kTextFont, XGetColor(16)));
    XCellSymbolRanking* ranking = RankingCell();
    row->AddCell(ranking);
    m_rows.AddRow(row);
    // The record carries the block's index symbol instead of m_symbol, so its rank is requested
    // and matched under that index.
    m_records.push_back({index, category, item, ranking});
}

void CSymbolRankingView::AddMarketRankings()
{
    // The segments come from the symbol's security id and whether its market is 2. Every segment
    // code gets a title and one row for each of the shared items.
    const RankingSegments segments = RankingSegmentsOf(QuoApi::GetSymbolSecid(m_symbol), m_symbol.market == 2);
    for (const std::string& code : segments.codes) {
        AddTitleRow(Gbk(SegmentTitle(code)));
        for (const uint16_t item : segments.items) AddItemRow(Gbk(RankingItemTitle(item)), code, item);
        AddSeparatorRow();
    }
}

void CSymbolRankingView::AddBlockRankings()
{
    std::vector<block_info> blocks;
    BlockApi::GetSystemBlockListOfSymbol(m_symbol, blocks);
    if (blocks.empty()) return;
    AddTitleRow(Gbk("所属板块涨跌幅排名"));
    for (const BlockRankingRow& kind : BlockRankingRows()) {
        if (kind.level2) continue;  // comes with its level-1 block
        const std::string category = Gbk(kind.category);
        for (const block_info& block : blocks) {
            // Only top-level blocks of this kind pass; a block with a parent is left to the
            // level-2 step below.
            if (block.category != category || !block.parent.empty()) continue;
            // A block without an index symbol has nothing to be ranked by and gets no row.
            if (const symbol_info index = BlockApi::GetBlockIndex(block); !index.code.empty())
                AddBlockRow(index, Gbk(kind.mark), kind.code, 202);
            // This is the one category whose level-2 block is shown too, directly under its
            // level-1 row.
            if (category != Gbk("申万行业")) continue;
            std::string level2;
            // A result of 100 or more is treated as having no level-2 block.
            if (BlockApi::GetBlockNameOfSymbolL2(m_symbol, category, level2) >= 100) continue;
            const block_info child{category, block.name, level2};
            if (const symbol_info index = BlockApi::GetBlockIndex(child); !index.code.empty())
                AddBlockRow(index, Gbk(BlockRankingRows()[1].mark), BlockRankingRows()[1].code, 202);
        }
    }
}

void CSymbolRankingView::BuildPanel()
{
    AddSymbolRow();
    AddSeparatorRow();
    AddMarketRankings();
    AddBlockRankings();
}

// ---- ranks ----

qen::xdate CSymbolRankingView::RankingDate()
{
    // Once a pass has been made its date is kept, so ranks are looked up under the very date they
    // were requested with.
    return m_passMade ? m_passDate : m_link->SettlementDate(m_symbol.market);
}

// Records with the same symbol and item are merged into one request that lists their categories.
// If segments A and B both have items 202 and 196, the four records lead to two requests, each
// with the codes A and B. Block rows have other symbols and so form requests of their own.
void CSymbolRankingView::RequestRankings()
{
    m_passDate = m_link->SettlementDate(m_symbol.market);
    m_passMade = true;
    std::vector<bool> covered(m_records.size(), false);
    for (size_t i = 0; i < m_records.size(); ++i) {
        // This record already went out with an earlier one of the same symbol and item.
        if (covered[i]) continue;
        std::vector<std::string> codes;
        for (size_t j = i; j < m_records.size(); ++j) {
            if (covered[j] || m_records[j].symbol != m_records[i].symbol || m_records[j].item != m_records[i].item)
                continue;
            codes.push_back(m_records[j].category);
            covered[j] = true;
        }
        m_link->Request(m_records[i].symbol, codes, m_records[i].item, m_passDate);
    }
    // OnTimer measures the gap to the next pass from here.
    m_lastPassMs = qen::clock::mono_ms();
}

void CSymbolRankingView::UpdateCell(const symbol_info& symbol, const std::string& category, uint16_t item)
{
    const auto record = std::find_if(m_records.begin(), m_records.end(), [&](const Record& r) {
        return r.symbol == symbol && r.category == category && r.item == item;
    });
    // Answers for symbols or rankings that are not on the panel end here without effect.
    if (record == m_records.end()) return;
    // Both start at zero, so a lookup that sets nothing clears the cell's previous rank.
    uint32_t rank = 0, total = 0;
    // The ranks are looked up for the day they were asked for, whatever market the record's
    // symbol (a block index) belongs to.
    m_link->GetRank(symbol, category, item, RankingDate(), rank, total);
    record->cell->m_rank = rank;
    record->cell->m_total = total;
}

void CSymbolRankingView::UpdateAllCells()
{
    // The loop runs over a copy, so the references handed to UpdateCell stay valid even if
    // m_records changes meanwhile.
    for (const Record& record : std::vector<Record>(m_records)) UpdateCell(record.symbol, record.category, record.item);
}

// ---- the view ----

void CSymbolRankingView::SubscribeEvents()
{
    GetReceiver().Subscribe(static_cast<int>(q_event_kind::symbol_block_ranking_recovery));
    // A new trading day of the symbol's market: the cells are filled again.
    GetReceiver().Subscribe(static_cast<int>(q_event_kind::market_action));
    single<CEventMan>().AddReceiver(&GetReceiver());
}

int CSymbolRankingView::GetPreferredHeight() { return m_rows.CalcRowsHeight(0, -1); }

void CSymbolRankingView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    CRect client;
    GetClientRect(&client);
    m_rows.SetRect(CRect(client.left, client.top, client.right, client.top + m_rows.CalcRowsHeight(0, -1) + 4));
    InvalidateClient();
}

void CSymbolRankingView::DrawContent(CDC* dc)
{
    if (!dc) return;
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(client, XGetColor(1));
    // Saving and restoring the device context undoes whatever fonts, colours or modes the rows
    // select while drawing.
    const int saved = dc->SaveDC();
    m_rows.Draw(dc);
    dc->RestoreDC(saved);
}

void CSymbolRankingView::Activate()
{
    CBaseView::Activate();
    SetTimer(kRefreshTimer, kRefreshMs);
}

void CSymbolRankingView::Deactivate()
{
    KillTimer(kRefreshTimer);
    CBaseView::Deactivate();
}

void CSymbolRankingView::ChangeSymbol(const symbol_info& symbol)
{
    // An empty symbol or the current one changes nothing, which keeps the ranks already on the
    // panel.
    if ((symbol.market == 0 && symbol.code.empty()) || symbol == m_symbol) return;
    m_symbol = symbol;
    m_dataRequested = true;
    // The old rows go at once, so no ranks of the previous symbol remain under the new name. The
    // ranking rows follow in RequestData.
    Clear();
    AddSymbolRow();
    AddSeparatorRow();
    RecalcLayout();
}

void CSymbolRankingView::RequestData(bool force)
{
    // Without force, work is done only once after a change of symbol; the flag is cleared on the
    // way.
    if (!force && !m_dataRequested) return;
    m_dataRequested = false;
    Clear();
    m_rows.SetBkColor(XGetColor(1));
    // The order matters: BuildPanel creates the records, RequestRankings groups them and fixes the
    // date, and UpdateAllCells looks up ranks for that date.
    BuildPanel();
    RecalcLayout();
    RequestRankings();
    UpdateAllCells();
    InvalidateClient();
}

// Fonts and colours are stored in the cells when they are made, so the whole panel is rebuilt. No
// new request is sent; the ranks are read again through the link.
void CSymbolRankingView::Redraw()
{
    Clear();
    m_rows.SetBkColor(XGetColor(1));
    BuildPanel();
    RecalcLayout();
    UpdateAllCells();
    RecalcLayout();
    InvalidateClient();
}

void CSymbolRankingView::OnSymbolBlockRankingEvent(const EventPtr& evt)
{
    const auto* answer = dynamic_cast<const dm_evt_symbol_block_ranking_recovery*>(evt.get());
    if (!answer) return;
    // One answer can cover several categories because RequestRankings merges them, so each is
    // matched to its own cell.
    for (const std::string& category : answer->categories) UpdateCell(answer->symbol, category, answer->item);
    InvalidateClient();
}

void CSymbolRankingView::OnMarketActionEvent(const EventPtr& evt)
{
    const auto* action = dynamic_cast<const dm_evt_market_action*>(evt.get());
    if (!action || action->market != m_symbol.market || action->action != 2) return;
    UpdateAllCells();
    InvalidateClient();
}

void CSymbolRankingView::OnTimer(UINT_PTR id)
{
    // No pass is repeated before the first one from RequestData, and a tick that comes too soon
    // after the last pass is skipped.
    if (id == kRefreshTimer && m_passMade && qen::clock::mono_ms() - m_lastPassMs > kMinPassGapMs) RequestRankings();
    CBaseView::OnTimer(id);
}
