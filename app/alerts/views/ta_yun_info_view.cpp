/*
 * Keeps three row layouts, one per symbol kind, and fills the cells of the one in use from
 * analysis snapshots of the current symbol and its companion index. BuildLayouts derives from each
 * layout the cells that show values and a record set of the fields they need; Reload has that set
 * refilled and FillCells spreads its records over the cells. ChangeSymbol picks layout and
 * companion and marks data as wanted, and RequestData then registers the symbols and reads them.
 * Market and analysis events lead back to Reload.
 */
#include "app/alerts/views/ta_yun_info_view.h"

#include "app/charts/chart_color.h"
#include "app/config/config.h"
#include "app/shell/event_man.h"
#include "base/common/xstr.h"
#include "base/recordset.h"
#include "data/item_registry.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

IMPLEMENT_DYNCREATE(CTAYunInfoView, CBaseView)

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

constexpr uint16_t kCodeItem = 2, kNameItem = 3;
constexpr uint16_t kTaTypeItem = 23;
// Source items from here on are values of the market as a whole (taken from the index).
constexpr uint16_t kFirstMarketItem = 7000;
// This item's value is shown against the next one, which the snapshot must carry too.
constexpr uint16_t kPairedItem = 7027;
constexpr int kBackgroundSlot = 1, kRiseSlot = 12, kFallSlot = 13, kFlatSlot = 14, kCodeSlot = 16, kWatchedSlot = 17;
constexpr uint8_t kNewTradingDay = 2;

bool HasTypeRecord(uint16_t item, ItemNoTypeInfo_t& info) { return GetItemNoTypeInfo(item, info); }

// The value of a field by its own type: the snapshot mixes 8- and 16-bit integers with floats.
double FieldValue(const qen::rs::recordset& records, int record, int field)
{
    double value = 0;
    records.get_field(record, field).get(value);
    return value;
}

using ValueCell = CTAYunInfoView::ValueCell;

// Cells whose item has no type record are left out. The entries copy the map's cell pointers, so
// the list holds only until the layout is read again.
std::vector<ValueCell> ValueCells(const CTAYunInfoView::CellMap& map)
{
    std::vector<ValueCell> cells;
    for (const auto& [item, cell] : map) {
        ValueCell value;
        if (!HasTypeRecord(item, value.info)) continue;
        value.cell = cell;
        value.analysis = ItemNoIsTAItemNo(item);
        cells.push_back(std::move(value));
    }
    return cells;
}

// A record set of the type item and the source fields of the cells' analysis items.
qen::rs::recordset SnapshotFields(const std::vector<ValueCell>& cells)
{
    // Several cells may show one source item for different periods; append keeps the first entry,
    // so the item is read once. Field order is free, because FillCells finds fields by item
    // number.
    std::vector<qen::rs::rs_fieldinfo_t> fields;
    const auto append = [&fields](uint16_t item, uint8_t type, uint8_t width) {
        for (const qen::rs::rs_fieldinfo_t& f : fields)
            if (f.itemno == item) return;
        fields.push_back({item, type, 0, width});
    };
    uint8_t type = 0, width = 0;
    if (!GetItemNoTypeInfo(kTaTypeItem, type, width)) return {};
    append(kTaTypeItem, type, width);
    for (const ValueCell& c : cells) {
        if (!c.analysis || !GetItemNoTypeInfo(c.info.id, type, width)) continue;
        append(c.info.id, type, width);
        // The partner takes the type and width of 7027. If a cell shows 7028 itself, append drops
        // whichever request comes second.
        if (c.info.id == kPairedItem) append(kPairedItem + 1, type, width);
    }
    return qen::rs::recordset(static_cast<uint16_t>(fields.size()), fields.data(), 1);
}

