/*
 * Lays out a row of caption buttons, moves those that do not fit into a popup menu, and posts the
 * chosen button's id to the owner. Layout computes the cells and the overflow cell in pane
 * coordinates; drawing uses them as they are, while the mouse handlers convert them with
 * ClientCell first. Adding a new item or removing one runs Layout again. A click and a menu choice
 * both go through CheckItem and PostCommand, and the item states they leave decide the colours and
 * the menu's check marks.
 */
#include "app/charts/pane_quick_bar.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"
#include "app/shell/xmessage.h"
#include "platform/winui/menu.h"
#include "platform/winui/wnd.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kBarFont = 1;
constexpr int kNormalColor = 70;   // QuickBarText
constexpr int kCheckedColor = 71;  // QuickBarTextSeleled
constexpr int kHotColor = 72;      // QuickBarTextMouseOn
constexpr int kLineColor = 4;      // ViewBorder
constexpr int kCaptionPadding = 6;
const wchar_t* const kMore = L"更多〉";
constexpr UINT kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// The colours are copied into the item, so a change of colour scheme shows only after ApplyColors
// has run this again for every item.
void ResetColors(XQuickBarItem& item) {
    item.normalColor = XGetColor(kNormalColor);
    item.checkedColor = XGetColor(kCheckedColor);
    item.hotColor = XGetColor(kHotColor);
}

}  // namespace

XWQuickBar::XWQuickBar(CWnd* owner) : XWindow(owner) { m_font = XGetFont(kBarFont); }

XQuickBarItem* XWQuickBar::Find(int id) {
    auto found = std::find_if(m_items.begin(), m_items.end(), [id](const XQuickBarItem& item) { return item.id == id; });
    return found == m_items.end() ? nullptr : &*found;
}

// The cast is harmless: the other overload changes nothing, and the result is const again.
const XQuickBarItem* XWQuickBar::Find(int id) const { return const_cast<XWQuickBar*>(this)->Find(id); }

void XWQuickBar::AddItem(int id, int group, const CString& caption, const CString& tip, bool menuOnly, int position) {
    // An id occurs once. Adding it again updates group and caption texts but keeps the item's
    // place, its state and its menuOnly flag; `position` is ignored.
    if (XQuickBarItem* item = Find(id)) {
        item->group = group;
        item->caption = caption;
        item->tip = tip;
        Invalidate();
        return;
    }
    XQuickBarItem item;
    item.id = id;
    item.group = group;
    item.caption = caption;
    item.tip = tip;
    ResetColors(item);
    item.menuOnly = menuOnly;
    item.shown = !menuOnly;
    const bool append = position < 0 || position >= GetCount();
    // Inserting or erasing can move the items in memory, so a pointer from Find must not be kept
    // across either.
    m_items.insert(append ? m_items.end() : m_items.begin() + position, item);
    Layout();
}

void XWQuickBar::RemoveItem(int id) {
    const int index = IndexOf(id);
    if (index < 0) return;
    m_items.erase(m_items.begin() + index);
    Layout();
}

int XWQuickBar::GetIdAt(int index) const {
    // 0 means no such index; a button whose id is 0 would look the same.
    return index < 0 || index >= GetCount() ? 0 : m_items[static_cast<size_t>(index)].id;
}

int XWQuickBar::IndexOf(int id) const {
    const XQuickBarItem* item = Find(id);
    return item ? static_cast<int>(item - m_items.data()) : -1;
}

bool XWQuickBar::SetItemText(int id, const CString& caption, const CString& tip) {
    XQuickBarItem* item = Find(id);
    if (!item) return false;
    item->caption = caption;
    item->tip = tip;
    Invalidate();
    return true;
}

CString XWQuickBar::GetItemText(int id) const {
    const XQuickBarItem* item = Find(id);
    return item ? item->caption : CString();
}

