// One row of a sheet: the owner's data pointer, style and state bits, height, colours and the
// cells by column position. A cell is made by the first setter that stores a value other than
// its default, and destroyed with its row or when a cell of another kind takes its place.
#pragma once

#include "controls/sheet/sheet_cells.h"

#include <vector>

// Row style bit: one of the leading rows that stay at the top and do not scroll.
constexpr WORD SHEET_ITEM_FIXED = 0x0001;
// Row state bits: selected; set with it by the sheet's own selection; a second selected bit the
// sheet draws but never sets; highlighted (kept for subclasses).
constexpr BYTE SHEET_ITEM_SELECTED = 0x02;
constexpr BYTE SHEET_ITEM_SELECTED_BY_SHEET = 0x04;
constexpr BYTE SHEET_ITEM_SELECTED_OTHER = 0x08;
constexpr BYTE SHEET_ITEM_SELECTED_ANY = SHEET_ITEM_SELECTED | SHEET_ITEM_SELECTED_OTHER;

class CSItem {
public:
    CSItem() = default;
    virtual ~CSItem();
    // A row owns its cells; nothing copies one.
    CSItem(const CSItem&) = delete;
    CSItem& operator=(const CSItem&) = delete;

    // A text cell keeps its text (1 when it changed). Over no cell or a cell of another kind an
    // empty text answers 0 and changes nothing; any other text puts a new text cell there.
    virtual int SetGridText(int index, LPCTSTR text);
    // The text of a text cell, the first item's text of a list cell, else "".
    virtual CString GetGridText(int index) const;
    // The stored text GetGridText answers, without a copy; null where it answers "". The
    // sheet's sort reads the texts through this.
    const CString* FindGridText(int index) const;
    // Makes the cell a list cell and copies the source's items and attributes into it.
    virtual int SetGrid(int index, const tagSSListItemGrid& grid);
    // Makes the cell a list cell holding one item per text, each with the given attributes.
    virtual int SetGrid(int index, const std::vector<CString>& texts, BYTE state, int image, COLORREF text_color,
                        COLORREF bk_color);
    virtual int SetGrid(int index, const tagSSTextItemGrid& grid);
    // A text cell with all five values; over no cell only when one of them is not the default.
    virtual int SetGrid(int index, LPCTSTR text, BYTE state, int image, COLORREF text_color, COLORREF bk_color);
    virtual int SwapGrid(int a, int b);
    virtual int MoveGrid(int from, int to);

    LPVOID GetData() const { return m_pData; }
    int SetData(LPVOID data) {
        m_pData = data;
        return 1;
    }
    WORD GetStyle() const { return m_nStyle; }
    int SetStyle(WORD style);
    BYTE GetState() const { return m_nState; }
    int SetState(BYTE state);
    int GetHeight() const { return m_nHeight; }
    int SetHeight(int height);
    COLORREF GetTextColor() const { return m_crText; }
    int SetTextColor(COLORREF color);
    COLORREF GetBkColor() const { return m_crBk; }
    int SetBkColor(COLORREF color);

    // Cell attributes: a default value over no cell answers 0 and makes nothing; any other value
    // makes the cell (CreateGrid) first.
    int SetGridTextColor(int index, COLORREF color);
    COLORREF GetGridTextColor(int index) const;
    int SetGridBkColor(int index, COLORREF color);
    COLORREF GetGridBkColor(int index) const;
    int SetGridImage(int index, int image);
    int GetGridImage(int index) const;
    int SetGridState(int index, BYTE state);
    BYTE GetGridState(int index) const;
    BYTE GetGridType(int index) const;
    tagSSBaseItemGrid* GetGridObject(int index) const { return FindGrid(index); }

    // Destroys the cell and closes the gap (the cells after it move one place down).
    int RemoveGrid(int index);
    int RemoveAll();
    BOOL IsValidIndex(int index) const { return index >= 0 && index < static_cast<int>(m_vGrids.size()); }

protected:
    // A new default cell for the column; a subclass can make its own kind.
    virtual tagSSBaseItemGrid* CreateGrid(int index);
    tagSSBaseItemGrid* FindGrid(int index) const {
        return IsValidIndex(index) ? m_vGrids[static_cast<size_t>(index)] : nullptr;
    }
    // Adds empty entries until the vector holds the index.
    void InitGridVec(int index);

    LPVOID m_pData = nullptr;
    WORD m_nStyle = 0;
    BYTE m_nState = 0;
    int m_nHeight = -1;  // 0 or below: the sheet's default row height
    COLORREF m_crText = SHEET_COLOR_NONE;
    COLORREF m_crBk = SHEET_COLOR_NONE;
    std::vector<tagSSBaseItemGrid*> m_vGrids;

private:
    // Puts `grid` at the index, destroying what stood there.
    void ReplaceGrid(int index, tagSSBaseItemGrid* grid);
    // The list cell at the index, made (over whatever stood there) when it is not one.
    tagSSListItemGrid* EnsureListGrid(int index);
    // The cell at the index for an attribute setter: made through CreateGrid unless `is_default`.
    tagSSBaseItemGrid* GridForValue(int index, bool is_default);
};