void ShowValue(const ValueCell& shown, double value, const qen::rs::recordset& records, int record, int next_field)
{
    const uint16_t source = shown.info.id;
    if (auto* text = dynamic_cast<XCellString*>(shown.cell)) {
        // The text is looked up by the raw number, the direction by the same 16 bits read as
        // signed: a stored 65535 asks for the text of 65535 but the direction of -1. A negative
        // direction picks the fall colour.
        const int signedValue = static_cast<int16_t>(static_cast<int>(value));
        text->SetText(XStr::ASC2UNC(QuoApi::GetTAMemoryString(source, static_cast<int>(value))));
        const int dir = GetTAItemNoValueDir(source, signedValue);
        text->m_textColor = XGetColor(dir < 0 ? kFallSlot : dir > 0 ? kRiseSlot : kFlatSlot);
    } else if (auto* pk = dynamic_cast<XCellDuoKongPK*>(shown.cell)) {
        pk->SetLongValue(static_cast<float>(value));
        if (next_field >= 0) pk->SetShortValue(static_cast<float>(FieldValue(records, record, next_field)));
    } else if (auto* column = dynamic_cast<XCellDKColumn*>(shown.cell)) {
        column->SetLongValue(static_cast<float>(value));
    }
}

// Fills the cells from the records of one symbol's snapshot; `market_cells` chooses the cells of
// source items 7000 and above, or the others, unless `every_cell`.
void FillCells(const std::vector<ValueCell>& cells, const qen::rs::recordset& records, bool every_cell, bool market_cells)
{
    const int typePos = records.get_fieldinfo_pos(kTaTypeItem);
    if (typePos < 0) return;
    struct Placed {
        const ValueCell* shown;
        int field;
        int next_field;  // the field of the next item, the second value of a comparison bar
    };
    std::vector<Placed> placed;
    for (const ValueCell& c : cells) {
        // A cell stays when its side of 7000 is the one asked for: with market_cells true, source
        // item 7027 stays and 6999 is skipped; with false, the reverse.
        if (!every_cell && (c.info.id >= kFirstMarketItem) != market_cells) continue;
        const int field = records.get_fieldinfo_pos(c.info.id);
        if (field >= 0) placed.push_back({&c, field, records.get_fieldinfo_pos(static_cast<uint16_t>(c.info.id + 1))});
    }
    for (uint32_t r = 0; r < records.get_reccount(); ++r) {
        const int record = static_cast<int>(r);
        const auto taType = static_cast<uint16_t>(FieldValue(records, record, typePos));
        // A record fills the cells whose sub_id equals its type; if two records carry the same
        // type, the later one overwrites the earlier.
        for (const Placed& p : placed)
            if (p.shown->info.sub_id == taType) ShowValue(*p.shown, FieldValue(records, record, p.field), records, record, p.next_field);
    }
}

}  // namespace

int TAYunLayoutKind(const symbol_info& symbol)
{
    const uint8_t m = symbol.market;
    // Tested before the index question, so an index in one of these markets still gets the futures
    // layout.
    if ((m >= 5 && m <= 9) || m == 11) return CTAYunInfoView::kFutures;
    return QuoApi::SymbolIsIndex(symbol) ? CTAYunInfoView::kIndex : CTAYunInfoView::kStock;
}

CTAYunInfoView::CTAYunInfoView() = default;

CTAYunInfoView::~CTAYunInfoView() = default;

int CTAYunInfoView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    BuildLayouts();
    return 0;
}

void CTAYunInfoView::BuildLayouts()
{
    CConfig& config = single<CConfig>();
    // The order has to follow LayoutKind, since m_kind indexes the arrays filled below: stock 0,
    // index 1, futures 2.
    const boost::property_tree::ptree* trees[] = {&config.GetTAYunInfo(), &config.GetTAYunInfoIndex(),
                                                  &config.GetTAYunInfoFutures()};
    for (size_t kind = 0; kind < m_layouts.size(); ++kind) {
        // The map, value cells and snapshot all derive from the layout read here, so the four are
        // renewed together; a value cell kept from before would point into the emptied layout.
        m_layouts[kind].RemoveAll();
        m_maps[kind].clear();
        CRowLayoutReader(m_layouts[kind], m_maps[kind]).Read(*trees[kind]);
        m_valueCells[kind] = ValueCells(m_maps[kind]);
        m_snapshots[kind] = SnapshotFields(m_valueCells[kind]);
    }
}

