// A strip of text buttons at the edge of a view, used as tabs or as commands. Buttons of one
// group behave like radio buttons. Buttons that do not fit, and those meant for the menu only,
// are reached through a last button, "更多〉", that opens a pop-up menu. A click or a menu choice
// posts a message of code 10 with the button's id in "Command" to the owner window. Whatever
// changes a button's look marks the strip to be drawn again; other paints copy its kept picture.
#pragma once

#include "app/charts/chart_pane.h"
#include "platform/win/cstring.h"

#include <cstdint>
#include <vector>

struct XQuickBarItem {
    int32_t id = 0;     // never clickable when 0
    int32_t group = 0;  // 0: a plain button
    CString caption;
    CString tip;
    COLORREF normalColor = 0;
    COLORREF checkedColor = 0;
    COLORREF hotColor = 0;
    int32_t state = 0;  // XWQuickBar::State
    bool menuOnly = false;
    bool shown = true;
    RECT cell{};  // pane-local; empty when not shown
    uint32_t userData = 0;
};

class XWQuickBar : public XWindow {
public:
    enum State { kNormal = 0, kChecked = 1, kHot = 2 };
    // The code of the message a click posts.
    static constexpr int kCommandMessage = 10;

    explicit XWQuickBar(CWnd* owner);

    // A known id gets the new group, caption and tip only; a new one is inserted before the
    // button at `position` (appended for a negative or too large one) and the strip laid out.
    void AddItem(int id, int group, const CString& caption, const CString& tip, bool menuOnly, int position);
    void RemoveItem(int id);
    // Removes every button (no layout).
    void Clear() override {
        m_items.clear();
        Invalidate();
    }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // 0 outside the buttons.
    int GetIdAt(int index) const;
    int IndexOf(int id) const;
    bool SetItemText(int id, const CString& caption, const CString& tip);
    CString GetItemText(int id) const;
    // A grouped button becomes the checked one of its group; a plain one is left as it is.
    bool CheckItem(int id);
    bool UncheckItem(int id);
    void UncheckAll();
    bool SetItemData(int id, uint32_t value);
    uint32_t GetItemData(int id) const;
    const std::vector<XQuickBarItem>& GetItems() const { return m_items; }
    const RECT& GetOverflowRect() const { return m_overflow; }

    void Layout() override;
    void ApplyColors() override;
    // Hot tracking: 1 when a button's state changed.
    int OnMouseMove(UINT flags, int x, int y) override;
    int OnLButtonDown(UINT flags, int x, int y) override;
    int OnLButtonDblClk(UINT, int, int) override { return 0; }
    void DrawContent(CDC* dc) override;

private:
    XQuickBarItem* Find(int id);
    const XQuickBarItem* Find(int id) const;
    void ShowOverflowMenu();
    void PostCommand(int id);
    CRect ClientCell(const RECT& cell) const;

    std::vector<XQuickBarItem> m_items;
    RECT m_overflow{};
};
