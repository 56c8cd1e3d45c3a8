// Internal to the GUI layer: the Qt classes behind the tree view control.
#pragma once

#include "platform/winui/treeview_impl.h"

#include <QAbstractItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace qen::winui {

// Presents the control's TreeNode tree to Qt without copying it: an index holds a node's address,
// and each answer is read from the node when asked. The control changes the nodes itself and must
// announce it through the begin and end calls or node_changed, or the view keeps outdated rows.
class TreeViewModel : public QAbstractItemModel {
public:
    explicit TreeViewModel(TreeViewState* state) : state_(state) {}
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return 1; }
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QModelIndex index_of(TreeNode* n) const;
    TreeNode* node_of(const QModelIndex& index) const;
    // Call this before the node enters the parent's children, with the row it will take, and
    // end_insert after. Removal likewise begins while the node is still in place.
    void begin_insert(TreeNode* parent, int row) { beginInsertRows(index_of(parent), row, row); }
    void end_insert() { endInsertRows(); }
    void begin_remove(TreeNode* parent, int row) { beginRemoveRows(index_of(parent), row, row); }
    void end_remove() { endRemoveRows(); }
    void begin_reset() { beginResetModel(); }
    void end_reset() { endResetModel(); }
    void node_changed(TreeNode* n);
    // The control is gone (its widget is deleted later): the model shows no rows from now on.
    void detach();

private:
    TreeNode* root() const;

    // Not owned; null after detach().
    TreeViewState* state_;
};

// Draws the items and measures them. The state image width is counted alike in painting, size
// hints and the view's rectangles, so clicks land on what is drawn.
class TreeViewDelegate : public QStyledItemDelegate {
public:
    TreeViewDelegate(TreeViewState* state, QObject* parent) : QStyledItemDelegate(parent), state_(state) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // initStyleOption is protected in Qt; the view needs it to compute its rectangles.
    void init_option(QStyleOptionViewItem* option, const QModelIndex& index) const { initStyleOption(option, index); }
    // The width a custom state image list takes before the item.
    int state_width() const;
    // Zero or less leaves the height to Qt.
    int item_height = 0;

private:
    TreeViewState* state_;
};

class TreeViewWidget : public QTreeView {
public:
    TreeViewWidget(TreeViewState* state, TreeViewModel* model);
    TreeViewDelegate* delegate() const { return delegate_; }
    TreeViewModel* tree_model() const { return model_; }
    // Mouse events and visualRect use viewport coordinates, the control uses client ones. With the
    // viewport at (1, 1), viewport point (10, 5) is client point (11, 6).
    QPoint to_client(QPoint viewport_point) const { return viewport_point + viewport()->geometry().topLeft(); }
    QPoint to_viewport(QPoint client_point) const { return client_point - viewport()->geometry().topLeft(); }
    // The parts of an item's row, in viewport coordinates.
    QRect state_rect(const QModelIndex& index) const;
    QRect icon_rect(const QModelIndex& index) const;
    QRect text_rect(const QModelIndex& index) const;
    QRect button_rect(const QModelIndex& index) const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TreeViewState* state_;
    TreeViewModel* model_;
    TreeViewDelegate* delegate_;
    // The item a drag would take, held from a press until the release; drag_right_ and press_at_
    // have meaning only while it is set.
    TreeNode* drag_node_ = nullptr;
    bool drag_right_ = false;
    QPoint press_at_;
    // True once begin_drag has been called for this press, so one press starts at most one drag.
    bool dragging_ = false;
};

}  // namespace qen::winui
