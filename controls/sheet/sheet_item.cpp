/*
 * Stores one row's cells in a sparse vector of owned pointers, where null means that no cell has
 * been made. Reads go through FindGrid and take a null or out-of-range entry as default values, so
 * a row may hold fewer entries than the sheet has columns. When a cell is created or changes kind,
 * ReplaceGrid grows the vector and destroys the old cell. The attribute setters reach it through
 * GridForValue, the list setters through EnsureListGrid.
 */
#include "controls/sheet/sheet_item.h"

#include "controls/sheet/sheet_values.h"

#include <utility>

using sheet_values::store_changed;

CSItem::~CSItem() { RemoveAll(); }

int CSItem::SetStyle(WORD style) { return store_changed(m_nStyle, style); }
int CSItem::SetState(BYTE state) { return store_changed(m_nState, state); }
int CSItem::SetHeight(int height) { return store_changed(m_nHeight, height); }
int CSItem::SetTextColor(COLORREF color) { return store_changed(m_crText, color); }
int CSItem::SetBkColor(COLORREF color) { return store_changed(m_crBk, color); }

tagSSBaseItemGrid* CSItem::CreateGrid(int) { return new tagSSTextItemGrid; }

// Grows only: with 2 entries, index 5 gives 6, the new ones null.
void CSItem::InitGridVec(int index) {
    if (index >= static_cast<int>(m_vGrids.size())) m_vGrids.resize(static_cast<size_t>(index) + 1, nullptr);
}

// Takes ownership of `grid`. Callers turn away a negative index first, because it is cast to
// size_t unchecked.
void CSItem::ReplaceGrid(int index, tagSSBaseItemGrid* grid) {
    InitGridVec(index);
    // The reference is taken after the vector has grown, since growing may move the entries.
    tagSSBaseItemGrid*& slot = m_vGrids[static_cast<size_t>(index)];
    if (slot != grid) delete slot;
    slot = grid;
}

tagSSListItemGrid* CSItem::EnsureListGrid(int index) {
    tagSSBaseItemGrid* grid = FindGrid(index);
    if (grid && grid->nType == SHEET_GRID_LIST) return static_cast<tagSSListItemGrid*>(grid);
    // The new list starts from its defaults; nothing of a text cell that stood here is carried
    // over.
    auto* list = new tagSSListItemGrid;
    ReplaceGrid(index, list);
    return list;
}

// An existing cell is returned even for a default value, so that a colour or image can be set
// back. Over no cell, SetGridImage(3, -1) makes nothing and answers 0, while SetGridImage(3, 5)
// makes the cell first. If an override of CreateGrid returns null, the setter answers 0.
tagSSBaseItemGrid* CSItem::GridForValue(int index, bool is_default) {
    if (index < 0) return nullptr;
    if (tagSSBaseItemGrid* grid = FindGrid(index)) return grid;
    if (is_default) return nullptr;
    tagSSBaseItemGrid* grid = CreateGrid(index);
    ReplaceGrid(index, grid);
    return grid;
}

int CSItem::SetGridText(int index, LPCTSTR text) {
    if (index < 0) return 0;
    // Copied first, because the text may belong to the cell that ReplaceGrid destroys below.
    const CString value(text);
    tagSSBaseItemGrid* grid = FindGrid(index);
    if (grid && grid->nType == SHEET_GRID_TEXT) return store_changed(static_cast<tagSSTextItemGrid*>(grid)->strText, value);
    if (value.IsEmpty()) return 0;
    auto* cell = new tagSSTextItemGrid;
    cell->strText = value;
    ReplaceGrid(index, cell);
    return 1;
}

CString CSItem::GetGridText(int index) const {
    const CString* text = FindGridText(index);
    return text ? *text : CString();
}

// The pointer reaches into the cell itself, so it is good only until that cell is replaced,
// removed or given other items.
const CString* CSItem::FindGridText(int index) const {
    const tagSSBaseItemGrid* grid = FindGrid(index);
    if (!grid) return nullptr;
    if (grid->nType == SHEET_GRID_TEXT) return &static_cast<const tagSSTextItemGrid*>(grid)->strText;
    if (grid->nType == SHEET_GRID_LIST) {
        const auto* list = static_cast<const tagSSListItemGrid*>(grid);
        if (!list->vItems.empty()) return &list->vItems.front().strText;
    }
    return nullptr;
}

int CSItem::SetGrid(int index, const tagSSListItemGrid& grid) {
    if (index < 0) return 0;
    // The source may be this very cell; copying it onto itself changes nothing.
    tagSSListItemGrid* list = EnsureListGrid(index);
    *list = grid;
    return 1;
}

