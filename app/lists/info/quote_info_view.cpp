/*
 * Shows the snapshot figures of one symbol in one of three row tables, chosen by the symbol's
 * kind. BuildTables reads the layouts into m_tables and m_maps, and m_kind selects the pair that
 * the other methods work on. ChangeSymbol blanks the cells and marks data as wanted; RequestData
 * then calls Load, which queries the snapshot, hands it to Fill and lets the derived panel add
 * more through FillMore. Data events for the current symbol or its market go straight to Load. The
 * two concrete panels differ in layouts, excluded items, ratio base, marks and how they activate.
 */
#include "app/lists/info/quote_info_view.h"

#include "app/charts/chart_color.h"
#include "app/config/config.h"
#include "app/lists/info/quote_info_fill.h"
#include "app/shell/event_man.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"
#include "data/item_registry.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CQuoteInfoView, CBaseView)
IMPLEMENT_DYNCREATE(CQuoteInfoExView, CBaseView)

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

constexpr uint16_t kCodeItem = 2, kNameItem = 3, kReportPeriod = 270;
constexpr uint16_t kFirstExtendedItem = 40000, kLastExtendedItem = 45999;
constexpr int kCodeSlot = 16, kWatchedSlot = 17, kMarkSlot = 122, kBackgroundSlot = 1;
constexpr uint8_t kNewTradingDay = 2;

// Markets 5 to 9 and 11 give true; 10 does not. Load and Fill both use this to choose the
// reference item.
bool IsSettlementMarket(uint8_t market) { return (market >= 5 && market <= 9) || market == 11; }

}  // namespace

CQuoteInfoPanel::CQuoteInfoPanel() = default;

CQuoteInfoPanel::~CQuoteInfoPanel() = default;

int CQuoteInfoPanel::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    BuildTables();
    return 0;
}

void CQuoteInfoPanel::BuildTables()
{
    // Table and map are emptied and refilled as a pair, because the map holds pointers to cells by
    // item number. Do not keep a pointer from GetTextCell across this call.
    for (size_t kind = 0; kind < m_tables.size(); ++kind) {
        m_tables[kind].RemoveAll();
        m_maps[kind].clear();
        CRowLayoutReader(m_tables[kind], m_maps[kind]).Read(Layout(static_cast<int>(kind)));
    }
}

XCellString* CQuoteInfoPanel::GetTextCell(uint16_t item) const
{
    const CellMap& map = m_maps[static_cast<size_t>(m_kind)];
    const auto at = map.find(item);
    // The cast also gives null for a mapped cell that is not a text cell, so callers need only one
    // null test.
    return at == map.end() ? nullptr : dynamic_cast<XCellString*>(at->second);
}

void CQuoteInfoPanel::SubscribeEvents()
{
    // 105 (server login) takes the base handling; 1102 is subscribed and ignored.
    for (const uint32_t kind : {uint32_t{105}, q_event_kind::update_market_status, q_event_kind::market_action,
                                q_event_kind::sta_memory_recovery, q_event_kind::new_memory, q_event_kind::memory_recovery})
        GetReceiver().Subscribe(static_cast<int>(kind));
    single<CEventMan>().AddReceiver(&GetReceiver());
}

int CQuoteInfoPanel::GetPreferredHeight() { return GetTable().CalcRowsHeight(0, -1); }

void CQuoteInfoPanel::RecalcLayout()
{
    CBaseView::RecalcLayout();
    // All three tables get the rectangle, not just the current one, because ChangeSymbol can
    // switch tables without running a layout here.
    for (XRowListChart& table : m_tables) table.SetRect(m_rcClient);
    InvalidateClient();
}

void CQuoteInfoPanel::DrawContent(CDC* dc) { CurrentTable().Draw(dc); }

void CQuoteInfoPanel::RegisterViewSymbols() { RegisterSymbols({m_symbol}); }

void CQuoteInfoPanel::SetIdentityCells(bool own_mark_colour)
{
    if (XCellString* code = GetTextCell(kCodeItem)) {
        code->m_textColor = XGetColor(kCodeSlot);
        code->SetText(XStr::ASC2UNC(m_symbol.code));
    }
    XCellString* name = GetTextCell(kNameItem);
    if (!name) return;
    name->SetText(XStr::ASC2UNC(GetSymbolNameEx(m_symbol)));
    // The watch list is looked up with the same GBK text as category and name.
    const block_info watched{XStr::UTF82GBK("自选股"), XStr::UTF82GBK("自选股")};
    name->m_textColor = XGetColor(BlockApi::IsBlockMember(watched, m_symbol) ? kWatchedSlot : kCodeSlot);
    // ChangeSymbol passes false, so a name cell that has its mark display off is left alone.
    // Redraw passes true and sets the mark in either case.
    if (!ShowsMarks() || (!own_mark_colour && !name->GetShowMark())) return;
    SymbolMarkItem mark;
    if (single<CConfig>().GetSymbolMarkConfig().FindMark(m_symbol, mark) && !mark.Mark.empty()) {
        name->SetMarkText(XStr::ASC2UNC(mark.Mark));
        // A stored colour of -1 means the mark has none of its own and takes the general mark
        // colour, as it does whenever own_mark_colour is false.
        name->m_markColor = own_mark_colour && mark.Color != -1 ? static_cast<COLORREF>(mark.Color) : XGetColor(kMarkSlot);
    } else {
        // Clears the mark that a previous symbol may have left in the same cell.
        name->SetMarkText(CString());
    }
}