XCellBase* CTAYunInfoView::GetCell(uint16_t item) const
{
    const CellMap& map = m_maps[static_cast<size_t>(m_kind)];
    const auto at = map.find(item);
    return at == map.end() ? nullptr : at->second;
}

void CTAYunInfoView::SubscribeEvents()
{
    for (const uint32_t kind : {uint32_t{105}, q_event_kind::market_action, q_event_kind::new_ta_memory,
                                q_event_kind::ta_memory_recovery})
        GetReceiver().Subscribe(static_cast<int>(kind));
    single<CEventMan>().AddReceiver(&GetReceiver());
}

int CTAYunInfoView::GetPreferredHeight() { return GetLayout().CalcRowsHeight(0, -1); }

void CTAYunInfoView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    // The rows take their height plus 4 pixels and the rest becomes m_lowerArea. With a client
    // from 0 to 300, rows of 200 leave 204 to 300; rows of 320 would end at 324, so the top is
    // held at 300 and the area is empty.
    const int bottom = m_rcClient.top + CurrentLayout().CalcRowsHeight(0, -1) + 4;
    CurrentLayout().SetRect(CRect(m_rcClient.left, m_rcClient.top, m_rcClient.right, bottom));
    m_lowerArea = CRect(m_rcClient.left, std::min<int>(bottom, m_rcClient.bottom), m_rcClient.right, m_rcClient.bottom);
    InvalidateClient();
}

void CTAYunInfoView::DrawContent(CDC* dc)
{
    CurrentLayout().Draw(dc);
    // OnEraseBkgnd erases nothing, so the space under the rows has to be painted here.
    if (!m_lowerArea.IsRectEmpty()) dc->FillSolidRect(&m_lowerArea, XGetColor(kBackgroundSlot));
}

std::vector<symbol_info> CTAYunInfoView::ShownSymbols() const
{
    // An index is its own companion and is listed once; an empty companion is left out too.
    std::vector<symbol_info> symbols{m_symbol};
    if (!(m_companion == m_symbol) && !(m_companion.market == 0 && m_companion.code.empty())) symbols.push_back(m_companion);
    return symbols;
}

std::vector<clouditem_info> CTAYunInfoView::CollectCloudItems(const std::vector<symbol_info>& symbols) const
{
    std::vector<ItemNoTypeInfo_t> records;
    for (const auto& [item, cell] : m_maps[static_cast<size_t>(m_kind)]) {
        ItemNoTypeInfo_t info;
        if (HasTypeRecord(item, info) && info.vtype == item_kind::cloud_value) records.push_back(info);
    }
    std::vector<clouditem_info> items;
    for (const symbol_info& symbol : symbols)
        for (const ItemNoTypeInfo_t& info : records) items.push_back({1, symbol.market, symbol.code, info.name, info.sub_id});
    return items;
}

bool CTAYunInfoView::RegisterShownSymbols()
{
    const std::vector<symbol_info> symbols = ShownSymbols();
    RegisterCloudItems(CollectCloudItems(symbols));
    return RegisterSymbols(symbols);
}

void CTAYunInfoView::RegisterViewSymbols() { RegisterShownSymbols(); }

void CTAYunInfoView::SetIdentityCells()
{
    if (auto* code = dynamic_cast<XCellString*>(GetCell(kCodeItem))) {
        code->m_textColor = XGetColor(kCodeSlot);
        code->SetText(XStr::ASC2UNC(m_symbol.code));
    }
    if (auto* name = dynamic_cast<XCellString*>(GetCell(kNameItem))) {
        name->SetText(XStr::ASC2UNC(QuoApi::GetSymbolName(m_symbol)));
        const block_info watched{XStr::UTF82GBK("自选股"), XStr::UTF82GBK("自选股")};
        name->m_textColor = XGetColor(BlockApi::IsBlockMember(watched, m_symbol) ? kWatchedSlot : kCodeSlot);
    }
}

