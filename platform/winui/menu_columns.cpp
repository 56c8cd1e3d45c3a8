// Pop-up menus with column breaks. A Qt menu keeps its items in one column, so such a menu holds
// one widget of columns instead: an item with MF_MENUBREAK starts a new column, one with
// MF_MENUBARBREAK also puts a bar before it. The style draws each cell as a menu item. A click
// on a command closes every open menu with that choice; a click on a pop-up item opens its menu
// beside the cell.
#include "platform/winui/menu_popup.h"
#include "platform/winui/window_impl.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace qen::winui {
namespace {
// Shows a menu's items in several columns inside one widget action of a QMenu. MenuColumns lays
// out a ColumnCell for each item; a cell paints itself through the style and, when clicked, either
// records its command through choose or opens its pop-up. A cell has no QAction that exec could
// return, so the command travels in column_choice, which take_column_choice reads and clears once
// the menu has closed. The two functions at the end read and work the pop-up on the screen, with
// columns or without.
UINT column_choice = 0;

void choose(UINT id) {
    column_choice = id;
    // The menus above this one are not Qt's own parents of it: close them all.
    for (int guard = 0; guard < 64; ++guard) {
        // Each pass closes the topmost pop-up, which uncovers the one below for the next. The loop
        // ends when none is left or one refuses to close, and the limit of 64 ends it if a pop-up
        // stays active after closing.
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || !popup->close()) break;
    }
}

// One item of a column menu. It copies what it needs from the MenuItem, so later changes to the
// menu's items don't reach it; the host menu is held by reference and must outlive the cell.
class ColumnCell : public QWidget {
public:
    ColumnCell(QMenu& host, const MenuItem& item, HWND owner, int index, bool checkable)
        : host_(host), text_(to_qstring(item.text)), id_(item.id), submenu_(item.submenu), owner_(owner),
          index_(index), separator_((item.type & MF_SEPARATOR) != 0), checked_((item.state & MF_CHECKED) != 0),
          bold_((item.state & MF_DEFAULT) != 0), checkable_(checkable) {
        setEnabled(!(item.state & (MF_GRAYED | MF_DISABLED)));
        // Without tracking, Qt reports moves only while a button is held, and the highlight would
        // not follow the mouse.
        setMouseTracking(true);
        // The fixed height leaves spare room to the stretch at the column's end; the width may
        // grow to fill the column.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    const QString& text() const { return text_; }
    bool separator() const { return separator_; }

    // The common path of a mouse click and of choose_shown_menu_item. Separators and grey items do
    // nothing.
    void activate() {
        if (separator_ || !isEnabled()) return;
        if (!submenu_) {
            choose(id_);
            return;
        }
        // The pop-up is made on first use and kept as a child of the cell. Making it once also
        // connects it once; prepare_popup's handler refills it on each opening.
        if (!sub_) {
            sub_ = new QMenu(this);
            prepare_popup(*sub_, submenu_, owner_, index_);
            // This menu opens with popup(), which returns at once without a choice, so its plain
            // items report through the signal. Cells in a nested column menu call choose
            // themselves.
            QObject::connect(sub_, &QMenu::triggered, sub_, [](QAction* a) { choose(a->data().toUInt()); });
        }
        // The pop-up's corner goes to the cell's top right: for a cell 120 wide, the point (120,
        // 0) turned into screen coordinates.
        if (!sub_->isVisible()) sub_->popup(mapToGlobal(QPoint(width(), 0)));
    }

    QSize sizeHint() const override {
        const QStyleOptionMenuItem opt = option();
        const QSize text(opt.fontMetrics.horizontalAdvance(text_), opt.fontMetrics.height());
        return style()->sizeFromContents(QStyle::CT_MenuItem, &opt, text, &host_);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QStyleOptionMenuItem opt = option();
        style()->drawControl(QStyle::CE_MenuItem, &opt, &p, &host_);
    }
    void mouseMoveEvent(QMouseEvent*) override { set_hot(true); }
    void leaveEvent(QEvent*) override { set_hot(false); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Qt sends the release to the widget that was pressed even when the mouse has left it, so
        // letting go outside the cell cancels the click.
        if (rect().contains(e->position().toPoint())) activate();
    }

private:
    QMenu& host_;
    QString text_;
    UINT id_;
    HMENU submenu_;
    HWND owner_;
    // The item's position in its own menu, which the owner receives with WM_INITMENUPOPUP.
    int index_;
    bool separator_, checked_, bold_, checkable_;
    bool hot_ = false;
    QMenu* sub_ = nullptr;

    void set_hot(bool hot) {
        // Moves arrive in numbers; only a real change is worth a repaint.
        if (hot_ == hot) return;
        hot_ = hot;
        update();
    }

    // Both sizeHint and paintEvent use this description, so the room asked for fits what is drawn.
    QStyleOptionMenuItem option() const {
        QStyleOptionMenuItem opt;
        opt.initFrom(this);
        opt.font = host_.font();
        opt.font.setBold(bold_);
        // The metrics from initFrom belong to the widget's own font; they are rebuilt after the
        // bold is set, or a default item would be measured too narrow.
        opt.fontMetrics = QFontMetrics(opt.font);
        opt.text = text_;
        opt.menuRect = rect();
        opt.menuItemType = separator_ ? QStyleOptionMenuItem::Separator
                           : submenu_ ? QStyleOptionMenuItem::SubMenu
                                      : QStyleOptionMenuItem::Normal;
        // The same value for every cell of the menu, so the style can leave room for a check mark
        // in all of them and the texts line up.
        opt.menuHasCheckableItems = checkable_;
        opt.checkType = checked_ ? QStyleOptionMenuItem::NonExclusive : QStyleOptionMenuItem::NotCheckable;
        opt.checked = checked_;
        opt.maxIconWidth = 0;
        opt.reservedShortcutWidth = 0;
        if (hot_ && isEnabled() && !separator_) opt.state |= QStyle::State_Selected;
        return opt;
    }
};

class MenuColumns : public QWidget {
public:
    MenuColumns(QMenu& host, HMENU menu, HWND owner) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        MenuData* d = menu_of(menu);
        if (!d) return;
        bool checkable = false;
        // One checked item anywhere decides for the whole menu, so this must be known before the
        // first cell is made.
        for (const MenuItem& item : d->items) checkable = checkable || (item.state & MF_CHECKED);
        QVBoxLayout* column = nullptr;
        for (size_t i = 0; i < d->items.size(); ++i) {
            const MenuItem& item = d->items[i];
            // The first item opens a column with or without a break, and never gets a bar. Items
            // A, B, C with MF_MENUBREAK and D with MF_MENUBARBREAK give the columns A B, C and D,
            // with a bar only before D.
            if (!column || (item.type & (MF_MENUBREAK | MF_MENUBARBREAK))) {
                // The stretch keeps the cells of a shorter column together at its top.
                if (column) column->addStretch(1);
                if (column && (item.type & MF_MENUBARBREAK)) {
                    auto* bar = new QFrame(this);
                    bar->setFrameShape(QFrame::VLine);
                    bar->setFrameShadow(QFrame::Sunken);
                    row->addWidget(bar);
                }
                column = new QVBoxLayout;
                column->setSpacing(0);
                row->addLayout(column);
                cells_.emplace_back();
            }
            // Made without a parent: adding it to a layout that belongs to this widget makes it
            // the widget's child, which also owns it.
            auto* cell = new ColumnCell(host, item, owner, static_cast<int>(i), checkable);
            column->addWidget(cell);
            cells_.back().push_back(cell);
        }
        if (column) column->addStretch(1);
    }