void CQuoteInfoPanel::ChangeSymbol(const symbol_info& symbol)
{
    // An empty symbol or the one already shown changes nothing, so the cells are not blanked
    // without need.
    if ((symbol.market == 0 && symbol.code.empty()) || IsCurrent(symbol)) return;
    m_symbol = symbol;
    m_dataRequested = true;
    const int before = m_kind;
    m_kind = QuoteInfoTableKind(symbol);
    // The old symbol's reference must not colour the new symbol's values, so it is zero until a
    // snapshot brings one.
    m_reference = 0;
    // Runs after m_kind is set, so it blanks the table about to be shown. Only cells with an item
    // number are in the map; plain captions keep their text. The code and name are blanked too,
    // which is why SetIdentityCells follows.
    for (const auto& [item, cell] : CurrentMap())
        if (auto* text = dynamic_cast<XCellString*>(cell)) text->SetText(CString());
    SetIdentityCells(false);
    InvalidateClient();
    // The host sizes this panel by its preferred height, which follows the table.
    if (m_kind != before) {
        if (CWnd* parent = GetParent()) {
            // CSymbolQuoteView answers code 17 with RecalcLayout, which asks for the preferred
            // height again. The reference held here is dropped once the message is posted.
            auto* msg = new XMessage(17);
            XMsgSender(parent).Post(msg);
            msg->Release();
        }
    }
}

void CQuoteInfoPanel::RequestData(bool force)
{
    // Without force, a symbol change leads to one load: ChangeSymbol sets the flag and this call
    // uses it up.
    if (!m_dataRequested && !force) return;
    m_dataRequested = false;
    RegisterSymbols({m_symbol});
    Load();
}

void CQuoteInfoPanel::Load()
{
    std::vector<uint16_t> cell_items;
    for (const auto& [item, cell] : CurrentMap()) cell_items.push_back(item);
    // Fill has to pick the same item, or it would look for a reference that was not asked for.
    // Market 7 gives 320 and market 1 gives 106.
    const uint16_t reference_item = IsSettlementMarket(m_symbol.market) ? 320 : 106;
    const std::vector<uint16_t> items =
        QuoteInfoItemList(cell_items, reference_item, [this](uint16_t item) { return IsExcluded(item); });
    qen::rs::recordset rs;
    // When the query fails the cells keep their present texts, and FillMore still runs.
    if (QuoApi::GetMemoryRecordsetByItemno(rs, m_symbol, items) == 0) Fill(rs);
    FillMore(items);
    InvalidateClient();
}

void CQuoteInfoPanel::Fill(const qen::rs::recordset& rs)
{
    if (rs.get_reccount() == 0 || rs.get_fieldcount() == 0) return;
    QuoteInfoValueContext context;
    context.priceDigits = QuoApi::GetSymbolPriceDigit(m_symbol);
    context.volumeUnit = QuoApi::GetSymbolVolUnit(m_symbol);
    context.ratioBase = RatioBase();
    const uint16_t reference_item = IsSettlementMarket(m_symbol.market) ? 320 : 106;
    // A snapshot without the reference item leaves the value from an earlier load in force.
    if (rs.get_fieldinfo_by_item(reference_item)) {
        double reference = 0;
        rs.get_field(0, rs.get_fieldinfo_pos(reference_item)).get(reference);
        m_reference = static_cast<float>(reference);
    }
    context.reference = m_reference;
    const CItemNoConfig& catalogue = single<CConfig>().GetItemNoConfig();
    for (int i = 0; i < rs.get_fieldcount(); ++i) {
        const uint16_t item = rs.get_fieldinfo(i)->itemno;
        // Code and name belong to SetIdentityCells, which also sets their colours and the mark.
        if (item == kCodeItem || item == kNameItem || IsExcluded(item)) continue;
        XCellString* cell = GetTextCell(item);
        const tagITEMCFG* entry = catalogue.FindItem(item);
        // An item may be in the snapshot without a cell, such as a reference asked for only to
        // compare with, or without a catalogue entry to format it by.
        if (!cell || !entry) continue;
        CString text;
        COLORREF colour = cell->m_textColor;
        if (FormatQuoteInfoValue(*entry, rs.get_field(0, i), context, text, colour)) cell->SetText(text);
        // The colour is written back even when the formatter returns false; only the text then
        // stays as it was.
        cell->m_textColor = colour;
    }
    // 255 is what the caption gets when the snapshot has no report period.
    unsigned period = 255;
    if (rs.get_fieldinfo_by_item(kReportPeriod)) rs.get_field(0, rs.get_fieldinfo_pos(kReportPeriod)).get(period);
    RenameEarnings(period);
}

