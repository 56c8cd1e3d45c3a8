/*
 * Keeps the cells of a title row in the order they were added, and lays them out while painting
 * them. The setters look an item up by id and change it in place; SetText and SetImage append one
 * for a new id. Draw walks from left to right and stores each item's cell, which HitItem reads
 * later. A hit test therefore answers for the last paint, not for changes made since.
 */
#include "app/charts/chart_title.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_image.h"
#include "app/charts/chart_selectors.h"
#include "base/common/xstr.h"
#include "platform/image/ximage.h"

#include <algorithm>

namespace {

constexpr int kRiseColor = 12;  // ValueUp
constexpr int kFallColor = 13;  // ValueDown
constexpr int kLeftInset = 4;
const wchar_t* const kRiseArrow = L"↑";
const wchar_t* const kFallArrow = L"↓";
// An image cell is as wide as one Chinese character.
const wchar_t* const kImageCellWidth = L"字";
constexpr UINT kCellFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE;

}  // namespace

XTitleItem* XChartTitle::FindItem(int id) {
    auto found = std::find_if(m_items.begin(), m_items.end(), [id](const XTitleItem& item) { return item.id == id; });
    return found == m_items.end() ? nullptr : &*found;
}

// The user value is used only when an item is appended. The reference points into the vector, so
// it must not be kept across another append.
XTitleItem& XChartTitle::ItemOrNew(int id, int userValue) {
    if (XTitleItem* item = FindItem(id)) return *item;
    XTitleItem& added = m_items.emplace_back();
    added.id = id;
    added.userValue = userValue;
    return added;
}

void XChartTitle::SetText(int id, const CString& text, COLORREF color, int userValue) {
    XTitleItem* item = &ItemOrNew(id, userValue);
    item->text = text;
    item->textColor = color;
    item->userValue = userValue;
    item->kind = XTitleItem::kText;
    item->arrow = XTitleItem::kNoArrow;
    OnLayout();
}

void XChartTitle::SetImage(int id, const CString& path, int userValue) {
    XTitleItem* item = &ItemOrNew(id, userValue);
    item->text = path;
    item->kind = XTitleItem::kImage;
    item->arrow = XTitleItem::kNoArrow;
    OnLayout();
}

void XChartTitle::SetArrow(int id, const CString& text, int arrow) {
    XTitleItem* item = FindItem(id);
    if (!item) return;
    item->text = text;
    // Draw paints an arrow for kRise and kFall only; another value except kNoArrow still takes up
    // the arrow's width.
    item->arrow = static_cast<uint8_t>(arrow);
    OnLayout();
}

void XChartTitle::SetItemColor(int id, COLORREF color) {
    if (XTitleItem* item = FindItem(id)) item->textColor = color;
}

void XChartTitle::SetItemBkColor(int id, COLORREF color) {
    if (XTitleItem* item = FindItem(id)) item->bkColor = color;
}

int XChartTitle::HitItem(POINT point, int* userValue) {
    if (Contains(point)) {
        for (const XTitleItem& item : m_items) {
            // An empty cell holds no point, so an item that did not fit is never found. The arrow
            // and the gap after a text lie outside its cell and give no hit.
            if (!CRect(item.cell).PtInRect(point)) continue;
            if (userValue) *userValue = item.userValue;
            return item.id;
        }
    }
    if (userValue) *userValue = 0;
    return -1;
}

void XChartTitle::Draw(CDC* dc) {
    if (!dc) return;
    const int saved = dc->SaveDC();
    XChartObject::Draw(dc);
    XFontSelector font(dc, m_font);
    // Measured after the font is selected, since the gap between cells depends on it.
    const int space = dc->GetTextExtent(CString(L" ")).cx;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    int x = m_rect.left + kLeftInset;
    const int top = m_rect.top + 1, bottom = m_rect.bottom - 1;
    for (XTitleItem& item : m_items) {
        if (item.kind == XTitleItem::kImage) {
            // Pictures come from the shared cache: the file is read once, not at every paint.
            CRect cell(x, top, x + dc->GetTextExtent(CString(kImageCellWidth)).cx, bottom);
            // Stored before the picture is looked up, so one that cannot be read still takes its
            // width and can be hit.
            item.cell = cell;
            CxImage* picture = XGetImage(XStr::UNC2ASC(item.text));
            if (picture && picture->IsValid()) {
                const int w = static_cast<int>(picture->GetWidth()), h = static_cast<int>(picture->GetHeight());
                // Centred in the cell: a picture 10 wide in a cell from 20 to 36 starts at 20 + 8
                // - 5 = 23.
                picture->Draw(dc->GetSafeHdc(), x + cell.Width() / 2 - w / 2, top + cell.Height() / 2 - h / 2);
            }
            x = cell.right;
            continue;
        }
        // Once the row is full every later text item gets an empty cell.
        if (x >= m_rect.right) {
            item.cell = RECT{};
            continue;
        }
        const int w = dc->GetTextExtent(item.text).cx;
        // A text 30 wide that starts at 90 in a row ending at 100 gets the cell 90 to 100. The
        // next position is then at or past the edge, so later texts are skipped.
        CRect cell(x, top, std::min<int>(x + w, m_rect.right), bottom);
        item.cell = cell;
        // The fill has to come before the text, which it would otherwise cover.
        if (item.bkColor != kNoColor) dc->FillSolidRect(&cell, item.bkColor);
        const COLORREF oldColor = dc->SetTextColor(item.textColor);
        dc->DrawText(item.text, &cell, kCellFormat);
        if (item.arrow == XTitleItem::kNoArrow) {
            x = cell.right + space;
        } else {
            // The arrow's cell starts right at the text's end and includes the gap. With a space
            // of 4, an arrow of 12 and a text ending at 50, the next item starts at 66; without an
            // arrow it starts at 54.
            CRect arrow(cell.right, top, cell.right + space + dc->GetTextExtent(CString(kRiseArrow)).cx, bottom);
            if (item.arrow == XTitleItem::kRise || item.arrow == XTitleItem::kFall) {
                const bool rise = item.arrow == XTitleItem::kRise;
                dc->SetTextColor(XGetColor(rise ? kRiseColor : kFallColor));
                dc->DrawText(CString(rise ? kRiseArrow : kFallArrow), &arrow, kCellFormat);
            }
            x = arrow.right;
        }
        dc->SetTextColor(oldColor);
    }
    dc->SetBkMode(oldMode);
    dc->RestoreDC(saved);
}
