// A page's layout file: PAGE / SPLITTER with its rows, columns, sizes and fold mask, one GRID per
// cell holding a nested SPLITTER or a VIEW with the view's own settings.
#include "app/config/config_xml.h"
#include "app/pages/base_view.h"
#include "app/pages/page_frame.h"
#include "app/pages/view_manager.h"
#include "base/common/xstr.h"

#include <boost/serialization/singleton.hpp>

namespace {

namespace cx = config_xml;

// SavePageLayout compares page names with this one and reports success for a match without writing
// a file.
const char kBuiltInPage[] = "\xB4\xB4\xBD\xA8\xB0\xE6\xC3\xE6";  // 创建版面

// A table holds at most this many rows and columns: a count from a file is checked before the
// table allocates its cells.
constexpr int kMaxLines = 100;

// An integer attribute: `fallback` when absent; false for text that is no number.
bool read_int(const cx::pt::ptree& node, const char* name, int fallback, int& out)
{
    const auto text = cx::attribute(node, name);
    if (!text) {
        out = fallback;
        return true;
    }
    const auto value = cx::parse_number<int>(*text);
    if (!value) return false;
    out = *value;
    return true;
}

// One number per row or column, in index order. LoadSplitter counts on that order when it gives
// the i-th number to line i.
std::vector<int> sizes_of(const CSSplitter& table, bool rows)
{
    std::vector<int> sizes;
    const int count = rows ? table.GetRows() : table.GetColumns();
    for (int i = 0; i < count; ++i) sizes.push_back(rows ? table.GetRowHeight(i) : table.GetColumnWidth(i));
    return sizes;
}

}  // namespace

// Fills the table that the caller has put in page.root. A failure part way leaves the cells read
// so far in it, so the caller has to decide what becomes of the grid.
bool CPageFrame::LoadPageLayout(Page& page, const std::string& path)
{
    if (!page.root || path.empty()) return false;
    cx::pt::ptree doc;
    if (cx::read_file(path, doc) != cx::read_result::ok) return false;
    const cx::pt::ptree* root = cx::child(doc, "PAGE");
    const cx::pt::ptree* splitter = root ? cx::child(*root, "SPLITTER") : nullptr;
    if (!splitter) return false;
    // A view whose settings lack a required element ends its reading with the tree's error:
    // the page is then not loaded.
    try {
        return LoadSplitter(*splitter, page.root.get());
    } catch (const cx::pt::ptree_error&) {
        return false;
    }
}

// Shapes the table first, then fills its cells, calling itself for nested tables. A false from any
// depth ends the whole reading.
bool CPageFrame::LoadSplitter(const LayoutNode& node, CSSplitter* splitter)
{
    if (!splitter) return false;
    int rows = 0, columns = 0, fold_mask = 0;
    if (!read_int(node, "Rows", 0, rows) || !read_int(node, "Cols", 0, columns) ||
        !read_int(node, "FoldMask", 0, fold_mask))
        return false;
    if (rows < 0 || rows > kMaxLines || columns < 0 || columns > kMaxLines) return false;
    // The lines must exist before the heights and widths below can be set on them.
    splitter->Split(rows, columns);
    splitter->SetRect(XStr::String2Rect(cx::raw_attribute(node, "Rect")));
    std::vector<int> heights, widths;
    XStr::SplitInt(cx::raw_attribute(node, "RowH"), heights);
    XStr::SplitInt(cx::raw_attribute(node, "ColW"), widths);
    for (size_t i = 0; i < heights.size(); ++i) splitter->SetRowHeight(static_cast<int>(i), heights[i]);
    for (size_t i = 0; i < widths.size(); ++i) splitter->SetColumnWidth(static_cast<int>(i), widths[i]);
    splitter->SetFoldTypeMask(static_cast<unsigned>(fold_mask));
    splitter->AdjustLayout();
    splitter->RecalcLayout();

    CViewManager& factory = boost::serialization::singleton<CViewManager>::get_mutable_instance();
    for (const auto& [tag, grid] : node) {
        // The element's other children are not cells and are passed over.
        if (tag != "GRID") continue;
        // Row and Col default to -1 so that a GRID without them is not mistaken for the cell at 0,
        // 0.
        int row = -1, column = -1, min_w = 0, min_h = 0, fix_w = 0, fix_h = 0, type = 0;
        // The type is range-checked because it is narrowed to 16 bits below, where 65537 would
        // turn into view type 1.
        if (!read_int(grid, "Row", -1, row) || !read_int(grid, "Col", -1, column) || !read_int(grid, "MinW", 0, min_w) ||
            !read_int(grid, "MinH", 0, min_h) || !read_int(grid, "FixW", 0, fix_w) || !read_int(grid, "FixH", 0, fix_h) ||
            !read_int(grid, "ViewType", 0, type) || type < 0 || type > 0xFFFF)
            return false;
        auto* cell = dynamic_cast<CSSplitterGrid*>(splitter->GetGrid(row, column));
        // A GRID for which the table has no cell is skipped and does not fail the page.
        if (!cell) continue;
        cell->SetMinSize(CSize(min_w, min_h));
        cell->SetFixedSize(CSize(fix_w, fix_h));
        // ViewType 0, also the value when the attribute is absent, stands for a nested table; any
        // other value is handed to the view factory.
        if (type != 0) {
            std::string name;
            CBaseView* view = factory.CreateView(name, static_cast<uint16_t>(type), this, GetOwnerWindow(), nullptr);
            if (!view) return false;
            // The view enters its cell before its settings are read, so a reading that fails or
            // throws leaves it in the grid and not without a holder.
            cell->SetView(view);
            const cx::pt::ptree* settings = cx::child(grid, "VIEW");
            // The VIEW element is required even when it holds nothing. An empty one, as
            // SaveSplitter writes for a cell without a view, leaves the view as the factory made
            // it.
            if (!settings) return false;
            if (!settings->empty()) view->LoadSettings(*settings);
        } else {
            const cx::pt::ptree* nested = cx::child(grid, "SPLITTER");
            if (!nested) return false;
            // An empty SPLITTER is accepted and leaves the cell without a child table.
            if (nested->empty()) continue;
            auto* table = new CSSplitter(this, splitter);
            // Attached before it is filled, so that a failure inside the nested table does not
            // lose the pointer.
            cell->SetChildTable(table);
            if (!LoadSplitter(*nested, table)) return false;
        }
    }
    return true;
}

