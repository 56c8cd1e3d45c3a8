/*
 * Keeps a sheet's columns as an ordered vector of owned pointers and answers reads and edits by
 * position. The accessors go through FindColumn, which turns a bad index into null, and each then
 * gives its own no-column answer instead of failing. Setters built on store_changed report whether
 * the value changed; format and param report only that the column exists. Deleting, swapping and
 * moving change positions, so an index kept across them may name another column.
 */
#include "controls/sheet/sheet_header.h"

#include "controls/sheet/sheet_values.h"

#include <utility>

using sheet_values::store_changed;

// A virtual call in a destructor stops at this class, so a subclass's own DeleteAllColumns does
// not run here.
CSHeader::~CSHeader() { DeleteAllColumns(); }

tagSColumn* CSHeader::FindColumn(int column) const {
    return IsValidIndex(column) ? m_vColumns[static_cast<size_t>(column)] : nullptr;
}

int CSHeader::GetColumnCount() const { return static_cast<int>(m_vColumns.size()); }

int CSHeader::SetColumnText(int column, LPCTSTR text) {
    tagSColumn* c = FindColumn(column);
    return c ? store_changed(c->strText, CString(text)) : 0;
}

CString CSHeader::GetColumnText(int column) const {
    const tagSColumn* c = FindColumn(column);
    return c ? c->strText : CString();
}

int CSHeader::SetColumnTextColor(int column, COLORREF color) {
    tagSColumn* c = FindColumn(column);
    return c ? store_changed(c->crText, color) : 0;
}

COLORREF CSHeader::GetColumnTextColor(int column) const {
    const tagSColumn* c = FindColumn(column);
    return c ? c->crText : SHEET_COLOR_NONE;
}

int CSHeader::SetColumnBkColor(int column, COLORREF color) {
    tagSColumn* c = FindColumn(column);
    return c ? store_changed(c->crBk, color) : 0;
}

COLORREF CSHeader::GetColumnBkColor(int column) const {
    const tagSColumn* c = FindColumn(column);
    return c ? c->crBk : SHEET_COLOR_NONE;
}

int CSHeader::SetColumnStyle(int column, WORD style) {
    tagSColumn* c = FindColumn(column);
    return c ? store_changed(c->nStyle, style) : 0;
}

WORD CSHeader::GetColumnStyle(int column) const {
    const tagSColumn* c = FindColumn(column);
    return c ? c->nStyle : 0;
}

int CSHeader::SetColumnState(int column, WORD bits) {
    tagSColumn* c = FindColumn(column);
    // The | works in int, so the result is cast back to the field's WORD before it is compared and
    // stored.
    return c ? store_changed(c->nState, static_cast<WORD>(c->nState | bits)) : 0;
}

WORD CSHeader::GetColumnState(int column) const {
    const tagSColumn* c = FindColumn(column);
    return c ? c->nState : 0;
}

int CSHeader::SetColumnWidth(int column, int width) {
    tagSColumn* c = FindColumn(column);
    return c ? store_changed(c->nWidth, width) : 0;
}

int CSHeader::GetColumnWidth(int column) const {
    const tagSColumn* c = FindColumn(column);
    // -1 is also the default width in tagSColumn, so it does not prove that the column is missing.
    return c ? c->nWidth : -1;
}

int CSHeader::SetColumnFormat(int column, WORD format) {
    tagSColumn* c = FindColumn(column);
    if (!c) return 0;
    c->nFormat = format;
    return 1;
}

WORD CSHeader::GetColumnFormat(int column) const {
    const tagSColumn* c = FindColumn(column);
    // 0 is a real format (left), so a missing column answers 0xFFFF.
    return c ? c->nFormat : 0xFFFF;
}

int CSHeader::SetColumnParam(int column, DWORD param) {
    tagSColumn* c = FindColumn(column);
    if (!c) return 0;
    c->dwParam = param;
    return 1;
}

DWORD CSHeader::GetColumnParam(int column) const {
    const tagSColumn* c = FindColumn(column);
    return c ? c->dwParam : 0;
}

int CSHeader::InsertColumn(int index, LPCTSTR text, WORD style, WORD format, int width) {
    // With 3 columns, index 1 is refused with -1, while 3, 9 or -1 append and return 3, the new
    // column's real position.
    if (FindColumn(index)) return -1;
    auto* c = new tagSColumn;
    c->strText = text;
    c->nStyle = style;
    c->nFormat = format;
    c->nWidth = width;
    m_vColumns.push_back(c);
    return GetColumnCount() - 1;
}

int CSHeader::DeleteColumn(int column) {
    if (!IsValidIndex(column)) return 0;
    // erase drops only the pointer, so the column is destroyed first. Later columns move one place
    // down.
    delete m_vColumns[static_cast<size_t>(column)];
    m_vColumns.erase(m_vColumns.begin() + column);
    return 1;
}

int CSHeader::DeleteAllColumns() {
    for (tagSColumn* c : m_vColumns) delete c;
    m_vColumns.clear();
    return 1;
}

int CSHeader::SwapColumn(int a, int b) {
    if (!IsValidIndex(a) || !IsValidIndex(b)) return 0;
    // Swapping a column with itself counts as done and answers 1, unlike MoveColumn.
    std::swap(m_vColumns[static_cast<size_t>(a)], m_vColumns[static_cast<size_t>(b)]);
    return 1;
}

int CSHeader::MoveColumn(int from, int to) {
    if (!IsValidIndex(from) || !IsValidIndex(to) || from == to) return 0;
    // With columns A B C D, moving 0 to 2 gives B C A D.
    sheet_values::move_entry(m_vColumns, from, to);
    return 1;
}

int CSHeader::SetHeight(int height) { return store_changed(m_nHeight, height); }
int CSHeader::SetTextColor(COLORREF color) { return store_changed(m_crText, color); }
int CSHeader::SetBkColor(COLORREF color) { return store_changed(m_crBk, color); }
