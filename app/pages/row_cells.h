// The cells of a row-list chart: a plain cell (an empty spacer), a text cell, a long/short
// column, a long-versus-short comparison and a ranking bar. Each cell draws itself in the
// rectangle its row gives it; colours are palette colours and fonts chart fonts, taken when
// the cell is made.
#pragma once

#include "platform/win/cstring.h"
#include "platform/win/geometry.h"
#include "platform/win/wintypes.h"

#include <cstdint>

class CDC;
class CFont;

class XCellBase {
public:
    // A background or colour value that means none.
    static constexpr COLORREF kNoColor = 0xFFFFFFFFu;

    XCellBase() = default;
    XCellBase(const XCellBase&) = delete;
    XCellBase& operator=(const XCellBase&) = delete;
    virtual ~XCellBase();
    // 0 plain, 1 text, 2 long/short column, 3 long-versus-short, 4 ranking.
    virtual int GetType() const { return 0; }
    virtual void SetRect(const RECT& rect) { m_rect = rect; }
    virtual void Draw(CDC* dc);

    void SetWidth(int width) { m_width = width; }
    int GetWidth() const { return m_width; }
    const RECT& GetRect() const { return m_rect; }
    void SetBkColor(COLORREF color) { m_bkColor = color; }
    COLORREF GetBkColor() const { return m_bkColor; }

protected:
    void DrawBackground(CDC* dc) const;

private:
    int m_width = -1;  // below 1: a share of the row's free width
    RECT m_rect{};
    COLORREF m_bkColor = kNoColor;
};

class XCellString : public XCellBase {
public:
    XCellString();
    int GetType() const override { return 1; }
    void Draw(CDC* dc) override;

    void SetText(const CString& text) { m_text = text; }
    const CString& GetText() const { return m_text; }
    void SetMarkText(const CString& text) { m_markText = text; }
    void SetFont(CFont* font) { m_font = font; }
    CFont* GetFont() const { return m_font; }
    void SetMarkFont(CFont* font) { m_markFont = font; }
    CFont* GetMarkFont() const { return m_markFont; }
    void SetShowMark(bool show) { m_showMark = show; }
    bool GetShowMark() const { return m_showMark; }
    void SetFormat(UINT format) { m_format = format; }
    UINT GetFormat() const { return m_format; }

    COLORREF m_textColor;
    COLORREF m_markColor;

private:
    CString m_text;
    CString m_markText;
    CFont* m_font;
    CFont* m_markFont;
    UINT m_format;  // text-drawing flags
    bool m_showMark = false;
};

// A long share against a short share of 100, drawn as one split bar between two labels.
class XCellDKColumn : public XCellBase {
public:
    XCellDKColumn();
    int GetType() const override { return 2; }
    void Draw(CDC* dc) override;

    void SetColors(COLORREF longColor, COLORREF shortColor) {
        m_longColor = longColor;
        m_shortColor = shortColor;
    }
    COLORREF GetLongColor() const { return m_longColor; }
    COLORREF GetShortColor() const { return m_shortColor; }
    void SetFont(CFont* font) { m_font = font; }
    CFont* GetFont() const { return m_font; }
    // Percent, 0 to 100.
    void SetLongValue(float value) { m_long = value; }

protected:
    // The cell narrowed by 8 pixels on each side and 4 at the top and the bottom.
    CRect BarArea() const;
    // A label in the band left (right-aligned) or right (left-aligned) of the bar.
    void DrawLabel(CDC* dc, const CRect& area, bool left, float value, COLORREF color) const;

    COLORREF m_longColor;
    COLORREF m_shortColor;
    CFont* m_font;
    float m_long = 0;
};

// Two opposing bars over a common track: the long value from the left, the short from the right.
class XCellDuoKongPK : public XCellDKColumn {
public:
    int GetType() const override { return 3; }
    void Draw(CDC* dc) override;
    void SetShortValue(float value) { m_short = value; }

private:
    float m_short = 0;
};

// A symbol's rank among a total, as a bar of the share of symbols it beats.
class XCellSymbolRanking : public XCellBase {
public:
    XCellSymbolRanking();
    int GetType() const override { return 4; }
    void Draw(CDC* dc) override;

    COLORREF m_textColor;
    COLORREF m_barColor;
    CFont* m_font;
    uint32_t m_rank = 0;
    uint32_t m_total = 0;
};
