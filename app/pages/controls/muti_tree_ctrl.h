// A tree with three-state check boxes that keeps parents and children consistent. The check state of an item is
// its state image: 0 no check box, 1 unchecked, 2 checked, 3 partly checked (some children checked).
#pragma once

#include "platform/winui/treectrl.h"

class CMutiTreeCtrl : public CTreeCtrl {
public:
    // Sent to the parent (wParam 0, lParam 0) after every check change made by the user.
    static constexpr UINT kCheckChanged = 0x2AAC;
    enum CheckState : UINT { kNoCheckBox = 0, kUnchecked = 1, kChecked = 2, kPartlyChecked = 3 };

    BOOL GetCheck(HTREEITEM item) const;
    // Sets the item's own box (its children keep theirs) and brings its ancestors in line.
    BOOL SetCheck(HTREEITEM item, BOOL check = TRUE);
    UINT GetCheckState(HTREEITEM item) const { return GetItemState(item, TVIS_STATEIMAGEMASK) >> 12; }

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void SetCheckState(HTREEITEM item, UINT state) { SetItemState(item, INDEXTOSTATEIMAGEMASK(state), TVIS_STATEIMAGEMASK); }
    // The user's toggle: checked becomes unchecked, anything else checked; the subtree follows.
    void ToggleByUser(HTREEITEM item);
    void PushDown(HTREEITEM item, UINT state);
    void UpdateAncestors(HTREEITEM item, UINT state);
    void TellParent();

    UINT m_hitFlags = 0;
    HTREEITEM m_pressedItem = nullptr;
};
