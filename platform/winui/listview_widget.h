// Internal to the GUI layer: the Qt classes behind the list view control.
#pragma once

#include "platform/winui/gdi_impl.h"
#include "platform/winui/listview_impl.h"

#include <QAbstractItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace qen::winui {

class ListViewModel : public QAbstractItemModel {
public:
    explicit ListViewModel(ListViewState* state);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void begin_insert(int first, int last);
    void end_insert();
    void begin_remove(int first, int last);
    void end_remove();
    void begin_reset();
    void end_reset();
    void rows_changed(int first, int last);
    void columns_changed();
    // The list is going: the model answers as an empty one from now on, for the widget outlives
    // the list until its deferred deletion.
    void detach();

private:
    ListViewState* state_;
};

class ListViewDelegate : public QStyledItemDelegate {
public:
    ListViewDelegate(ListViewState* state, QObject* parent) : QStyledItemDelegate(parent), state_(state) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ListViewState* state_;
    // What custom draw said for the row being painted (its first column comes first).
    mutable LRESULT row_result_ = CDRF_DODEFAULT;
    mutable COLORREF row_text_ = CLR_DEFAULT, row_back_ = CLR_DEFAULT;
    // The font of the cells last painted, under which their shaped texts are kept.
    mutable FontData font_;

    // A cell of text only (no box, no image, no focus frame) whose text fits: the style's panel,
    // then the text from its kept glyphs, placed as the style places it. The style lays out and
    // shapes every text anew at every paint, which is most of what a list costs to paint;
    // false leaves the cell to the style.
    bool paint_plain_text(QPainter* p, const QStyleOptionViewItem& opt) const;
};

// The style every list view paints with (the application's, with faster cell panels).
QStyle* list_view_style();
// The colours an item is drawn in: those of a disabled, an inactive or an active window.
QPalette::ColorGroup color_group(const QStyleOption& option);

class ListViewWidget : public QTreeView {
public:
    ListViewWidget(ListViewState* state, ListViewModel* model);
    QPoint to_client(QPoint viewport_point) const;
    QPoint to_viewport(QPoint client_point) const;
    QRect check_rect(const QModelIndex& index) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void drawRow(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    ListViewState* state_;
    int drag_row_ = -1;
    QPoint press_at_;
    bool dragging_ = false;
};

}  // namespace qen::winui
