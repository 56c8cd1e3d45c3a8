/*
 * Keeps the check boxes of a tree consistent after a click or the space bar. Both ways toggle the
 * item, carry the new state down its subtree, recompute its ancestors and then tell the parent
 * window. SetCheck, meant for code, leaves out the subtree and the message.
 */
#include "app/pages/controls/muti_tree_ctrl.h"

BOOL CMutiTreeCtrl::GetCheck(HTREEITEM item) const { return GetCheckState(item) == kChecked; }

BOOL CMutiTreeCtrl::SetCheck(HTREEITEM item, BOOL check) {
    if (!item) return FALSE;
    const UINT state = check ? kChecked : kUnchecked;
    SetCheckState(item, state);
    UpdateAncestors(item, state);
    return TRUE;
}

void CMutiTreeCtrl::OnLButtonDown(UINT flags, CPoint point) {
    UINT hit = 0;
    const HTREEITEM item = HitTest(point, &hit);
    m_hitFlags = hit;
    // NM_CLICK names no item, so the press is remembered here, before the base call during which
    // the tree can already send that notification.
    m_pressedItem = (hit & TVHT_ONITEMSTATEICON) ? item : nullptr;
    CTreeCtrl::OnLButtonDown(flags, point);
}

void CMutiTreeCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key != VK_SPACE) {
        CTreeCtrl::OnKeyDown(key, repeat, flags);
        return;
    }
    // The space bar is ours whatever the item: the control's own toggle would skip the children.
    const HTREEITEM item = GetSelectedItem();
    if (!item || GetCheckState(item) == kNoCheckBox) return;
    ToggleByUser(item);
    TellParent();
}

BOOL CMutiTreeCtrl::OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (message == WM_NOTIFY && hdr && hdr->code == NM_CLICK && hdr->hwndFrom == m_hWnd) {
        const HTREEITEM item = m_pressedItem;
        const bool on_box = (m_hitFlags & TVHT_ONITEMSTATEICON) != 0;
        // A press is used by one click only.
        m_hitFlags = 0;
        m_pressedItem = nullptr;
        if (on_box && item) {
            ToggleByUser(item);
            SelectItem(item);
            TellParent();
            // A nonzero result stops the tree's default click handling, which could otherwise
            // change the box again.
            if (result) *result = TRUE;
            return TRUE;
        }
    }
    return CTreeCtrl::OnChildNotify(message, wp, lp, result);
}

void CMutiTreeCtrl::ToggleByUser(HTREEITEM item) {
    // A partly checked item becomes checked, so a second toggle is needed to clear it.
    const UINT state = GetCheckState(item) == kChecked ? kUnchecked : kChecked;
    SetCheckState(item, state);
    PushDown(item, state);
    UpdateAncestors(item, state);
}

void CMutiTreeCtrl::PushDown(HTREEITEM item, UINT state) {
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        // An item shown without a box (a heading, a remark) does not get one.
        if (GetCheckState(child) != kNoCheckBox) SetCheckState(child, state);
        // The descent also passes through a child without a box, so boxed items below a heading
        // follow.
        PushDown(child, state);
    }
}

void CMutiTreeCtrl::UpdateAncestors(HTREEITEM item, UINT state) {
    for (HTREEITEM parent = GetParentItem(item); parent; parent = GetParentItem(parent)) {
        // One differing child makes the parent partly checked, and then every higher ancestor too,
        // without comparing more children. With siblings 2 and 1, checking the second gives the
        // parent 2; unchecking it again gives 3.
        if (state != kPartlyChecked) {
            for (HTREEITEM child = GetChildItem(parent); child; child = GetNextSiblingItem(child)) {
                const UINT own = GetCheckState(child);
                // Items without a check box take no part.
                if (own != kNoCheckBox && own != state) {
                    state = kPartlyChecked;
                    break;
                }
            }
        }
        // The climb stops at a parent that already has the state; this relies on earlier changes
        // having kept the ancestors above it in line.
        if (GetCheckState(parent) == state) break;
        SetCheckState(parent, state);
    }
}

void CMutiTreeCtrl::TellParent() {
    if (CWnd* parent = GetParent()) parent->SendMessage(kCheckChanged, 0, 0);
}
