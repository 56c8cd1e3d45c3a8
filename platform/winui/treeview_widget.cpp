// The Qt side of the tree view: the model over the control's items, the delegate that draws
// state images and colours, and the view whose clicks, double clicks and keys go to the control
// so that it can ask the program before it selects or expands.
#include "platform/winui/treeview_widget.h"

#include "platform/winui/imagelist_impl.h"
#include "platform/winui/shared_style.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>

namespace qen::winui {

// ---- model ----

TreeNode* TreeViewModel::root() const { return state_ ? state_->root() : nullptr; }

// An invalid parent stands for the hidden root, so top-level items are the root's children. The
// index carries the node's address as its internal pointer, which node_of reads back. A column
// other than 0 or a row outside the children gives an invalid index, and keyPressEvent relies on
// that when the tree is empty.
QModelIndex TreeViewModel::index(int row, int column, const QModelIndex& parent) const {
    TreeNode* p = parent.isValid() ? node_of(parent) : root();
    if (!p || column != 0 || row < 0 || row >= static_cast<int>(p->children.size())) return QModelIndex();
    return createIndex(row, 0, p->children[static_cast<size_t>(row)].get());
}

// An item directly under the root reports an invalid parent, because the root node has no index of
// its own.
QModelIndex TreeViewModel::parent(const QModelIndex& child) const {
    TreeNode* n = node_of(child);
    if (!n || !n->parent || n->parent == root()) return QModelIndex();
    return index_of(n->parent);
}

int TreeViewModel::rowCount(const QModelIndex& parent) const {
    TreeNode* p = parent.isValid() ? node_of(parent) : root();
    return p ? static_cast<int>(p->children.size()) : 0;
}

// This can be true while rowCount is 0: a children_flag of 1 on a node without children still
// shows a button, and opening the item gives the program the chance to add them.
bool TreeViewModel::hasChildren(const QModelIndex& parent) const {
    TreeNode* p = parent.isValid() ? node_of(parent) : root();
    return p && (!p->children.empty() || p->children_flag > 0);
}

QVariant TreeViewModel::data(const QModelIndex& index, int role) const {
    TreeNode* n = node_of(index);
    if (!n) return QVariant();
    switch (role) {
        case Qt::DisplayRole: return to_qstring(state_->text_of(n));
        case Qt::DecorationRole: {
            const HIMAGELIST list = state_->image_list(TVSIL_NORMAL);
            if (!list) return QVariant();
            // The picture depends on the caret, so when the caret moves, the data of both the old
            // and the new caret item changes.
            return image_list_image(list, n == state_->caret() ? n->selected_image : n->image);
        }
        case Qt::CheckStateRole: {
            // The platform's check boxes, unless the program gave state images of its own.
            if (!state_->checkboxes() || state_->image_list(TVSIL_STATE)) return QVariant();
            const UINT image = state_->state_image_of(n);
            // Image 0 means that the item has no box at all, which differs from an unchecked one.
            if (image == 0) return QVariant();
            // A state of 0x2000 shifted right by 12 gives image 2, a checked box; 0x1000 gives 1,
            // an unchecked one. Numbers above 3 also show as unchecked.
            return image == 2 ? Qt::Checked : image == 3 ? Qt::PartiallyChecked : Qt::Unchecked;
        }
        case Qt::FontRole:
            if (n->state & TVIS_BOLD) {
                QFont f = state_->widget_font();
                f.setBold(true);
                return f;
            }
            return QVariant();
        default: return QVariant();
    }
}

// Qt::ItemIsUserCheckable is left out, so Qt does not toggle a box by itself; clicks and the space
// key go to the control instead.
Qt::ItemFlags TreeViewModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// Null and the root give an invalid index, which Qt reads as the top level; begin_insert and
// begin_remove depend on this. The row is looked up at each call, so the node must be among its
// parent's children at that moment.
QModelIndex TreeViewModel::index_of(TreeNode* n) const {
    if (!n || n == root() || !n->parent) return QModelIndex();
    return createIndex(n->row(), 0, n);
}

// The pointer is taken as it stands, without a lookup among the live items, so an index must not
// be used once its node is freed.
TreeNode* TreeViewModel::node_of(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

// The state is cleared between the two reset calls: views drop their indexes, and when they ask
// again root() is null and rowCount gives 0.
void TreeViewModel::detach() {
    beginResetModel();
    state_ = nullptr;
    endResetModel();
}

// Without a list of roles, dataChanged covers text, icon, check box and font alike. For null or
// the root nothing is emitted.
void TreeViewModel::node_changed(TreeNode* n) {
    const QModelIndex i = index_of(n);
    if (i.isValid()) emit dataChanged(i, i);
}

// ---- delegate ----

int TreeViewDelegate::state_width() const {
    const HIMAGELIST list = state_->image_list(TVSIL_STATE);
    // Two pixels separate the image from what follows: images 16 wide take 18. Without a list the
    // width is 0, so callers can add it unconditionally.
    return list ? image_list_size(list).width() + 2 : 0;
}

void TreeViewDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    TreeNode* n = static_cast<TreeNode*>(index.internalPointer());
    QStyleOptionViewItem opt(option);
    // A drop target is drawn as selected, and the focus test below exempts it, so it stays visible
    // while another window has the focus.
    if (n && (n->state & TVIS_DROPHILITED)) opt.state |= QStyle::State_Selected;
    if (!(state_->style() & TVS_SHOWSELALWAYS) && !has_focus_within(state_->hwnd) && !(n && (n->state & TVIS_DROPHILITED)))
        opt.state &= ~QStyle::State_Selected;
    if (state_->text_color != CLR_DEFAULT) opt.palette.setColor(QPalette::Text, to_qcolor(state_->text_color));
    if (const HIMAGELIST list = state_->image_list(TVSIL_STATE); list && n) {
        // A state image of the program's stands before the item.
        const UINT image = state_->state_image_of(n);
        const QSize size = image_list_size(list);
        // The image is centred in the row: one 16 high in a row of 20 starts 2 pixels down. Image
        // 0 draws nothing, yet the space is still taken below, so labels stay aligned.
        if (image > 0) p->drawImage(QPoint(opt.rect.left(), opt.rect.top() + (opt.rect.height() - size.height()) / 2),
                                    image_list_image(list, static_cast<int>(image)));
        opt.rect.setLeft(opt.rect.left() + state_width());
    }
    QStyledItemDelegate::paint(p, opt, index);
}

QSize TreeViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // paint() moves the content right by this width, so the hint must grow by as much or the label
    // would be cut short.
    s.rwidth() += state_width();
    if (item_height > 0) s.setHeight(item_height);
    return s;
}

