// The Qt side of the list view: the model over the control's state, the delegate that applies
// custom draw, grid lines and selection looks, and the view that reports check clicks, drags
// and column clicks, and lets the program draw owner-drawn rows.
#include "platform/winui/listview_widget.h"

#include "platform/winui/imagelist_impl.h"
#include "platform/winui/text_shaping.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

namespace qen::winui {

// ---- model ----

ListViewModel::ListViewModel(ListViewState* state) : state_(state) {}

// A valid parent gets 0 rows, which keeps the tree view flat: only the root has children. After
// detach() state_ is null and the root answers 0 too, so index() then refuses every position.
int ListViewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !state_ ? 0 : state_->row_count();
}
int ListViewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !state_ ? 0 : state_->column_count();
}

QModelIndex ListViewModel::parent(const QModelIndex&) const { return QModelIndex(); }

QModelIndex ListViewModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return QModelIndex();
    return createIndex(row, column);
}

QVariant ListViewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !state_) return QVariant();
    const int row = index.row(), column = index.column();
    switch (role) {
        case Qt::DisplayRole: return to_qstring(state_->cell_text(row, column));
        case Qt::DecorationRole: {
            const int image = state_->cell_image(row, column);
            // The large images serve only a list whose style type is LVS_ICON and that is not in
            // report view; every other view takes the small ones.
            const HIMAGELIST list = state_->image_list(state_->report() || (state_->style() & LVS_TYPEMASK) != LVS_ICON ? LVSIL_SMALL : LVSIL_NORMAL);
            if (image < 0 || !list) return QVariant();
            return image_list_image(list, image);
        }
        case Qt::CheckStateRole:
            if (column != 0 || !state_->checkboxes()) return QVariant();
            // The state image number sits in the bits above the low twelve, and 2 means checked:
            // 0x2000 >> 12 is 2, Checked, while 0x1000 gives 1 and no image gives 0, both
            // Unchecked. An owner-data list is asked for it through dispinfo_state_image() instead
            // of state_of().
            return (((state_->owner_data() ? state_->dispinfo_state_image(row) : state_->state_of(row)) &
                     LVIS_STATEIMAGEMASK) >> 12) == 2
                       ? Qt::Checked
                       : Qt::Unchecked;
        case Qt::TextAlignmentRole: {
            // A cell with no column behind it is aligned left.
            const ListColumn* c = state_->column(column);
            const int fmt = c ? (c->fmt & LVCFMT_JUSTIFYMASK) : LVCFMT_LEFT;
            return static_cast<int>((fmt == LVCFMT_RIGHT ? Qt::AlignRight : fmt == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) |
                                    Qt::AlignVCenter);
        }
        default: return QVariant();
    }
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || !state_) return QVariant();
    const ListColumn* c = state_->column(section);
    if (!c) return QVariant();
    if (role == Qt::DisplayRole) return to_qstring(c->text);
    if (role == Qt::TextAlignmentRole) {
        const int fmt = c->fmt & LVCFMT_JUSTIFYMASK;
        return static_cast<int>((fmt == LVCFMT_RIGHT ? Qt::AlignRight : fmt == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) |
                                Qt::AlignVCenter);
    }
    return QVariant();
}

Qt::ItemFlags ListViewModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// Qt needs the begin call before the rows in the state change and the matching end call after it,
// so a caller alters the state between the two. Otherwise views and the selection keep indexes
// that no longer fit the rows.
void ListViewModel::begin_insert(int first, int last) { beginInsertRows(QModelIndex(), first, last); }
void ListViewModel::end_insert() { endInsertRows(); }
void ListViewModel::begin_remove(int first, int last) { beginRemoveRows(QModelIndex(), first, last); }
void ListViewModel::end_remove() { endRemoveRows(); }
void ListViewModel::begin_reset() { beginResetModel(); }
void ListViewModel::end_reset() { endResetModel(); }

void ListViewModel::rows_changed(int first, int last) {
    // An empty range or an empty list has no cell to report, and index() would give invalid
    // corners for it.
    if (first > last || rowCount() == 0) return;
    emit dataChanged(index(first, 0), index(last, std::max(0, columnCount() - 1)));
}

