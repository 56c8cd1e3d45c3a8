// The column header of a sheet: the columns in order, each with its text, colours, width,
// alignment and the owner's value, and the header-wide height and colours. It draws nothing;
// the sheet asks it when it lays out and paints.
#pragma once

#include "controls/sheet/sheet_cells.h"

#include <vector>

// Column style bit: one of the leading columns that stay at the left and do not scroll.
constexpr WORD SHEET_COLUMN_FIXED = 0x0001;

struct tagSColumn {
    CString strText;
    COLORREF crText = SHEET_COLOR_NONE;
    COLORREF crBk = SHEET_COLOR_NONE;
    WORD nStyle = 0;
    int nWidth = -1;     // as given; drawn at least 4 pixels wide
    WORD nFormat = 0;    // 0 left, 1 right, 2 centred
    WORD nState = 0;     // bits are only ever added
    DWORD dwParam = 0;   // the owner's value (the quote lists keep the column's item number here)
};

class CSHeader {
public:
    CSHeader() = default;
    virtual ~CSHeader();
    // A header owns its columns; nothing copies one.
    CSHeader(const CSHeader&) = delete;
    CSHeader& operator=(const CSHeader&) = delete;

    virtual int GetColumnCount() const;
    virtual int SetColumnText(int column, LPCTSTR text);
    virtual CString GetColumnText(int column) const;
    virtual int SetColumnTextColor(int column, COLORREF color);
    virtual COLORREF GetColumnTextColor(int column) const;
    virtual int SetColumnBkColor(int column, COLORREF color);
    virtual COLORREF GetColumnBkColor(int column) const;
    virtual int SetColumnStyle(int column, WORD style);
    virtual WORD GetColumnStyle(int column) const;
    // Adds the bits (nothing is ever cleared); 0 when every one was set already.
    virtual int SetColumnState(int column, WORD bits);
    virtual WORD GetColumnState(int column) const;
    virtual int SetColumnWidth(int column, int width);
    virtual int GetColumnWidth(int column) const;
    // Stores the value and answers 1 for any existing column, also when it did not change.
    virtual int SetColumnFormat(int column, WORD format);
    virtual WORD GetColumnFormat(int column) const;
    virtual int SetColumnParam(int column, DWORD param);
    // Appends a column whatever the index, unless a column stands at that index (-1). Callers
    // add columns in order; the header never inserts in the middle.
    virtual int InsertColumn(int index, LPCTSTR text, WORD style, WORD format, int width);
    virtual int DeleteColumn(int column);
    virtual int DeleteAllColumns();
    virtual int SwapColumn(int a, int b);
    // Takes the column out and puts it at `to`; the columns between move toward `from`.
    virtual int MoveColumn(int from, int to);

    int GetHeight() const { return m_nHeight; }
    int SetHeight(int height);
    COLORREF GetTextColor() const { return m_crText; }
    int SetTextColor(COLORREF color);
    COLORREF GetBkColor() const { return m_crBk; }
    int SetBkColor(COLORREF color);
    BOOL IsValidIndex(int column) const { return column >= 0 && column < GetColumnCount(); }
    DWORD GetColumnParam(int column) const;

protected:
    tagSColumn* FindColumn(int column) const;

    int m_nHeight = 20;
    COLORREF m_crText = RGB(255, 255, 0);
    COLORREF m_crBk = 0;
    std::vector<tagSColumn*> m_vColumns;
};
