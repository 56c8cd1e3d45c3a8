// The items of the scrolling ticker: a base that measures and draws itself, a text with coloured
// segments, and a composite of texts and bitmaps.
#pragma once

#include "platform/winui/winui.h"

#include <memory>
#include <vector>

// What the ticker hands an item to draw: the DC (the ticker's font selected), the item's
// rectangle (its left edge and width over the scrolling area's height) and bit 0 of `hover`
// set while the mouse is over the item.
struct tagSSubtitlesItemDrawStr {
    CDC* pDC;
    CRect rcItem;
    BYTE hover;
};

class CSBaseSubtitlesItem {
public:
    CSBaseSubtitlesItem() = default;
    CSBaseSubtitlesItem(const CSBaseSubtitlesItem&) = default;
    CSBaseSubtitlesItem& operator=(const CSBaseSubtitlesItem&) = default;
    virtual ~CSBaseSubtitlesItem() = default;
    virtual void Draw(tagSSubtitlesItemDrawStr* draw) {}
    // Fills `size`; only its width places the item.
    virtual void CalcSize(CDC* dc) {}

    // A negative id makes the item not clickable.
    void SetItemID(int item_id) { id = item_id; }
    int GetItemID() const { return id; }
    CSize GetSize() const { return size; }

protected:
    CSize size;
    int id = -1;
};

class CSTextSubtitlesItem : public CSBaseSubtitlesItem {
public:
    struct Segment {
        COLORREF normalColor;
        COLORREF hoverColor;
        int start;   // character index
        int length;  // characters
    };

    CSTextSubtitlesItem() = default;
    CSTextSubtitlesItem(const CString& text, COLORREF normal, COLORREF hover, int id = -1);
    // Replaces the text when `text` is not empty, sets both colours and drops the segments.
    void SetString(const CString& text, COLORREF normal, COLORREF hover);
    // Colours `length` characters from `start`. A segment that starts inside an earlier one
    // keeps the plain colour.
    void SetTextColor(int start, int length, COLORREF normal, COLORREF hover);
    void Draw(tagSSubtitlesItemDrawStr* draw) override;
    void CalcSize(CDC* dc) override;

protected:
    CString text;
    COLORREF normalColor = 0;
    COLORREF hoverColor = 0;
    std::vector<Segment> segments;
};

class CSCollSubtitlesItem : public CSBaseSubtitlesItem {
public:
    class _CSIBaseItem {
    public:
        virtual ~_CSIBaseItem() = default;
        virtual CSize CalcSize(CDC* dc) = 0;
        virtual void Draw(tagSSubtitlesItemDrawStr* draw) = 0;
    };
    class _CSIStringItem : public _CSIBaseItem {
    public:
        _CSIStringItem(const CString& s, COLORREF normal, COLORREF hover) : normalColor(normal), hoverColor(hover), text(s) {}
        CSize CalcSize(CDC* dc) override;
        void Draw(tagSSubtitlesItemDrawStr* draw) override;
        COLORREF normalColor;
        COLORREF hoverColor;
        CString text;
    };
    class _CSIBitmapItem : public _CSIBaseItem {
    public:
        CSize CalcSize(CDC* dc) override;
        void Draw(tagSSubtitlesItemDrawStr* draw) override;
        CBitmap bitmap;
        CBitmap hoverBitmap;
        DWORD value = 0;  // kept for the caller; drawing does not use it
    };

    CSCollSubtitlesItem() = default;
    explicit CSCollSubtitlesItem(int item_id) { id = item_id; }
    void AddString(const CString& text, COLORREF normal, COLORREF hover);
    // Loads the bitmap (and the one shown under the mouse, when named) from the resources.
    void AddBitmap(const wchar_t* name, const wchar_t* hover_name, DWORD value);
    void AddBitmap(UINT bitmap_id, UINT hover_id, DWORD value);
    void Draw(tagSSubtitlesItemDrawStr* draw) override;
    void CalcSize(CDC* dc) override;

protected:
    std::vector<std::unique_ptr<_CSIBaseItem>> parts;
};