void ListViewModel::detach() {
    // state_ is cleared inside the reset, so the views drop their old indexes and then ask a model
    // that already answers as empty.
    beginResetModel();
    state_ = nullptr;
    endResetModel();
}

void ListViewModel::columns_changed() { emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1)); }

// ---- delegate ----

void ListViewDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The option comes in const, so the look is worked out on a copy. The order below matters: the
    // drop highlight first turns the selection look on, then the two rules may take it off again.
    // The focus rule spares a drop target; the first-column rule does not.
    QStyleOptionViewItem opt(option);
    const int row = index.row(), column = index.column();
    const UINT state = state_->state_of(row);
    const DWORD style = state_->style();
    if (state & LVIS_DROPHILITED) opt.state |= QStyle::State_Selected;
    // Without full-row selection only the first column shows the selection; without
    // LVS_SHOWSELALWAYS it shows only while the list has the focus.
    if (!state_->full_row() && column > 0 && state_->report()) opt.state &= ~QStyle::State_Selected;
    if (!(style & LVS_SHOWSELALWAYS) && !(state & LVIS_DROPHILITED) && !has_focus_within(state_->hwnd))
        opt.state &= ~QStyle::State_Selected;
    // The row's own custom draw stage runs with column 0, and its answers stay in the row_ members
    // for the row's other columns. Those columns therefore rely on column 0 being painted before
    // them.
    if (column == 0) {
        // The row's place is worked out only for a parent that asked to hear of every row.
        row_text_ = state_->text_color, row_back_ = state_->text_bk_color;
        row_result_ = state_->notifies_items()
                          ? state_->custom_draw(CDDS_ITEMPREPAINT, row, 0, state_->row_rect(row), &row_text_, &row_back_)
                          : CDRF_DODEFAULT;
    }
    // Copies, so that colours the program sets for one cell do not carry over to the next column
    // of the row.
    COLORREF text = row_text_, back = row_back_;
    if (row_result_ & CDRF_NOTIFYSUBITEMDRAW)
        state_->custom_draw(CDDS_ITEMPREPAINT | CDDS_SUBITEM, row, column, state_->cell_rect(row, column, LVIR_BOUNDS), &text, &back);
    if (text != CLR_DEFAULT && text != CLR_NONE) opt.palette.setColor(QPalette::Text, to_qcolor(text));
    // The fill goes under the text, so it comes before any drawing of the cell. A cell that shows
    // the selection skips it and keeps the highlight.
    if (back != CLR_DEFAULT && back != CLR_NONE && !(opt.state & QStyle::State_Selected)) p->fillRect(opt.rect, to_qcolor(back));
    // This fills in the text, image, check box and alignment from ListViewModel::data(). The model
    // answers nothing for the foreground role, so the text colour put in the palette above
    // survives.
    initStyleOption(&opt, index);
    // This has to follow initStyleOption(), since it decides by the features and text set there.
    // On false it has drawn nothing, and the style paints the whole cell.
    if (!paint_plain_text(p, opt)) {
        const QWidget* widget = opt.widget;
        (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, p, widget);
    }
    if (state_->grid_lines() && state_->report()) {
        p->save();
        p->setPen(to_qcolor(GetSysColor(COLOR_3DLIGHT)));
        // Each cell draws only its right and bottom edges, so neighbours never double a line.
        // QRect's corners lie inside the cell: one starting at x 0 and 50 wide gets its line at x
        // 49.
        p->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
        p->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
        p->restore();
    }
}