void CTAYunInfoView::ChangeSymbol(const symbol_info& symbol)
{
    if ((symbol.market == 0 && symbol.code.empty()) || symbol == m_symbol) return;
    m_symbol = symbol;
    m_dataRequested = true;
    m_companion = QuoApi::SymbolIsIndex(symbol) ? symbol : QuoApi::GetSymbolMainIndex(symbol);
    const int before = m_kind;
    m_kind = TAYunLayoutKind(symbol);
    // m_kind already names the new layout here, which may still hold texts of the symbol it showed
    // last. The sweep blanks code and name too, so SetIdentityCells has to follow it.
    for (const auto& [item, cell] : CurrentMap())
        if (auto* text = dynamic_cast<XCellString*>(cell)) text->SetText(CString());
    SetIdentityCells();
    RecalcLayout();
    // The host sizes the panel by its preferred height, which follows the layout.
    if (m_kind != before) {
        if (CWnd* parent = GetParent()) {
            auto* msg = new XMessage(17);
            XMsgSender(parent).Post(msg);
            msg->Release();
        }
    }
}

void CTAYunInfoView::RequestData(bool force)
{
    // The mark set by ChangeSymbol is used up by one read; later calls do nothing until it is set
    // again, unless forced.
    if (!m_dataRequested && !force) return;
    m_dataRequested = false;
    RegisterShownSymbols();
    for (const symbol_info& symbol : ShownSymbols()) Reload(symbol);
    InvalidateClient();
}

void CTAYunInfoView::Reload(const symbol_info& symbol)
{
    // One set per layout serves both symbols, so it holds just the last one read and is spread
    // over the cells at once. A failed read leaves the cells as they are.
    qen::rs::recordset& records = m_snapshots[static_cast<size_t>(m_kind)];
    if (!records.is_valid() || QuoApi::GetTAMemoryRecordset(symbol, records) != 0) return;
    // For a stock with an index, the stock's snapshot fills the items below 7000 and the index's
    // those from 7000 on; when the companion is the symbol itself, its one snapshot fills both.
    FillCells(m_valueCells[static_cast<size_t>(m_kind)], records, m_companion == m_symbol, symbol == m_companion);
}

void CTAYunInfoView::FillValues(const qen::rs::recordset& records, const symbol_info& owner)
{
    FillCells(m_valueCells[static_cast<size_t>(m_kind)], records, m_companion == m_symbol, owner == m_companion);
}

void CTAYunInfoView::Redraw()
{
    // Rebuilding leaves fresh cells without values or position, so identity, values and layout are
    // all restored; the symbols stay the same and are not registered again.
    BuildLayouts();
    CurrentLayout().SetBkColor(XGetColor(kBackgroundSlot));
    SetIdentityCells();
    for (const symbol_info& symbol : ShownSymbols()) Reload(symbol);
    RecalcLayout();
}

void CTAYunInfoView::OnMarketActionEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const dm_evt_market_action*>(evt.get());
    // The market of the current symbol alone decides, but the companion is read again with it.
    if (!e || e->market != m_symbol.market || e->action != kNewTradingDay) return;
    for (const symbol_info& symbol : ShownSymbols()) Reload(symbol);
    InvalidateClient();
}

void CTAYunInfoView::OnNewTaMemoryEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const dm_evt_new_ta_memory*>(evt.get());
    if (!e) return;
    // For an index both symbols are equal and the first branch does the single read. Events of
    // other symbols return without a repaint.
    if (e->symbol == m_symbol) Reload(m_symbol);
    else if (e->symbol == m_companion) Reload(m_companion);
    else return;
    InvalidateClient();
}

void CTAYunInfoView::OnTaMemoryRecoveryEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const dm_evt_ta_memory_recovery*>(evt.get());
    if (!e) return;
    if (e->symbol == m_symbol) Reload(m_symbol);
    else if (e->symbol == m_companion) Reload(m_companion);
    else return;
    InvalidateClient();
}
