// The title row of a pane: coloured text cells from left to right, each optionally followed by a
// rise or fall arrow, and small pictures. Every cell carries the owner's id, so one value can be
// updated in place and the cell under the mouse found.
#pragma once

#include "app/charts/chart_object.h"
#include "platform/win/cstring.h"

#include <cstdint>
#include <vector>

struct XTitleItem {
    enum Kind : uint8_t { kText = 0, kImage = 1 };
    enum Arrow : uint8_t { kNoArrow = 0, kRise = 1, kFall = 2 };

    int id = 0;
    int userValue = 0;
    CString text;  // an image item's picture file
    COLORREF textColor = XChartObject::kNoColor;
    COLORREF bkColor = XChartObject::kNoColor;
    RECT cell{};  // where the last paint put it; empty when it did not fit
    uint8_t kind = kText;
    uint8_t arrow = kNoArrow;
};

class XChartTitle : public XChartObject {
public:
    using XChartObject::XChartObject;

    int GetType() const override { return kTitle; }
    void Draw(CDC* dc) override;
    // Removes every item.
    void Clear() override { m_items.clear(); }

    // The item of the id becomes a text item without arrow (its background stays); a new id
    // appends one.
    void SetText(int id, const CString& text, COLORREF color, int userValue);
    // The item of the id becomes an image item without arrow (colours and user value stay); a
    // new id appends one.
    void SetImage(int id, const CString& path, int userValue);
    // Existing items only.
    void SetArrow(int id, const CString& text, int arrow);
    void SetItemColor(int id, COLORREF color);
    void SetItemBkColor(int id, COLORREF color);
    XTitleItem* FindItem(int id);
    // The id of the first item whose last cell holds the point, with its user value; -1 and a
    // user value of 0 elsewhere.
    int HitItem(POINT point, int* userValue);
    const std::vector<XTitleItem>& GetItems() const { return m_items; }

private:
    // The item of the id, or a new one of that id and user value appended.
    XTitleItem& ItemOrNew(int id, int userValue);

    std::vector<XTitleItem> m_items;
};