// The buttons of a non-zero group exclude each other. Group 0 marks plain push buttons, which keep
// no check; they still return true, so that a click on one posts its command.
bool XWQuickBar::CheckItem(int id) {
    XQuickBarItem* item = Find(id);
    if (!item) return false;
    if (item->group != 0) {
        for (XQuickBarItem& other : m_items)
            if (other.group == item->group) other.state = kNormal;
        item->state = kChecked;
        Invalidate();
    }
    return true;
}

// Unlike a click, this can leave a group with no button checked.
bool XWQuickBar::UncheckItem(int id) {
    XQuickBarItem* item = Find(id);
    if (!item) return false;
    if (item->group != 0) {
        item->state = kNormal;
        Invalidate();
    }
    return true;
}

void XWQuickBar::UncheckAll() {
    for (XQuickBarItem& item : m_items) item.state = kNormal;
    Invalidate();
}

bool XWQuickBar::SetItemData(int id, uint32_t value) {
    XQuickBarItem* item = Find(id);
    if (!item) return false;
    item->userData = value;
    return true;
}

uint32_t XWQuickBar::GetItemData(int id) const {
    const XQuickBarItem* item = Find(id);
    return item ? item->userData : 0;
}

// Two passes, because whether the overflow button is needed affects which buttons fit. With a
// width of 100, three buttons of 40 and an overflow caption of 30, the first pass finds that the
// third ends at 120. The second then has only 70 to give: the first button is shown, the second
// (ending at 80) is dropped although it would have fitted alone, and the overflow cell spans 40 to
// 70.
void XWQuickBar::Layout() {
    m_overflow = RECT{};
    CClientDC dc(m_owner && m_owner->GetSafeHwnd() ? m_owner : nullptr);
    // Widths must be measured in the font DrawContent uses, or captions would not match their
    // cells.
    XFontSelector font(&dc, m_font);
    auto width = [&](const CString& text) { return dc.GetTextExtent(text).cx + kCaptionPadding; };
    const int top = 0, bottom = m_rect.Height(), right = m_rect.Width();
    // Room for "更多〉" is kept when a button does not fit or is for the menu only.
    int more = 0;
    int x = 0;
    for (const XQuickBarItem& item : m_items) {
        if (item.menuOnly || x + width(item.caption) > right) {
            more = dc.GetTextExtent(CString(kMore)).cx;
            break;
        }
        x += width(item.caption);
    }
    // After the first button that does not fit no later one is shown.
    x = 0;
    int last = 0;
    for (XQuickBarItem& item : m_items) {
        item.shown = false;
        // An empty cell contains no point, so a hidden button can be neither hot nor clicked.
        item.cell = RECT{};
        if (item.menuOnly) continue;
        const CRect cell(x, top, x + width(item.caption), bottom);
        if (right - more >= cell.right) {
            item.shown = true;
            item.cell = cell;
            last = cell.right;
        }
        // Advances past hidden buttons too; otherwise a narrower later one could slip into the gap
        // and break the order.
        x = cell.right;
    }
    if (more > 0) m_overflow = RECT{last, top, last + more, bottom};
    Invalidate();
}

void XWQuickBar::ApplyColors() {
    for (XQuickBarItem& item : m_items) ResetColors(item);
    XWindow::ApplyColors();
    Invalidate();
}

CRect XWQuickBar::ClientCell(const RECT& cell) const {
    RECT r = cell;
    LocalToClient(&r);
    return CRect(r);
}

// Returns 1 only when some button turned hot or lost that state, so moves within one button cause
// no repaint.
int XWQuickBar::OnMouseMove(UINT flags, int x, int y) {
    if (XWindow::OnMouseMove(flags, x, y) == 0) return 0;
    bool changed = false;
    for (XQuickBarItem& item : m_items) {
        const CRect cell = ClientCell(item.cell);
        const bool over = cell.PtInRect(m_mouse) != FALSE;
        // A checked button never becomes hot.
        if (over && cell.right <= m_rect.right && item.state == kNormal) {
            item.state = kHot;
            changed = true;
        } else if (!over && item.state == kHot) {
            item.state = kNormal;
            changed = true;
        }
    }
    if (changed) Invalidate();
    return changed ? 1 : 0;
}