    const std::vector<std::vector<ColumnCell*>>& cells() const { return cells_; }

private:
    // Outer index by column, inner by place in the column, separators included. The pointers don't
    // own the cells.
    std::vector<std::vector<ColumnCell*>> cells_;
};

// The columns of a shown Qt menu, when it has them.
MenuColumns* columns_of(QMenu* qm) {
    for (QAction* a : qm->actions())
        if (auto* wa = dynamic_cast<QWidgetAction*>(a))
            if (auto* columns = dynamic_cast<MenuColumns*>(wa->defaultWidget())) return columns;
    return nullptr;
}
}  // namespace

bool has_column_breaks(const MenuData& d) {
    for (const MenuItem& item : d.items)
        if (item.type & (MF_MENUBREAK | MF_MENUBARBREAK)) return true;
    return false;
}

void add_menu_columns(QMenu& qm, HMENU menu, HWND owner) {
    // The menu owns the action and the action owns the widget, so the clear() at the start of
    // populate_menu removes the columns too.
    auto* action = new QWidgetAction(&qm);
    action->setDefaultWidget(new MenuColumns(qm, menu, owner));
    qm.addAction(action);
}

// Clearing on read keeps one menu's choice from being taken for the next one's.
UINT take_column_choice() { return std::exchange(column_choice, 0); }

std::vector<std::vector<std::wstring>> shown_menu_columns() {
    std::vector<std::vector<std::wstring>> out;
    auto* qm = dynamic_cast<QMenu*>(QApplication::activePopupWidget());
    if (!qm) return out;
    if (MenuColumns* columns = columns_of(qm)) {
        for (const auto& column : columns->cells()) {
            // Added before the cells are looked at, so a column of separators alone still counts,
            // as an empty list.
            out.emplace_back();
            for (const ColumnCell* cell : column)
                if (!cell->separator()) out.back().push_back(from_qstring(cell->text()));
        }
        return out;
    }
    out.emplace_back();
    for (QAction* a : qm->actions())
        if (!a->isSeparator()) out.back().push_back(from_qstring(a->text()));
    return out;
}

bool choose_shown_menu_item(const std::wstring& text) {
    auto* qm = dynamic_cast<QMenu*>(QApplication::activePopupWidget());
    if (!qm) return false;
    const QString wanted = to_qstring(text);
    if (MenuColumns* columns = columns_of(qm)) {
        for (const auto& column : columns->cells())
            for (ColumnCell* cell : column)
                if (cell->text() == wanted && cell->isEnabled() && !cell->separator()) {
                    cell->activate();
                    return true;
                }
        return false;
    }
    for (QAction* a : qm->actions()) {
        if (a->text() != wanted || !a->isEnabled() || a->isSeparator()) continue;
        // Making the item active and sending Return lets the QMenu choose it by its own keyboard
        // handling, so a running exec returns the action. sendEvent delivers before it returns, so
        // the event can live on the stack.
        qm->setActiveAction(a);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(qm, &enter);
        return true;
    }
    return false;
}

}  // namespace qen::winui