bool ListViewDelegate::paint_plain_text(QPainter* p, const QStyleOptionViewItem& opt) const {
    constexpr auto kDrawnByTheStyle = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
                                      QStyleOptionViewItem::WrapText;
    if ((opt.features & kDrawnByTheStyle) || (opt.state & (QStyle::State_HasFocus | QStyle::State_Editing))) return false;
    // The three fields change together, because the metrics that place a text and the shaping kept
    // for it both belong to one font.
    if (opt.font != font_.font) {
        font_.font = opt.font;
        font_.metrics = QFontMetrics(opt.font);
        font_.shaping_cache = 0;
    }
    const ShapedText* shaped = opt.text.isEmpty() ? nullptr : shaped_text(font_, opt.text);
    // A text that could not be shaped is left to the style; an empty one goes on and gets just its
    // panel.
    if (!opt.text.isEmpty() && !shaped) return false;
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The style's text margins, inside the cell.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // With a frame margin of 2, margin is 3, and a cell 100 wide leaves 94 for the text.
    const QRect area = opt.rect.adjusted(margin, 0, -margin, 0);
    if (shaped && shaped->advance > area.width()) return false;  // the style cuts it with "…"
    // The panel is drawn only once no test can return false any more; otherwise the style would
    // paint it a second time.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, widget);
    if (!shaped) return true;
    const QColor color =
        opt.palette.color(color_group(opt), (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
    // For a right-to-left layout this swaps left and right, so the tests below work on the side
    // actually seen.
    const Qt::Alignment align = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    int x = area.left();
    // The sum uses width() because QRect::right() is one pixel short of the edge. With the area at
    // 3, 94 wide, and an advance of 40, right alignment gives x 57 and centring gives 30.
    if (align & Qt::AlignRight) x = area.left() + area.width() - shaped->advance;
    else if (align & Qt::AlignHCenter) x = area.left() + (area.width() - shaped->advance) / 2;
    const QFontMetrics& fm = font_.metrics;
    int top = area.top();
    if (align & Qt::AlignBottom) top = area.top() + area.height() - fm.height();
    else if (align & Qt::AlignVCenter) top = area.top() + (area.height() - fm.height()) / 2;
    // Glyphs are placed by their baseline, hence the ascent. In a cell 20 high at top 0, with a
    // font height of 16 and an ascent of 12, centring gives top 2 and baseline 14.
    const QPoint origin(x, top + fm.ascent());
    // As the style does, nothing reaches past the cell; a clip is set only when the glyphs would.
    const bool cut = !opt.rect.contains(shaped->ink.translated(origin));
    const QPen old_pen = p->pen();
    if (cut) {
        p->save();
        p->setClipRect(opt.rect, Qt::IntersectClip);
    }
    p->setPen(color);
    draw_shaped(*p, origin, *shaped);
    // restore() brings back both the clip and the pen; without a clip, putting the pen back is
    // enough and saves a full save and restore for each cell.
    if (cut) p->restore();
    else p->setPen(old_pen);
    return true;
}

// ---- view ----

ListViewWidget::ListViewWidget(ListViewState* state, ListViewModel* model) : state_(state) {
    setStyle(list_view_style());
    setModel(model);
    // The view does not take ownership of a delegate set this way; the delegate is freed because
    // the view is its parent.
    setItemDelegate(new ListViewDelegate(state, this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the view work out row positions from one height instead of measuring each row, so every
    // row must really be equally high.
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    // Moves now arrive with no button held as well, which is why mouseMoveEvent() looks at
    // buttons() before it thinks of a drag.
    setMouseTracking(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    QObject::connect(header(), &QHeaderView::sectionClicked, this, [this](int section) { state_->column_clicked(section); });
}

// The viewport starts below the header, while the list's client area includes it. With the
// viewport at (0, 24), viewport point (5, 10) is client point (5, 34); to_viewport() is the exact
// reverse.
QPoint ListViewWidget::to_client(QPoint viewport_point) const { return viewport_point + viewport()->geometry().topLeft(); }
QPoint ListViewWidget::to_viewport(QPoint client_point) const { return client_point - viewport()->geometry().topLeft(); }

QRect ListViewWidget::check_rect(const QModelIndex& index) const {
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.rect = visualRect(index);
    // The box is claimed without asking the model, so the style tells where it would be for any
    // index. The result is in viewport coordinates, like visualRect().
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
}

void ListViewWidget::paintEvent(QPaintEvent* e) {
    state_->begin_paint();
    QTreeView::paintEvent(e);
}

void ListViewWidget::drawRow(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!(state_->style() & LVS_OWNERDRAWFIXED)) {
        QTreeView::drawRow(p, option, index);
        return;
    }
    // The program draws the whole row (WM_DRAWITEM) in client coordinates.
    const QRect row = state_->row_rect(index.row());
    const HWND hwnd = state_->hwnd;
    const int item = index.row();
    // The row is drawn into an image first. Its rectangle is in client coordinates, as the program
    // expects, while the image is placed by option.rect, which is in the painter's own. RECT's
    // right and bottom are exclusive, so they are built from width and height.
    const QImage image = draw_item_image(row, [&](HDC dc) {
        DRAWITEMSTRUCT dis{ODT_LISTVIEW, static_cast<UINT>(GetDlgCtrlID(hwnd)), static_cast<UINT>(item), ODA_DRAWENTIRE, 0, hwnd, dc,
                           RECT{row.left(), row.top(), row.left() + row.width(), row.top() + row.height()}, 0};
        const UINT st = state_->state_of(item);
        if (st & LVIS_SELECTED) dis.itemState |= ODS_SELECTED;
        if (st & LVIS_FOCUSED) dis.itemState |= ODS_FOCUS;
        // With no window to notify, nothing draws into the image and it is painted as it was made.
        if (HWND parent = notify_target(hwnd)) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    });
    p->drawImage(QPoint(option.rect.left(), option.rect.top()), image);
}

void ListViewWidget::mousePressEvent(QMouseEvent* e) {
    const QModelIndex index = indexAt(e->position().toPoint());
    // Cleared before anything else, so a press on a check box or an empty area leaves no row that
    // a later move could drag.
    drag_row_ = -1;
    dragging_ = false;
    if (e->button() == Qt::LeftButton && index.isValid() && state_->checkboxes() &&
        check_rect(model()->index(index.row(), 0)).contains(e->position().toPoint())) {
        // A click on a check box toggles it and leaves the selection alone.
        state_->toggle_check(index.row());
        e->accept();
        return;
    }
    if (e->button() == Qt::LeftButton && index.isValid()) {
        drag_row_ = index.row();
        press_at_ = e->position().toPoint();
    }
    QTreeView::mousePressEvent(e);
}

void ListViewWidget::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_) return;
    // The two distances are added: with a drag distance of 10, a move of 6 across and 4 down
    // starts the drag, and 5 and 4 does not.
    if ((e->buttons() & Qt::LeftButton) && drag_row_ >= 0 &&
        (e->position().toPoint() - press_at_).manhattanLength() >= QApplication::startDragDistance()) {
        // The program takes the drag over (LVN_BEGINDRAG); the view stops following the mouse.
        dragging_ = true;
        // dragging_ is already set, so a move that arrives during this call is dropped. The point
        // passed on is where the button went down, not where the mouse is now.
        state_->begin_drag(drag_row_, to_client(press_at_));
        return;
    }
    QTreeView::mouseMoveEvent(e);
}

void ListViewWidget::mouseReleaseEvent(QMouseEvent* e) {
    drag_row_ = -1;
    // The release that ends a drag stays away from the base class, just as the moves during it
    // did.
    if (dragging_) {
        dragging_ = false;
        return;
    }
    QTreeView::mouseReleaseEvent(e);
}

void ListViewWidget::keyPressEvent(QKeyEvent* e) {
    // Space toggles the current row only and is not passed on, so the tree view does not also
    // treat it as a selection key.
    if (e->key() == Qt::Key_Space && state_->checkboxes() && currentIndex().isValid()) {
        state_->toggle_check(currentIndex().row());
        return;
    }
    QTreeView::keyPressEvent(e);
}

void ListViewWidget::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    // The base class goes first, so the state is told once the view has taken in the new
    // selection; currentChanged() keeps the same order.
    QTreeView::selectionChanged(selected, deselected);
    state_->view_changed();
}

void ListViewWidget::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    state_->view_changed();
}

}  // namespace qen::winui