int XWQuickBar::OnLButtonDown(UINT flags, int x, int y) {
    if (XWindow::OnLButtonDown(flags, x, y) == 0 || !m_rect.PtInRect(m_mouse)) return 0;
    // The overflow cell belongs to no item and is therefore tested before the loop.
    if (!CRect(m_overflow).IsRectEmpty() && ClientCell(m_overflow).PtInRect(m_mouse)) {
        ShowOverflowMenu();
        return 1;
    }
    for (const XQuickBarItem& item : m_items) {
        const CRect cell = ClientCell(item.cell);
        if (cell.right > m_rect.right) return 0;
        if (!cell.PtInRect(m_mouse)) continue;
        if (item.id == 0) return 0;
        const int id = item.id;
        if (CheckItem(id)) PostCommand(id);
        return 1;
    }
    // A click on the bar's empty part counts as handled but posts nothing.
    return 1;
}

void XWQuickBar::ShowOverflowMenu() {
    if (!m_owner || !m_owner->GetSafeHwnd()) return;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    auto append = [&](const XQuickBarItem& item) {
        menu.AppendMenu(MF_STRING | (item.state == kChecked ? MF_CHECKED : 0), static_cast<UINT_PTR>(item.id),
                        item.caption.GetString());
    };
    // First the buttons that did not fit, then those for the menu only.
    for (const XQuickBarItem& item : m_items)
        if (!item.menuOnly && !item.shown) append(item);
    for (const XQuickBarItem& item : m_items)
        if (item.menuOnly) append(item);
    POINT at{};
    ::GetCursorPos(&at);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND. It returns
    // 0 when the menu is dismissed, so an item with id 0 could not be told from a cancel.
    const int chosen = menu.TrackPopupMenu(TPM_RETURNCMD, at.x, at.y, m_owner);
    if (chosen != 0) {
        // The result is not needed: the id came from the item list, and the command is posted for
        // group 0 as well.
        CheckItem(chosen);
        PostCommand(chosen);
    }
    menu.DestroyMenu();
}

void XWQuickBar::PostCommand(int id) {
    auto* message = new XMessage(kCommandMessage);
    message->AddParam(std::make_shared<XMsgParamULong>("Command", static_cast<unsigned long>(id)));
    XMsgSender(m_owner).Post(message);
    // Gives up the reference held here; the message must not be used after this.
    message->Release();
}

void XWQuickBar::DrawContent(CDC* dc) {
    XWindow::DrawContent(dc);
    CPen pen(PS_SOLID, 1, XGetColor(kLineColor));
    // Declared after the pen and so destroyed before it; swapping the two would delete the pen
    // while the selector still refers to it.
    XPenSelector keepPen(dc, &pen);
    XFontSelector keepFont(dc, m_font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    auto button = [&](const CString& caption, const RECT& cell, COLORREF color) {
        CRect r(cell);
        dc->SetTextColor(color);
        dc->DrawText(caption, &r, kCaptionFormat);
        // Right edges are exclusive, so this separator lies on the first pixel column of the next
        // cell.
        dc->MoveTo(r.right, r.top);
        dc->LineTo(r.right, r.bottom);
    };
    for (const XQuickBarItem& item : m_items) {
        if (!item.shown) continue;
        const COLORREF color = item.state == kNormal    ? item.normalColor
                               : item.state == kChecked ? item.checkedColor
                               : item.state == kHot     ? item.hotColor
                                                        : XGetColor(kNormalColor);
        button(item.caption, item.cell, color);
    }
    if (!CRect(m_overflow).IsRectEmpty()) button(CString(kMore), m_overflow, XGetColor(kNormalColor));
    // The frame on the pane's outermost pixels.
    const int r = m_rect.Width() - 1, b = m_rect.Height() - 1;
    // Polyline does not close a figure, so the first corner is repeated as the fifth point.
    const POINT frame[] = {{0, 0}, {r, 0}, {r, b}, {0, b}, {0, 0}};
    dc->Polyline(frame, 5);
    dc->SetBkMode(oldMode);
}