void CQuoteInfoPanel::RenameEarnings(unsigned period)
{
    std::vector<XCellBase*> cells;
    CurrentTable().GetAllCells(cells);
    // Captions are found by their text, so all cells are walked instead of the item map. This runs
    // after each filled snapshot, so IsEarningsCaption must also accept the texts that
    // EarningsCaption writes.
    for (XCellBase* cell : cells)
        if (auto* text = dynamic_cast<XCellString*>(cell); text && IsEarningsCaption(text->GetText()))
            text->SetText(EarningsCaption(period));
}

void CQuoteInfoPanel::Redraw()
{
    // The layouts are read again, so that a changed configuration shows at once.
    BuildTables();
    CurrentTable().SetBkColor(XGetColor(kBackgroundSlot));
    // The rebuilt cells hold no values yet, so identity and data are filled in again before the
    // layout runs.
    SetIdentityCells(true);
    Load();
    RecalcLayout();
}

// Runs for a change in whichever block, since membership of the watch list decides the name's
// colour.
void CQuoteInfoPanel::OnBlockChanged(const block_info&) { Redraw(); }

void CQuoteInfoPanel::OnMarketActionEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const dm_evt_market_action*>(evt.get());
    // The event names a market and no symbol, so the market alone decides whether this panel
    // reloads.
    if (e && e->market == m_symbol.market && e->action == kNewTradingDay) Load();
}

void CQuoteInfoPanel::OnStaMemoryEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const dm_evt_sta_memory_recovery*>(evt.get());
    if (e && e->market == m_symbol.market) Load();
}

void CQuoteInfoPanel::OnNewMemoryEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const dm_evt_new_memory*>(evt.get());
    if (e && IsCurrent(e->symbol)) Load();
}

void CQuoteInfoPanel::OnMemoryRecoveryEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const dm_evt_memory_recovery*>(evt.get());
    if (e && IsCurrent(e->symbol)) Load();
}

// ---- the two panels ----

const boost::property_tree::ptree& CQuoteInfoView::Layout(int kind) const
{
    CConfig& config = single<CConfig>();
    // Kinds other than 1 and 2 take the stock layout.
    return kind == 1 ? config.GetQuoteInfoIndex() : kind == 2 ? config.GetQuoteInfoFutures() : config.GetQuoteInfo();
}

void CQuoteInfoView::Activate()
{
    // The symbol comes first because Redraw loads for m_symbol and the table kind that follows
    // from it. Redraw reloads even when the symbol has not changed.
    ChangeSymbol(single<CSymbolManager>().GetCurrentSymbol(GetScreenIndex()));
    Redraw();
    CBaseView::Activate();
}

const boost::property_tree::ptree& CQuoteInfoExView::Layout(int kind) const
{
    CConfig& config = single<CConfig>();
    return kind == 1 ? config.GetQuoteInfoExIndex() : kind == 2 ? config.GetQuoteInfoExFutures() : config.GetQuoteInfoEx();
}

void CQuoteInfoExView::Activate()
{
    // Nothing is loaded here: an unchanged symbol keeps its cells, and a new one waits for
    // RequestData.
    ChangeSymbol(single<CSymbolManager>().GetCurrentSymbol(GetScreenIndex()));
    CBaseView::Activate();
}

void CQuoteInfoExView::FillMore(const std::vector<uint16_t>& items)
{
    for (const uint16_t item : items) {
        // Both ends belong to the range, so 40000 and 45999 are fetched and 46000 is not.
        if (item < kFirstExtendedItem || item > kLastExtendedItem) continue;
        XCellString* cell = GetTextCell(item);
        if (!cell) continue;
        qen::rs::field value;
        std::string text;
        // A failed fetch leaves the text empty, so the cell is cleared and shows no value of an
        // earlier symbol.
        if (GetXItemNoRecordField(m_symbol, item, value) == 0) value.get(text);
        cell->SetText(XStr::ASC2UNC(text));
    }
}

void CQuoteInfoExView::OnLButtonDown(UINT flags, CPoint point)
{
    CurrentTable().NextPage();
    InvalidateClient();
    CBaseView::OnLButtonDown(flags, point);
}