int CSItem::SetGrid(int index, const std::vector<CString>& texts, BYTE state, int image, COLORREF text_color,
                    COLORREF bk_color) {
    if (index < 0) return 0;
    // A cell that already is a list keeps its own attributes; its items are replaced. Without
    // texts the list ends up empty and reads as "".
    tagSSListItemGrid* list = EnsureListGrid(index);
    list->vItems.clear();
    list->vItems.reserve(texts.size());
    for (const CString& text : texts) {
        tagSSTextItemGrid item;
        item.strText = text;
        item.nState = state;
        item.nImage = image;
        item.crText = text_color;
        item.crBk = bk_color;
        list->vItems.push_back(std::move(item));
    }
    return 1;
}

int CSItem::SetGrid(int index, const tagSSTextItemGrid& grid) {
    return SetGrid(index, grid.strText, grid.nState, grid.nImage, grid.crText, grid.crBk);
}

// Answers 0 when the text cell already has all five values. All-default values over a list cell
// also answer 0 and leave the list; any other values replace it with a text cell.
int CSItem::SetGrid(int index, LPCTSTR text, BYTE state, int image, COLORREF text_color, COLORREF bk_color) {
    if (index < 0) return 0;
    const CString value(text);
    tagSSBaseItemGrid* grid = FindGrid(index);
    tagSSTextItemGrid* cell = nullptr;
    if (grid && grid->nType == SHEET_GRID_TEXT) {
        cell = static_cast<tagSSTextItemGrid*>(grid);
        if (cell->strText == value && cell->nState == state && cell->nImage == image && cell->crText == text_color &&
            cell->crBk == bk_color)
            return 0;
    } else {
        if (value.IsEmpty() && state == 0 && image == -1 && text_color == SHEET_COLOR_NONE && bk_color == SHEET_COLOR_NONE)
            return 0;
        cell = new tagSSTextItemGrid;
        ReplaceGrid(index, cell);
    }
    cell->strText = value;
    cell->nState = state;
    cell->nImage = image;
    cell->crText = text_color;
    cell->crBk = bk_color;
    return 1;
}

int CSItem::SwapGrid(int a, int b) {
    if (a < 0 || b < 0) return 0;
    // Both entries must exist before the swap. In a row of 2 entries, SwapGrid(0, 4) grows it to
    // 5; cell 0 then stands at 4 and entry 0 is empty.
    InitGridVec(std::max(a, b));
    std::swap(m_vGrids[static_cast<size_t>(a)], m_vGrids[static_cast<size_t>(b)]);
    return 1;
}

int CSItem::MoveGrid(int from, int to) {
    if (from < 0 || to < 0 || from == to) return 0;
    InitGridVec(std::max(from, to));
    sheet_values::move_entry(m_vGrids, from, to);
    return 1;
}

int CSItem::SetGridTextColor(int index, COLORREF color) {
    tagSSBaseItemGrid* grid = GridForValue(index, color == SHEET_COLOR_NONE);
    return grid ? store_changed(grid->crText, color) : 0;
}

COLORREF CSItem::GetGridTextColor(int index) const {
    const tagSSBaseItemGrid* grid = FindGrid(index);
    return grid ? grid->crText : SHEET_COLOR_NONE;
}

int CSItem::SetGridBkColor(int index, COLORREF color) {
    tagSSBaseItemGrid* grid = GridForValue(index, color == SHEET_COLOR_NONE);
    return grid ? store_changed(grid->crBk, color) : 0;
}

COLORREF CSItem::GetGridBkColor(int index) const {
    const tagSSBaseItemGrid* grid = FindGrid(index);
    return grid ? grid->crBk : SHEET_COLOR_NONE;
}

int CSItem::SetGridImage(int index, int image) {
    tagSSBaseItemGrid* grid = GridForValue(index, image == -1);
    return grid ? store_changed(grid->nImage, image) : 0;
}

int CSItem::GetGridImage(int index) const {
    const tagSSBaseItemGrid* grid = FindGrid(index);
    return grid ? grid->nImage : -1;
}

int CSItem::SetGridState(int index, BYTE state) {
    tagSSBaseItemGrid* grid = GridForValue(index, state == 0);
    return grid ? store_changed(grid->nState, state) : 0;
}

BYTE CSItem::GetGridState(int index) const {
    const tagSSBaseItemGrid* grid = FindGrid(index);
    return grid ? grid->nState : 0;
}

BYTE CSItem::GetGridType(int index) const {
    const tagSSBaseItemGrid* grid = FindGrid(index);
    return grid ? grid->nType : 0;
}

int CSItem::RemoveGrid(int index) {
    // A row may be shorter than the column count; a position past its end answers 0 and the row
    // stays as it is.
    if (!IsValidIndex(index)) return 0;
    delete m_vGrids[static_cast<size_t>(index)];
    m_vGrids.erase(m_vGrids.begin() + index);
    return 1;
}

int CSItem::RemoveAll() {
    // Entries without a cell are null, which delete ignores.
    for (tagSSBaseItemGrid* grid : m_vGrids) delete grid;
    m_vGrids.clear();
    return 1;
}