// ---- view ----

namespace {

// The application's style, with the highlight of a selected item on its label alone: the
// platform's trees leave the indentation before an item as it is. (The view would fill it from
// its own selection, whatever the delegate shows: a tree that had lost the focus kept a bar of
// highlight before an item whose label was no longer highlighted.)
class TreeViewStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override {
        if (hint == SH_ItemView_ShowDecorationSelected) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

}  // namespace

TreeViewWidget::TreeViewWidget(TreeViewState* state, TreeViewModel* model) : state_(state), model_(model) {
    setStyle(shared_style<TreeViewStyle>());
    setModel(model);
    // The view is the delegate's parent and so deletes it; setItemDelegate alone does not take
    // ownership.
    delegate_ = new TreeViewDelegate(state, this);
    setItemDelegate(delegate_);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // mouseDoubleClickEvent toggles the item through the control, which asks the program first;
    // Qt's own expansion would bypass that.
    setExpandsOnDoubleClick(false);
    setFrameShape(QFrame::NoFrame);
    setUniformRowHeights(true);
    setMouseTracking(true);
}

// With a state image list this is the strip that paint() reserves at the left of the cell;
// otherwise it is the place where the style puts the check box. An item with neither gives an
// empty rectangle.
QRect TreeViewWidget::state_rect(const QModelIndex& index) const {
    const QRect cell = visualRect(index);
    if (const int w = delegate_->state_width()) return QRect(cell.left(), cell.top(), w, cell.height());
    if (!index.data(Qt::CheckStateRole).isValid()) return QRect();
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.rect = cell;
    delegate_->init_option(&opt, index);
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
}

QRect TreeViewWidget::icon_rect(const QModelIndex& index) const {
    if (!index.data(Qt::DecorationRole).isValid()) return QRect();
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.rect = visualRect(index);
    // The same shift as in paint(), so that the rectangle matches what is drawn. init_option then
    // fills in the icon, text and check box, from which the style works out the layout.
    opt.rect.setLeft(opt.rect.left() + delegate_->state_width());
    delegate_->init_option(&opt, index);
    return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, this);
}

QRect TreeViewWidget::text_rect(const QModelIndex& index) const {
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.rect = visualRect(index);
    opt.rect.setLeft(opt.rect.left() + delegate_->state_width());
    delegate_->init_option(&opt, index);
    QRect r = style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, this);
    // The label is as wide as its text.
    r.setWidth(std::min(r.width(), opt.fontMetrics.horizontalAdvance(opt.text) + 6));
    return r;
}

// The button lies in the last indentation step before the cell: with a cell starting at 40 and an
// indentation of 20, it covers 20 to 39.
QRect TreeViewWidget::button_rect(const QModelIndex& index) const {
    const QRect cell = visualRect(index);
    return QRect(cell.left() - indentation(), cell.top(), indentation(), cell.height());
}

