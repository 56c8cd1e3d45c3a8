// The tree view class: items with texts, images, data and state images (check boxes, also
// three-state with the program's own images), selection that the program may refuse
// (TVN_SELCHANGING), expansion it may refuse (TVN_ITEMEXPANDING), hit tests, sorting, and the
// click notifications after which a check box changes.
#include "platform/winui/treeview_widget.h"

#include "platform/winui/imagelist_impl.h"

#include <QItemSelectionModel>

#include <algorithm>
#include <cwchar>

namespace qen::winui {
namespace {
// Runs the tree view class on a Qt view and model, over a tree of TreeNode objects that holds the
// truth. Parents own their children, the item handles are node pointers, and live_ records which
// pointers still name an item. Messages enter through proc, change the nodes and then bring the
// view in line; mouse input arrives through press, begin_drag and after_input. Notifications run
// program code that may delete items or the window, so several methods look up live_ or IsWindow
// again before going on. Changes to the rows have to be bracketed by the model's begin and end
// calls.
void copy_out(const std::wstring& text, LPTSTR buf, int max) {
    if (!buf || max <= 0) return;
    const int n = std::min<int>(max - 1, static_cast<int>(text.size()));
    std::wmemcpy(buf, text.data(), static_cast<size_t>(n));
    buf[n] = 0;
}

// The walk starts at the parent, so a node does not count as inside itself, and a null node is
// inside nothing.
bool inside(const TreeNode* n, const TreeNode* ancestor) {
    for (const TreeNode* p = n ? n->parent : nullptr; p; p = p->parent)
        if (p == ancestor) return true;
    return false;
}
}  // namespace

// Searches the parent's list, so the cost grows with the number of siblings. The root reports 0,
// and -1 means the parent does not hold this node.
int TreeNode::row() const {
    if (!parent) return 0;
    const auto& sib = parent->children;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return -1;
}

TreeViewState::TreeViewState(HWND h) : EmbeddedControl(h) {}
TreeViewState::~TreeViewState() {
    // The widget is deleted later and may still lay out its rows (a pending layout timer):
    // hidden while this tree is whole, then its model no longer reaches the tree.
    if (view_) {
        view_->blockSignals(true);
        view_->hide();
        if (model_) model_->detach();
    }
}

DWORD TreeViewState::style() const { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

// Turns a handle into a node only if live_ contains it. The lookup compares the pointer without
// following it, so a handle of a deleted item gives null. TVI_ROOT gives null too, which is why
// callers that accept it test for it first.
TreeNode* TreeViewState::node(HTREEITEM item) {
    auto* n = reinterpret_cast<TreeNode*>(item);
    return n && live_.count(n) ? n : nullptr;
}

// For an item with callback text the parent is asked anew at each call and nothing is kept, so
// sorting or painting such items can ask many times.
std::wstring TreeViewState::text_of(TreeNode* n) {
    if (!n->callback_text) return n->text;
    wchar_t buf[260] = {};
    NMTVDISPINFO info{};
    info.item.mask = TVIF_TEXT;
    info.item.hItem = n->handle();
    info.item.lParam = n->param;
    info.item.pszText = buf;
    info.item.cchTextMax = static_cast<int>(std::size(buf));
    notify_parent(hwnd, TVN_GETDISPINFO, &info.hdr);
    // The parent may answer in two ways: by writing into the buffer, or by pointing pszText at a
    // string of its own.
    if (info.item.pszText == buf) return text_in_buffer(buf, std::size(buf));
    return info.item.pszText ? std::wstring(info.item.pszText) : std::wstring();
}

void TreeViewState::create(const CREATESTRUCT*) {
    // The embedded view brings its own scroll bars, so the window must not have a second pair.
    if (WndImpl* impl = impl_of(hwnd)) impl->style &= ~(WS_VSCROLL | WS_HSCROLL);
    model_ = new TreeViewModel(this);
    view_ = new TreeViewWidget(this, model_);
    // As a Qt child the model is deleted together with the view, not by this object.
    model_->setParent(view_);
    embed(view_);
    apply_style();
}

// Called on creation, on a style change and on a new background colour, so it has to be harmless
// when repeated: state images that are already set stay.
void TreeViewState::apply_style() {
    if (!view_) return;
    view_->setRootIsDecorated((style() & TVS_LINESATROOT) != 0);
    QPalette pal = view_->palette();
    if (bk_color != CLR_DEFAULT) pal.setColor(QPalette::Base, to_qcolor(bk_color));
    view_->setPalette(pal);
    // Items of a tree with check boxes show one (unchecked) unless they have a state image.
    if (checkboxes()) {
        // Visits the whole tree with a list of pending nodes instead of recursion, so depth costs
        // no stack. The root is only a starting point and gets no state image.
        std::vector<TreeNode*> all{&root_};
        while (!all.empty()) {
            TreeNode* n = all.back();
            all.pop_back();
            for (auto& c : n->children) {
                if (!(c->state & TVIS_STATEIMAGEMASK)) c->state |= INDEXTOSTATEIMAGEMASK(1);
                all.push_back(c.get());
            }
        }
    }
    view_->viewport()->update();
}

void TreeViewState::changed(TreeNode* n) {
    if (n && model_) model_->node_changed(n);
}

// Takes a snapshot for a notification. A null node leaves the structure zeroed, which is how no
// selection is reported. The mask is only copied: the fields below are filled whatever it says,
// and the text is never included.
void TreeViewState::fill_item(TreeNode* n, TVITEM& out, UINT mask) {
    out = TVITEM{};
    if (!n) return;
    out.mask = mask;
    out.hItem = n->handle();
    out.state = n->state;
    out.stateMask = 0xFFFF;
    out.iImage = n->image;
    out.iSelectedImage = n->selected_image;
    out.lParam = n->param;
    // Real children count before the flag the program set, which matters only for an item that has
    // none yet.
    out.cChildren = n->children.empty() ? n->children_flag : 1;
}

// Moves the selection to n, or clears it for null. The parent is asked, then the node states and
// caret_ change, then the view follows, and last the parent is told. Selecting the current item
// again succeeds without any notification.
bool TreeViewState::select(TreeNode* n, UINT action) {
    if (n == caret_) return true;
    NMTREEVIEW nm{};
    nm.action = action;
    fill_item(caret_, nm.itemOld, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    fill_item(n, nm.itemNew, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    // Copied to a local because the handler may destroy the window, and this object's members must
    // not be read for the check that follows.
    const HWND self = hwnd;
    // The program may keep the old selection.
    if (notify_parent(hwnd, TVN_SELCHANGING, &nm.hdr)) return false;
    if (!IsWindow(self) || (n && !live_.count(n))) return false;
    // Read again after the notification, since the handler may have changed the selection or
    // deleted the old item; forget clears caret_ in that case.
    TreeNode* old = caret_;
    if (old && live_.count(old)) old->state &= ~TVIS_SELECTED;
    caret_ = n;
    if (n) n->state |= TVIS_SELECTED;
    const QModelIndex i = model_->index_of(n);
    view_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    if (i.isValid()) view_->scrollTo(i);
    changed(old);
    changed(n);
    // Filled again because the first snapshot was taken before the item got TVIS_SELECTED.
    fill_item(caret_, nm.itemNew, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    notify_parent(hwnd, TVN_SELCHANGED, &nm.hdr);
    return true;
}

// Opens, closes or toggles an item. True means the item is in the wanted state, also when it was
// there already. With notify false the two expansion notifications are left out, though closing
// may still move the selection and report that.
bool TreeViewState::expand(TreeNode* n, UINT code, bool notify) {
    if (!n || n == &root_) return false;
    const bool is_open = (n->state & TVIS_EXPANDED) != 0;
    bool open = is_open;
    // The low two bits hold the action and the higher ones are modifiers: TVE_COLLAPSE |
    // TVE_COLLAPSERESET is 0x8001, and & 3 leaves 1, a collapse.
    switch (code & 0x3) {
        case TVE_EXPAND: open = true; break;
        case TVE_COLLAPSE: open = false; break;
        case TVE_TOGGLE: open = !is_open; break;
        default: return false;
    }
    // An item with no children can open only if its child flag is positive; this lets the program
    // add the children while it handles TVN_ITEMEXPANDING.
    if (open && n->children.empty() && n->children_flag <= 0) return false;
    if (open != is_open) {
        NMTREEVIEW nm{};
        nm.action = open ? TVE_EXPAND : TVE_COLLAPSE;
        fill_item(n, nm.itemNew, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
        if (notify && notify_parent(hwnd, TVN_ITEMEXPANDING, &nm.hdr)) return false;
        if (!IsWindow(hwnd) || !live_.count(n)) return false;
        // TVIS_EXPANDEDONCE is not removed on closing, so it tells that the item was opened at
        // some time.
        n->state = open ? (n->state | TVIS_EXPANDED | TVIS_EXPANDEDONCE) : (n->state & ~TVIS_EXPANDED);
        view_->setExpanded(model_->index_of(n), open);
        // Closing an item that holds the selection moves the selection to it.
        if (!open && inside(caret_, n)) select(n, TVC_UNKNOWN);
        // Checked once more, as the change of selection above may have run the program's handlers.
        if (notify && IsWindow(hwnd) && live_.count(n)) {
            fill_item(n, nm.itemNew, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
            notify_parent(hwnd, TVN_ITEMEXPANDED, &nm.hdr);
        }
    }
    // Applies also to an item that was closed already. Children go from the last to the first, so
    // no remaining sibling has to shift.
    if ((code & TVE_COLLAPSERESET) && !open && live_.count(n))
        while (!n->children.empty()) remove(n->children.back().get());
    return true;
}

void TreeViewState::cycle_state_image(TreeNode* n) {
    if (!n || !live_.count(n)) return;
    // The state images run from 1 to the last of the list: unchecked, checked, and any more.
    const int count = images_[TVSIL_STATE] ? ImageList_GetImageCount(images_[TVSIL_STATE]) : 3;
    // Image 0 means none and is not part of the cycle. With a count of 3 the steps are 1 to 2,
    // then 3 is not below the count and becomes 1; a list of 4 images gives 1, 2, 3, 1.
    UINT next = state_image_of(n) + 1;
    if (static_cast<int>(next) >= count) next = 1;
    n->state = (n->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(next);
    changed(n);
}

void TreeViewState::begin_drag(TreeNode* n, QPoint client, bool right) {
    // Set before the parent hears of the drag, so that the button's release is not taken for a
    // click.
    dragged_ = true;
    NMTREEVIEW nm{};
    fill_item(n, nm.itemNew, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    nm.ptDrag = POINT{client.x(), client.y()};
    notify_parent(hwnd, right ? TVN_BEGINRDRAG : TVN_BEGINDRAG, &nm.hdr);
}

// A left press on the button toggles the item at once and elsewhere on the row selects it. On the
// state image it is only remembered, since the check box changes at release, after the parent has
// seen NM_CLICK. A right press does not change the selection.
void TreeViewState::press(QPoint, UINT flags, TreeNode* n, bool right) {
    pressed_on_state_ = nullptr;
    if (!n || right) return;
    if (flags & TVHT_ONITEMBUTTON) expand(n, TVE_TOGGLE, true);
    else if (flags & TVHT_ONITEMSTATEICON) pressed_on_state_ = n;
    else select(n, TVC_BYMOUSE);
}

void TreeViewState::after_input(UINT message, WPARAM, LPARAM) {
    const HWND self = hwnd;
    switch (message) {
        case WM_LBUTTONDOWN: dragged_ = false; break;
        case WM_LBUTTONUP: {
            if (dragged_) break;
            // Taken and cleared before NM_CLICK. The handler may delete the item, so the pointer
            // may be stale by then; cycle_state_image looks it up in live_ before using it.
            TreeNode* on_state = pressed_on_state_;
            pressed_on_state_ = nullptr;
            // A click the program takes as handled does not change the check box.
            const LRESULT handled = notify_parent(hwnd, NM_CLICK);
            if (IsWindow(self) && !handled && on_state && checkboxes()) cycle_state_image(on_state);
            break;
        }
        case WM_LBUTTONDBLCLK: notify_parent(hwnd, NM_DBLCLK); break;
        case WM_RBUTTONUP: notify_parent(hwnd, NM_RCLICK); break;
        default: break;
    }
}

// Returns exactly one flag, and sets *n whenever the point is on a row, even right of its text.
// The regions are tested from left to right, after points above, below or on no row are sorted
// out.
UINT TreeViewState::hit_test(QPoint client, TreeNode** n) const {
    *n = nullptr;
    if (!view_) return TVHT_NOWHERE;
    const QPoint vp = view_->to_viewport(client);
    if (vp.y() < 0) return TVHT_ABOVE;
    if (vp.y() >= view_->viewport()->height()) return TVHT_BELOW;
    const QModelIndex index = view_->indexAt(vp);
    if (!index.isValid()) return TVHT_NOWHERE;
    *n = model_->node_of(index);
    // The button has to be tested before the indent, because everything left of the row's
    // rectangle counts as indent. Without children, real or announced, there is no button to hit.
    if (view_->button_rect(index).contains(vp) && model_->hasChildren(index)) return TVHT_ONITEMBUTTON;
    if (vp.x() < view_->visualRect(index).left()) return TVHT_ONITEMINDENT;
    if (view_->state_rect(index).contains(vp)) return TVHT_ONITEMSTATEICON;
    if (view_->icon_rect(index).contains(vp)) return TVHT_ONITEMICON;
    const QRect text = view_->text_rect(index);
    if (vp.x() <= text.right()) return TVHT_ONITEMLABEL;
    return TVHT_ONITEMRIGHT;
}

// Gives the rectangle in client coordinates, or an empty one for an item that has no row, such as
// a child of a closed item. Without text_only it spans the full width of the viewport.
QRect TreeViewState::item_rect(TreeNode* n, bool text_only) const {
    const QModelIndex index = model_->index_of(n);
    QRect r = view_->visualRect(index);
    if (!index.isValid() || r.isEmpty()) return QRect();
    if (text_only) r = view_->text_rect(index);
    else r = QRect(0, r.top(), view_->viewport()->width(), r.height());
    return r.translated(view_->to_client(QPoint(0, 0)));
}

HTREEITEM TreeViewState::insert(const TVINSERTSTRUCT& in) {
    // Null and TVI_ROOT both mean a top-level item, while an unknown handle makes the insert fail.
    TreeNode* parent = !in.hParent || in.hParent == TVI_ROOT ? &root_ : node(in.hParent);
    if (!parent) return nullptr;
    auto n = std::make_unique<TreeNode>();
    n->parent = parent;
    const TVITEM& it = in.item;
    if (it.mask & TVIF_TEXT) {
        n->callback_text = it.pszText == LPSTR_TEXTCALLBACK;
        if (!n->callback_text && it.pszText) n->text = it.pszText;
    }
    if (it.mask & TVIF_IMAGE) n->image = it.iImage;
    if (it.mask & TVIF_SELECTEDIMAGE) n->selected_image = it.iSelectedImage;
    if (it.mask & TVIF_PARAM) n->param = it.lParam;
    // Selection and expansion cannot be set here: they also involve caret_ and the view, which
    // select and expand keep in step.
    if (it.mask & TVIF_STATE) n->state = it.state & it.stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED);
    if (it.mask & TVIF_CHILDREN) n->children_flag = it.cChildren;
    if (checkboxes() && !(n->state & TVIS_STATEIMAGEMASK)) n->state |= INDEXTOSTATEIMAGEMASK(1);
    auto& sib = parent->children;
    // The end is the default, also when the item to insert after is unknown or belongs to another
    // parent.
    size_t at = sib.size();
    if (in.hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (in.hInsertAfter == TVI_SORT) {
        // Finds the first sibling with a greater text, so equal texts keep their order of
        // insertion: b goes to position 1 among a and c. This relies on the siblings being sorted
        // already.
        at = 0;
        while (at < sib.size() && compare_no_case(text_of(sib[at].get()), text_of(n.get())) <= 0) ++at;
    } else if (in.hInsertAfter && in.hInsertAfter != TVI_LAST) {
        if (TreeNode* after = node(in.hInsertAfter); after && after->parent == parent) at = static_cast<size_t>(after->row()) + 1;
    }
    // The plain pointer is kept because ownership moves into the parent's list below.
    TreeNode* raw = n.get();
    live_.insert(raw);
    // The model must announce the position before the list changes and close the change after it,
    // or the view's indexes no longer match the nodes.
    model_->begin_insert(parent, static_cast<int>(at));
    sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(at), std::move(n));
    model_->end_insert();
    // A parent that was open shows its new child.
    if (parent != &root_ && (parent->state & TVIS_EXPANDED)) view_->setExpanded(model_->index_of(parent), true);
    return raw->handle();
}

// Tells the parent of each item in the subtree, children before their parent, and drops the
// pointers this object holds to them. The handle is still valid during TVN_DELETEITEM, so the
// program can use it and the data value to free what it attached. Memory is not released here but
// in remove.
void TreeViewState::forget(TreeNode* n) {
    for (auto& c : n->children) forget(c.get());
    NMTREEVIEW nm{};
    fill_item(n, nm.itemOld, TVIF_HANDLE | TVIF_PARAM);
    notify_parent(hwnd, TVN_DELETEITEM, &nm.hdr);
    live_.erase(n);
    if (caret_ == n) caret_ = nullptr;
    if (drop_ == n) drop_ = nullptr;
    if (pressed_on_state_ == n) pressed_on_state_ = nullptr;
}

void TreeViewState::remove(TreeNode* n) {
    // The root itself stays; only its children are removed, each with its subtree.
    if (n == &root_) {
        while (!root_.children.empty()) remove(root_.children.back().get());
        return;
    }
    TreeNode* parent = n->parent;
    forget(n);
    if (!IsWindow(hwnd)) return;
    // Looked up after forget, since the notifications may have changed the list of siblings.
    const int row = n->row();
    model_->begin_remove(parent, row);
    // The parent's list owns the node, so this erase frees it and everything below it.
    parent->children.erase(parent->children.begin() + row);
    model_->end_remove();
}

HTREEITEM TreeViewState::next(HTREEITEM item, UINT code) {
    TreeNode* n = node(item);
    auto handle = [](TreeNode* t) { return t ? t->handle() : nullptr; };
    switch (code) {
        case TVGN_ROOT: return root_.children.empty() ? nullptr : root_.children.front()->handle();
        case TVGN_CARET: return handle(caret_);
        case TVGN_DROPHILITE: return handle(drop_);
        case TVGN_CHILD: {
            // TVI_ROOT is not a live node, so it is told apart from an unknown handle, which gives
            // null.
            TreeNode* p = item == TVI_ROOT || !item ? &root_ : n;
            return p && !p->children.empty() ? p->children.front()->handle() : nullptr;
        }
        case TVGN_PARENT: return n && n->parent != &root_ ? handle(n->parent) : nullptr;
        case TVGN_NEXT: case TVGN_PREVIOUS: {
            if (!n) return nullptr;
            const int row = n->row() + (code == TVGN_NEXT ? 1 : -1);
            const auto& sib = n->parent->children;
            return row >= 0 && row < static_cast<int>(sib.size()) ? sib[static_cast<size_t>(row)]->handle() : nullptr;
        }
        // Takes the row under the viewport's top left corner, so the answer depends on the scroll
        // position; TVGN_LASTVISIBLE below does not.
        case TVGN_FIRSTVISIBLE: return handle(model_->node_of(view_->indexAt(QPoint(1, 1))));
        case TVGN_NEXTVISIBLE: return n ? handle(model_->node_of(view_->indexBelow(model_->index_of(n)))) : nullptr;
        case TVGN_PREVIOUSVISIBLE: return n ? handle(model_->node_of(view_->indexAbove(model_->index_of(n)))) : nullptr;
        case TVGN_LASTVISIBLE: {
            // Follows last children down as long as the item is open, which ends at the lowest row
            // of the tree even if that is scrolled out of sight.
            TreeNode* last = root_.children.empty() ? nullptr : root_.children.back().get();
            while (last && (last->state & TVIS_EXPANDED) && !last->children.empty()) last = last->children.back().get();
            return handle(last);
        }
        default: return nullptr;
    }
}

BOOL TreeViewState::set_item(const TVITEM& in) {
    TreeNode* n = node(in.hItem);
    if (!n) return FALSE;
    if (in.mask & TVIF_TEXT) {
        n->callback_text = in.pszText == LPSTR_TEXTCALLBACK;
        // A null text empties the item, and so does a switch to callback text, where the stored
        // one is no longer used.
        n->text = !n->callback_text && in.pszText ? in.pszText : L"";
    }
    if (in.mask & TVIF_IMAGE) n->image = in.iImage;
    if (in.mask & TVIF_SELECTEDIMAGE) n->selected_image = in.iSelectedImage;
    if (in.mask & TVIF_PARAM) n->param = in.lParam;
    if (in.mask & TVIF_CHILDREN) n->children_flag = in.cChildren;
    if (in.mask & TVIF_STATE) {
        // TVIS_EXPANDED is kept out of the direct write and goes through expand, because the view
        // has to open or close with it.
        const UINT mask = in.stateMask & ~TVIS_EXPANDED;
        n->state = (n->state & ~mask) | (in.state & mask);
        if (in.stateMask & TVIS_EXPANDED) expand(n, (in.state & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE, false);
    }
    changed(n);
    return TRUE;
}

BOOL TreeViewState::get_item(TVITEM& out) {
    TreeNode* n = node(out.hItem);
    if (!n) return FALSE;
    if (out.mask & TVIF_TEXT) copy_out(text_of(n), out.pszText, out.cchTextMax);
    if (out.mask & TVIF_IMAGE) out.iImage = n->image;
    if (out.mask & TVIF_SELECTEDIMAGE) out.iSelectedImage = n->selected_image;
    if (out.mask & TVIF_PARAM) out.lParam = n->param;
    // Only the bits in the caller's stateMask come back, so a mask of 0 gives a state of 0.
    if (out.mask & TVIF_STATE) out.state = n->state & out.stateMask;
    if (out.mask & TVIF_CHILDREN) out.cChildren = n->children.empty() ? n->children_flag : 1;
    return TRUE;
}

// Reorders the owning pointers, so nodes and handles stay valid while their rows change. The
// caller has to wrap it in a model reset. The sort is stable: items that compare equal keep their
// order.
void TreeViewState::sort_children(TreeNode* parent, bool recursive, PFNTVCOMPARE compare, LPARAM data) {
    auto& sib = parent->children;
    std::stable_sort(sib.begin(), sib.end(), [&](const std::unique_ptr<TreeNode>& a, const std::unique_ptr<TreeNode>& b) {
        if (compare) return compare(a->param, b->param, data) < 0;
        return compare_no_case(text_of(a.get()), text_of(b.get())) < 0;
    });
    if (recursive)
        for (auto& c : sib) sort_children(c.get(), true, compare, data);
}

LRESULT TreeViewState::proc(UINT message, WPARAM wp, LPARAM lp) {
    // Until create has built the view there is nothing to act on, and the branches below use view_
    // without a test.
    if (!view_) return default_proc(message, wp, lp);
    switch (message) {
        case WM_STYLECHANGED: apply_style(); return 0;
        case WM_KEYDOWN: {
            NMTVKEYDOWN nm{};
            nm.wVKey = static_cast<WORD>(wp);
            // The parent sees each key first. Return then becomes NM_RETURN and goes no further,
            // while other keys get the default handling.
            notify_parent(hwnd, TVN_KEYDOWN, &nm.hdr);
            if (!IsWindow(hwnd)) return 0;
            if (wp == VK_RETURN) {
                notify_parent(hwnd, NM_RETURN);
                return 0;
            }
            return default_proc(message, wp, lp);
        }
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case TVM_INSERTITEM: return reinterpret_cast<LRESULT>(lp ? insert(*reinterpret_cast<TVINSERTSTRUCT*>(lp)) : nullptr);
        case TVM_DELETEITEM: {
            const auto item = reinterpret_cast<HTREEITEM>(lp);
            if (!item || item == TVI_ROOT) {
                remove(&root_);
                return TRUE;
            }
            TreeNode* n = node(item);
            if (!n) return FALSE;
            remove(n);
            return TRUE;
        }
        case TVM_EXPAND: return expand(node(reinterpret_cast<HTREEITEM>(lp)), static_cast<UINT>(wp), false) ? TRUE : FALSE;
        case TVM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lp);
            if (!r) return FALSE;
            // The rectangle carries the handle in on the way in, so it must be read before the
            // result is written over it.
            TreeNode* n = node(*reinterpret_cast<HTREEITEM*>(r));
            const QRect q = n ? item_rect(n, wp != 0) : QRect();
            // The right and bottom edges below are built from left plus width because
            // QRect::right() is inclusive: left 10 and width 5 give 14 there, but a RECT needs 15.
            if (q.isEmpty()) return FALSE;
            *r = RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
            return TRUE;
        }
        // The root is not in live_, so only real items are counted.
        case TVM_GETCOUNT: return static_cast<LRESULT>(live_.size());
        case TVM_GETINDENT: return view_->indentation();
        case TVM_SETINDENT: view_->setIndentation(static_cast<int>(wp)); return 0;
        case TVM_SETIMAGELIST: {
            const int which = wp == TVSIL_STATE ? TVSIL_STATE : TVSIL_NORMAL;
            HIMAGELIST old = images_[which];
            images_[which] = reinterpret_cast<HIMAGELIST>(lp);
            // The previous list is handed back to the caller and not destroyed here. Only the
            // normal list sets the view's icon size; state images do not.
            if (which == TVSIL_NORMAL && images_[which]) view_->setIconSize(image_list_size(images_[which]));
            view_->doItemsLayout();
            return reinterpret_cast<LRESULT>(old);
        }
        case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(images_[wp == TVSIL_STATE ? TVSIL_STATE : TVSIL_NORMAL]);
        case TVM_GETNEXTITEM: return reinterpret_cast<LRESULT>(next(reinterpret_cast<HTREEITEM>(lp), static_cast<UINT>(wp)));
        case TVM_SELECTITEM: {
            TreeNode* n = node(reinterpret_cast<HTREEITEM>(lp));
            switch (wp) {
                case TVGN_CARET: return select(n, TVC_UNKNOWN) ? TRUE : FALSE;
                case TVGN_DROPHILITE:
                    // The old target loses its highlight before the new one is stored. With a null
                    // item that is all that happens, and no item is highlighted.
                    if (drop_ && live_.count(drop_)) drop_->state &= ~TVIS_DROPHILITED, changed(drop_);
                    drop_ = n;
                    if (n) n->state |= TVIS_DROPHILITED, changed(n);
                    return TRUE;
                case TVGN_FIRSTVISIBLE:
                    if (n) view_->scrollTo(model_->index_of(n), QAbstractItemView::PositionAtTop);
                    return n != nullptr;
                default: return FALSE;
            }
        }
        case TVM_GETITEM: return lp ? get_item(*reinterpret_cast<TVITEM*>(lp)) : FALSE;
        case TVM_SETITEM: return lp ? set_item(*reinterpret_cast<TVITEM*>(lp)) : FALSE;
        case TVM_GETITEMSTATE: {
            TreeNode* n = node(reinterpret_cast<HTREEITEM>(wp));
            return n ? (n->state & static_cast<UINT>(lp)) : 0;
        }
        case TVM_GETVISIBLECOUNT: {
            // Uses the height of the first row, or the font's height plus 4 in an empty tree, with
            // a floor of 1 against division by zero. A viewport of 200 and rows of 18 give 11.
            const int h = std::max(1, view_->sizeHintForRow(0) > 0 ? view_->sizeHintForRow(0) : QFontMetrics(view_->font()).height() + 4);
            return view_->viewport()->height() / h;
        }
        case TVM_HITTEST: {
            auto* info = reinterpret_cast<TVHITTESTINFO*>(lp);
            if (!info) return 0;
            TreeNode* n = nullptr;
            info->flags = hit_test(QPoint(info->pt.x, info->pt.y), &n);
            info->hItem = n ? n->handle() : nullptr;
            return reinterpret_cast<LRESULT>(info->hItem);
        }
        case TVM_SORTCHILDREN: case TVM_SORTCHILDRENCB: {
            // The two messages carry different things in lParam: a TVSORTCB with parent and
            // function, or just the parent's handle.
            const auto* cb = message == TVM_SORTCHILDRENCB ? reinterpret_cast<const TVSORTCB*>(lp) : nullptr;
            const HTREEITEM item = cb ? cb->hParent : reinterpret_cast<HTREEITEM>(lp);
            TreeNode* parent = !item || item == TVI_ROOT ? &root_ : node(item);
            if (!parent) return FALSE;
            model_->begin_reset();
            sort_children(parent, wp != 0, cb ? cb->lpfnCompare : nullptr, cb ? cb->lParam : 0);
            model_->end_reset();
            // The view lost its expansion and selection with the reset; they come back from the items.
            std::vector<TreeNode*> all{&root_};
            while (!all.empty()) {
                TreeNode* n = all.back();
                all.pop_back();
                if (n != &root_ && (n->state & TVIS_EXPANDED)) view_->setExpanded(model_->index_of(n), true);
                for (auto& c : n->children) all.push_back(c.get());
            }
            // Set on the view directly: select would return at once because caret_ has not
            // changed, and a sort should not be reported as a new selection.
            if (caret_) view_->selectionModel()->setCurrentIndex(model_->index_of(caret_), QItemSelectionModel::ClearAndSelect);
            return TRUE;
        }
        case TVM_ENSUREVISIBLE: {
            TreeNode* n = node(reinterpret_cast<HTREEITEM>(lp));
            if (!n) return FALSE;
            // An item below a closed ancestor has no row to scroll to, so the whole chain up to
            // the root is opened first.
            for (TreeNode* p = n->parent; p && p != &root_; p = p->parent) expand(p, TVE_EXPAND, false);
            view_->scrollTo(model_->index_of(n));
            return TRUE;
        }
        case TVM_SETITEMHEIGHT: {
            const int old = view_->delegate()->item_height;
            // The cast to short restores a negative height from wParam. TVM_GETITEMHEIGHT treats
            // values of 0 or less as unset and answers with the font's height plus 4.
            view_->delegate()->item_height = static_cast<int>(static_cast<short>(wp));
            view_->doItemsLayout();
            return old;
        }
        case TVM_GETITEMHEIGHT: return view_->delegate()->item_height > 0 ? view_->delegate()->item_height : QFontMetrics(view_->font()).height() + 4;
        case TVM_SETBKCOLOR: {
            const COLORREF old = bk_color;
            bk_color = static_cast<COLORREF>(lp);
            apply_style();
            return static_cast<LRESULT>(old);
        }
        case TVM_GETBKCOLOR: return static_cast<LRESULT>(bk_color);
        case TVM_SETTEXTCOLOR: {
            const COLORREF old = text_color;
            text_color = static_cast<COLORREF>(lp);
            view_->viewport()->update();
            return static_cast<LRESULT>(old);
        }
        case TVM_GETTEXTCOLOR: return static_cast<LRESULT>(text_color);
        default: return default_proc(message, wp, lp);
    }
}

LRESULT treeview_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { return class_proc<TreeViewState>(hwnd, message, wp, lp); }

}  // namespace qen::winui
