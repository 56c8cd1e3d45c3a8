// CTreeCtrl: the tree view control's object.
#include "platform/winui/treectrl.h"

#include "platform/winui/imagelist.h"

// Wraps tree view messages in methods of a window object. The getters and setters share one
// pattern: they zero a TVITEM, set the mask to the fields concerned plus the handle, and pass it
// to GetItem or SetItem, so fields outside the mask stay untouched in the control. The insert
// overloads all narrow down to the one that takes a TVINSERTSTRUCT.
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_TREEVIEW, nullptr, style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after) {
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int image, int selected_image, HTREEITEM parent, HTREEITEM after) {
    // Only the fields named in the mask count; the zeros for state and data are ignored by the
    // control.
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selected_image, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCTSTR text, int image, int selected_image, UINT state, UINT state_mask,
                                LPARAM param, HTREEITEM parent, HTREEITEM after) {
    TVINSERTSTRUCT in{};
    in.hParent = parent;
    in.hInsertAfter = after;
    in.item.mask = mask;
    // The structure serves both reading and writing and so has a non-const pointer; an insert only
    // reads the text.
    in.item.pszText = const_cast<LPTSTR>(text);
    in.item.iImage = image;
    in.item.iSelectedImage = selected_image;
    in.item.state = state;
    in.item.stateMask = state_mask;
    in.item.lParam = param;
    return InsertItem(&in);
}

// Returns at most 1023 characters, the buffer less its terminator, and an empty string when the
// item is not found.
CString CTreeCtrl::GetItemText(HTREEITEM item) const {
    wchar_t buf[1024] = {};
    TVITEM it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = item;
    it.pszText = buf;
    it.cchTextMax = 1024;
    return GetItem(&it) ? CString(buf) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCTSTR text) {
    TVITEM it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = item;
    it.pszText = const_cast<LPTSTR>(text);
    return SetItem(&it);
}

// A result of 0 can mean either stored data of 0 or an unknown item.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TVITEM it{};
    it.mask = TVIF_PARAM | TVIF_HANDLE;
    it.hItem = item;
    return GetItem(&it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEM it{};
    it.mask = TVIF_PARAM | TVIF_HANDLE;
    it.hItem = item;
    it.lParam = static_cast<LPARAM>(data);
    return SetItem(&it);
}

// On failure both references keep their old values.
BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selected_image) const {
    TVITEM it{};
    it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    it.hItem = item;
    if (!GetItem(&it)) return FALSE;
    image = it.iImage, selected_image = it.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selected_image) {
    TVITEM it{};
    it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    it.hItem = item;
    it.iImage = image, it.iSelectedImage = selected_image;
    return SetItem(&it);
}

// Changes only the bits in mask; bits set in state but not in mask have no effect.
BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
    TVITEM it{};
    it.mask = TVIF_STATE | TVIF_HANDLE;
    it.hItem = item;
    it.state = state, it.stateMask = mask;
    return SetItem(&it);
}

// Also true for an item without children whose child flag the program set to a positive number.
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
    TVITEM it{};
    it.mask = TVIF_CHILDREN | TVIF_HANDLE;
    it.hItem = item;
    return GetItem(&it) && it.cChildren > 0;
}

// A null list takes the current one away. The result is the list that was set before.
CImageList* CTreeCtrl::SetImageList(CImageList* list, int which) {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr))));
}

CImageList* CTreeCtrl::GetImageList(int which) const {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(which))));
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
    TVHITTESTINFO info{};
    info.pt = point;
    HTREEITEM item = HitTest(&info);
    if (flags) *flags = info.flags;
    return item;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL text_only) const {
    // The check comes first because the item's handle is then written into the start of the
    // rectangle, where the message expects it. After a FALSE result the rectangle may still hold
    // those handle bits.
    if (!rect) return FALSE;
    *reinterpret_cast<HTREEITEM*>(rect) = item;
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, text_only, reinterpret_cast<LPARAM>(rect)));
}
