/*
 * Turns a layout tree into rows and cells. Read takes the defaults from the layout element, then
 * builds each row completely, cell by cell, before handing it to the chart; missing attributes
 * fall back to those defaults or to palette colours. The chart owns rows and cells, while the cell
 * map holds plain pointers into them, so whoever empties the chart must also drop the map's
 * entries.
 */
#include "app/pages/row_layout_reader.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/config/item_attributes.h"
#include "base/common/xstr.h"

#include <boost/property_tree/ptree.hpp>

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

constexpr int kListBackgroundSlot = 1;
constexpr int kSeparatorSlot = 4;
constexpr int kNoFillSlot = 126;
constexpr int kTextSlot = 9;
constexpr int kMarkSlot = 122;
constexpr int kLongSlot = 29;
constexpr int kShortSlot = 30;

// The values of the "Ty" attribute; they match what GetType returns for the cells.
enum CellClass : uint8_t { PlainCell = 0, TextCell = 1, LongShortColumn = 2, LongShortCompare = 3 };

// A COLORREF as the file writes it: a signed or unsigned 32-bit decimal (-1 is no colour).
COLORREF color_attribute(const ptree& element, const char* name, COLORREF fallback) {
    const auto text = cx::attribute(element, name);
    if (!text) return fallback;
    const auto value = cx::parse_integer(*text);
    // Both ways of writing a colour pass: -1 and 4294967295 each become 0xFFFFFFFF, the kNoColor
    // value. A number outside both 32-bit ranges gives the fallback.
    if (!value || *value < INT32_MIN || *value > static_cast<int64_t>(UINT32_MAX)) return fallback;
    return static_cast<COLORREF>(static_cast<uint32_t>(*value));
}

// The property tree keeps attributes and comments as children under these special names, so an
// element with attributes alone still counts as empty.
bool has_child_element(const ptree& layout) {
    for (const auto& [name, child] : layout)
        if (name != "<xmlattr>" && name != "<xmlcomment>") return true;
    return false;
}

// Values from the layout element, used by a row without its own height and a cell without its own
// font.
struct LayoutDefaults {
    int height;
    int font;
};

// An unknown kind gives a plain cell. Null means out of memory, which the caller has to check.
XCellBase* make_cell(uint8_t kind) {
    switch (kind) {
    case TextCell: return new (std::nothrow) XCellString;
    case LongShortColumn: return new (std::nothrow) XCellDKColumn;
    case LongShortCompare: return new (std::nothrow) XCellDuoKongPK;
    default: return new (std::nothrow) XCellBase;
    }
}

// The class attributes of the cell; false for a plain cell, which shows no item.
bool read_class_attributes(const ptree& element, XCellBase& cell, const LayoutDefaults& layout) {
    if (auto* text = dynamic_cast<XCellString*>(&cell)) {
        // Vertical centring is added whatever flags the file gives.
        text->SetFormat(static_cast<UINT>(cx::number_attribute<int32_t>(element, "Agn", 0)) | DT_VCENTER);
        text->SetText(XStr::ASC2UNC(cx::text_attribute(element, "Txt")));
        text->m_textColor = color_attribute(element, "TxtColor", XGetColor(kTextSlot));
        text->SetFont(XGetFont(cx::number_attribute<int32_t>(element, "Ft", layout.font)));
        // Only the look of the mark is read; its text stays empty until SetMarkText is called.
        if (cx::number_attribute<uint16_t>(element, "ShowMark", 0) != 0) {
            text->SetShowMark(true);
            text->m_markColor = color_attribute(element, "MarkColor", XGetColor(kMarkSlot));
            text->SetMarkFont(XGetFont(cx::number_attribute<int32_t>(element, "MarkFt", layout.font)));
        }
        return true;
    }
    // XCellDuoKongPK derives from XCellDKColumn, so this branch serves both long/short kinds.
    if (auto* bar = dynamic_cast<XCellDKColumn*>(&cell)) {
        bar->SetColors(color_attribute(element, "DColor", XGetColor(kLongSlot)), color_attribute(element, "KColor", XGetColor(kShortSlot)));
        bar->SetFont(XGetFont(cx::number_attribute<int32_t>(element, "Ft", layout.font)));
        return true;
    }
    return false;
}

// The item the cell shows: its fixed or dynamic number, or for an unknown kind the "I" value.
uint16_t cell_item(const ptree& element) {
    const cx::item_reference item = cx::read_item_reference(element);
    return item.kind >= 1 && item.kind <= 4 ? item.number : item.key;
}

}  // namespace

bool CRowLayoutReader::Read(const ptree& layout) {
    // Leaves before anything is changed, so chart and map are untouched for an empty layout.
    if (!has_child_element(layout)) return false;
    const LayoutDefaults defaults{cx::number_attribute<int32_t>(layout, "Height", 18), cx::number_attribute<int32_t>(layout, "Ft", 0)};
    m_rows.SetBkColor(color_attribute(layout, "BkColor", XGetColor(kListBackgroundSlot)));
    for (const auto& [name, rowElement] : layout) {
        // Also passes over the attribute node, which is a child in the tree like the rows.
        if (name != "ROW") continue;
        std::unique_ptr<XRow> row(new (std::nothrow) XRow);
        if (!row) return false;
        const bool separator = cx::number_attribute<int32_t>(rowElement, "Sep", 0) != 0;
        row->SetHeight(cx::number_attribute<int32_t>(rowElement, "Height", defaults.height));
        // A separator is filled with the border colour whatever its own background says.
        row->SetFill(separator ? static_cast<int>(XGetColor(kSeparatorSlot))
                               : static_cast<int>(color_attribute(rowElement, "BkColor", XCellBase::kNoColor)));
        // XRow::Draw paints with the colour of this slot; the fill value above only decides, by
        // being -1, that nothing is painted.
        row->SetBkIndex(separator ? kSeparatorSlot : kNoFillSlot);
        // Entered in the map only with their row, so that a dropped row leaves no pointer behind.
        std::vector<std::pair<uint16_t, XCellBase*>> items;
        for (const auto& [cellName, cellElement] : rowElement) {
            if (cellName != "CELL") continue;
            // The pointer owns the cell until AddCell, so a cell or row under construction is
            // freed on an early return.
            std::unique_ptr<XCellBase> cell(make_cell(cx::number_attribute<uint8_t>(cellElement, "Ty", PlainCell)));
            if (!cell) return false;
            if (read_class_attributes(cellElement, *cell, defaults)) {
                const uint16_t item = cell_item(cellElement);
                // Item 0 means the cell shows none. The address stays valid after the release
                // below, since only the ownership moves.
                if (item != 0) items.emplace_back(item, cell.get());
            }
            cell->SetBkColor(color_attribute(cellElement, "BkColor", XCellBase::kNoColor));
            // Set before AddCell, which lays the row out by the widths. The default of -1 gives
            // the cell a share of the free width.
            cell->SetWidth(cx::number_attribute<int32_t>(cellElement, "W", -1));
            row->AddCell(cell.release());
        }
        // When two cells show the same item, the later one takes the map entry; the earlier is
        // still drawn but no longer reached through the map.
        for (const auto& [item, cell] : items) m_cells[item] = cell;
        m_rows.AddRow(row.release());
    }
    return true;
}