// Returns true when there is nothing to write and false when the page has no grid, its read had
// failed or the writing failed.
bool CPageFrame::SavePageLayout(Page& page, const std::string& path)
{
    if (!page.root) return false;
    if (!page.modified || page.Name == kBuiltInPage) return true;
    // What a failed read left is not the page: the good file stays.
    if (page.loadFailed) return false;
    // GetPageFilePath may be empty too, when the page has no file on this screen; WriteLayout then
    // returns false.
    if (!WriteLayout(page.root.get(), path.empty() ? GetPageFilePath(page) : path)) return false;
    // Cleared only after a successful write, so a failed one is tried again at the next save.
    page.modified = false;
    return true;
}

// The whole tree is built in memory before the target is touched: if a view refuses to save, the
// existing file stays as it was. A null root fails in SaveSplitter.
bool CPageFrame::WriteLayout(CSSplitter* root, const std::string& target)
{
    cx::pt::ptree doc;
    cx::pt::ptree& splitter = cx::add_element(cx::add_element(doc, "PAGE"), "SPLITTER");
    return SaveSplitter(splitter, root) && !target.empty() && cx::write_file(target, doc);
}

// The counterpart of LoadSplitter: the attribute and element names here must stay the ones it
// reads. One cell that fails makes the whole save fail.
bool CPageFrame::SaveSplitter(LayoutNode& node, CSSplitter* splitter)
{
    if (!splitter) return false;
    cx::set_attribute(node, "Rows", std::to_string(splitter->GetRows()));
    cx::set_attribute(node, "Cols", std::to_string(splitter->GetColumns()));
    cx::set_attribute(node, "Rect", XStr::Rect2String(splitter->GetRect()));
    cx::set_attribute(node, "RowH", XStr::CombineInt(sizes_of(*splitter, true)));
    cx::set_attribute(node, "ColW", XStr::CombineInt(sizes_of(*splitter, false)));
    // Left out when zero, which is the value LoadSplitter assumes for a missing FoldMask.
    if (const unsigned mask = splitter->GetFoldTypeMask(); mask != 0) cx::set_attribute(node, "FoldMask", std::to_string(mask));
    // Cells are written row by row: for a 2 by 2 table (0,0), (0,1), (1,0), (1,1). Each carries
    // its own Row and Col, so the reading does not depend on this order.
    for (int row = 0; row < splitter->GetRows(); ++row)
        for (int column = 0; column < splitter->GetColumns(); ++column) {
            auto* cell = dynamic_cast<CSSplitterGrid*>(splitter->GetGrid(row, column));
            if (!cell) continue;
            cx::pt::ptree grid;
            const CSize min = cell->GetMinSize(), fixed = cell->GetFixedSize();
            cx::set_attribute(grid, "Row", std::to_string(row));
            cx::set_attribute(grid, "Col", std::to_string(column));
            cx::set_attribute(grid, "MinW", std::to_string(min.cx));
            cx::set_attribute(grid, "MinH", std::to_string(min.cy));
            cx::set_attribute(grid, "FixW", std::to_string(fixed.cx));
            cx::set_attribute(grid, "FixH", std::to_string(fixed.cy));
            // A child table is looked for before a view, and its type 0 sends LoadSplitter down
            // the nested branch.
            if (auto* nested = dynamic_cast<CSSplitter*>(cell->GetChildTable())) {
                cx::set_attribute(grid, "ViewType", "0");
                if (!SaveSplitter(cx::add_element(grid, "SPLITTER"), nested)) return false;
            } else if (auto* view = dynamic_cast<CBaseView*>(cell->GetView())) {
                cx::set_attribute(grid, "ViewType", std::to_string(view->GetStoredViewType()));
                if (!view->SaveSettings(cx::add_element(grid, "VIEW"))) return false;
            } else {
                // A cell without a view is read back as a plain view rather than failing the page.
                cx::set_attribute(grid, "ViewType", "1");
                cx::add_element(grid, "VIEW");
            }
            // push_back stores a copy, so the cell's element has to be complete by now.
            node.push_back(cx::pt::ptree::value_type("GRID", grid));
        }
    return true;
}