// QTreeView's handler is deliberately not called: it would change the selection before the program
// was asked. The control gets the hit flags and decides.
void TreeViewWidget::mousePressEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    TreeNode* n = nullptr;
    const UINT flags = state_->hit_test(to_client(at), &n);
    drag_node_ = nullptr;
    dragging_ = false;
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    // A press on the expand button or the state icon acts on that part and cannot begin a drag.
    if (n && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) && !(flags & (TVHT_ONITEMBUTTON | TVHT_ONITEMSTATEICON))) {
        drag_node_ = n;
        drag_right_ = e->button() == Qt::RightButton;
        press_at_ = at;
    }
    state_->press(to_client(at), flags, n, e->button() == Qt::RightButton);
    e->accept();
}

// Qt sends the second of two quick presses here instead of to mousePressEvent. Away from a label
// or icon it is passed on as a press, so quick clicks on a button or check box each count.
void TreeViewWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    TreeNode* n = nullptr;
    const UINT flags = state_->hit_test(to_client(e->position().toPoint()), &n);
    // A double click on a label or an icon opens or closes the item, as its button does.
    if (n && e->button() == Qt::LeftButton && (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)))
        state_->expand(n, TVE_TOGGLE, true);
    else
        mousePressEvent(e);
    e->accept();
}

void TreeViewWidget::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_) return;
    if (drag_node_ && (e->buttons() & (Qt::LeftButton | Qt::RightButton)) &&
        (e->position().toPoint() - press_at_).manhattanLength() >= QApplication::startDragDistance()) {
        // Set before the call, so that moves arriving while begin_drag runs are ignored. The drag
        // reports the point of the press, not the present one, which is already some distance
        // away.
        dragging_ = true;
        state_->begin_drag(drag_node_, to_client(press_at_), drag_right_);
        return;
    }
    QTreeView::mouseMoveEvent(e);
}

void TreeViewWidget::mouseReleaseEvent(QMouseEvent* e) {
    drag_node_ = nullptr;
    dragging_ = false;
    e->accept();
}

// The movement keys only choose a target; the select() at the end is the single place that moves
// the caret, and the program may refuse it. Where a case opens or closes an item, the target stays
// invalid and nothing is selected.
void TreeViewWidget::keyPressEvent(QKeyEvent* e) {
    TreeNode* caret = state_->caret();
    const QModelIndex current = model_->index_of(caret);
    QModelIndex target;
    switch (e->key()) {
        case Qt::Key_Up: target = current.isValid() ? indexAbove(current) : model_->index(0, 0); break;
        case Qt::Key_Down: target = current.isValid() ? indexBelow(current) : model_->index(0, 0); break;
        case Qt::Key_Home: target = model_->index(0, 0); break;
        case Qt::Key_End: {
            // Starts at the last top-level item and goes down through the last child of each open
            // item, ending on the last visible row. In an empty tree row -1 gives an invalid index
            // and the loop does not run.
            QModelIndex last = model_->index(model_->rowCount() - 1, 0);
            while (last.isValid() && isExpanded(last) && model_->rowCount(last) > 0) last = model_->index(model_->rowCount(last) - 1, 0, last);
            target = last;
            break;
        }
        // moveCursor counts from the view's own current index, whereas the other cases start from
        // the control's caret.
        case Qt::Key_PageUp: target = moveCursor(QAbstractItemView::MovePageUp, e->modifiers()); break;
        case Qt::Key_PageDown: target = moveCursor(QAbstractItemView::MovePageDown, e->modifiers()); break;
        // The first press closes an open item; the next one moves to its parent. A closed
        // top-level item stays where it is.
        case Qt::Key_Left:
            if (caret && isExpanded(current)) state_->expand(caret, TVE_COLLAPSE, true);
            else if (caret && caret->parent != state_->root()) target = model_->index_of(caret->parent);
            break;
        case Qt::Key_Right:
            // hasChildren also counts children_flag, so an item whose children do not exist yet
            // can still be opened and filled by the program.
            if (caret && !isExpanded(current) && model_->hasChildren(current)) state_->expand(caret, TVE_EXPAND, true);
            else if (caret && !caret->children.empty()) target = model_->index(0, 0, current);
            break;
        case Qt::Key_Space:
            if (caret && state_->checkboxes()) state_->cycle_state_image(caret);
            break;
        default: break;
    }
    if (TreeNode* t = model_->node_of(target)) state_->select(t, TVC_BYKEYBOARD);
    // Keys without a case are accepted too, so they reach neither QTreeView's handling nor the
    // parent widget.
    e->accept();
}

}  // namespace qen::winui
