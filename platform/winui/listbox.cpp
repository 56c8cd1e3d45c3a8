// The list box class over a Qt list: sorted items, item data, single, multiple and extended
// selection, owner-drawn items (WM_DRAWITEM into the row), check boxes for check lists, and the
// LBN_ notifications of the user's changes.
#include "platform/winui/control_impl.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cwchar>

namespace qen::winui {
namespace {
// The program's value for an item, set by LB_SETITEMDATA and handed back in LB_GETITEMDATA and
// WM_DRAWITEM. It is stored on the item, so it follows its row when others are inserted or
// deleted. An item without one reads as 0.
constexpr int kDataRole = Qt::UserRole;
// The check state last seen on an item. Qt's itemChanged signal does not say what changed, so the
// handler in create() compares with this to pick out changes of the check box.
constexpr int kCheckSeenRole = Qt::UserRole + 1;

class ListBoxState;

// Rows of an owner-drawn list box are drawn by the program.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    OwnerDrawDelegate(ListBoxState* owner, QObject* parent) : QStyledItemDelegate(parent), owner_(owner) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Not owned. The delegate itself is a child of the list widget and goes with it.
    ListBoxState* owner_;
};

// One list box: messages come in through proc() and are carried out on the QListWidget, while Qt's
// signals, connected in create(), go out as notifications to the parent. Changes asked for by
// message are wrapped in quietly(), so that only the user's own changes are reported. The items,
// their selection and their check states live in the widget and have no second copy here.
class ListBoxState : public EmbeddedControl {
public:
    explicit ListBoxState(HWND h) : EmbeddedControl(h) {}
    LRESULT proc(UINT message, WPARAM wp, LPARAM lp);
    QListWidget* list() const { return list_; }
    // The row height for owner-drawn rows; 0 or less leaves the height to Qt. It is public because
    // the delegate's sizeHint() reads it.
    int item_height = 0;

protected:
    UINT ctl_color_message() const override { return WM_CTLCOLORLISTBOX; }

private:
    // Null until create() has run; proc() hands messages to default_proc() until then.
    QListWidget* list_ = nullptr;
    bool programmatic_ = false;

    void create(const CREATESTRUCT* cs) override;
    // The signed cast catches an index of -1, which arrives as a huge unsigned number.
    bool valid(WPARAM index) const { return list_ && static_cast<intptr_t>(index) >= 0 && static_cast<int>(index) < list_->count(); }
    int insert(int index, const QString& text, bool sorted);
    int find(int after, const QString& text, bool exact) const;
    void set_check_mode(bool on);
    // Works because the signal handlers run directly inside fn, while the flag is set. Calls must
    // not be nested: the inner one would clear the flag, and the rest of the outer one would send
    // notifications.
    template <class Fn> void quietly(Fn&& fn) {
        programmatic_ = true;
        fn();
        programmatic_ = false;
    }
};

// Has the parent draw the row into an image through WM_DRAWITEM, then paints that image. Two
// coordinate systems are in use: the program is told the row's place in the control, while the
// painter works in the viewport, so the final drawImage takes option.rect and not the translated
// rectangle.
void OwnerDrawDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const HWND hwnd = owner_->hwnd;
    const QListWidget* list = owner_->list();
    // The row in the control's client coordinates.
    const QRect item = option.rect.translated(list->viewport()->mapTo(list, QPoint(0, 0)));
    const int row = index.row();
    const QImage image = draw_item_image(item, [&](HDC dc) {
        // A RECT's right and bottom lie just past the row, but QRect::right() is the last column
        // inside: for left 0 and width 100 it is 99, where RECT needs 100. Hence the sums of left
        // and width, top and height.
        DRAWITEMSTRUCT dis{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), static_cast<UINT>(row), ODA_DRAWENTIRE, 0, hwnd, dc,
                           RECT{item.left(), item.top(), item.left() + item.width(), item.top() + item.height()},
                           static_cast<ULONG_PTR>(index.data(kDataRole).toLongLong())};
        if (option.state & QStyle::State_Selected) dis.itemState |= ODS_SELECTED;
        if (option.state & QStyle::State_HasFocus) dis.itemState |= ODS_FOCUS;
        if (!(option.state & QStyle::State_Enabled)) dis.itemState |= ODS_DISABLED;
        // SendMessage returns only after the parent has handled the message, so passing the
        // address of a local structure is sound.
        if (HWND parent = notify_target(hwnd)) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    });
    p->drawImage(option.rect.topLeft(), image);
}

QSize OwnerDrawDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    if (owner_->item_height > 0) s.setHeight(owner_->item_height);
    return s;
}

void ListBoxState::create(const CREATESTRUCT* cs) {
    const DWORD style = static_cast<DWORD>(cs->style);
    // The QListWidget scrolls with bars of its own, so the window's scroll bar styles are taken
    // off.
    if (WndImpl* impl = impl_of(hwnd)) impl->style &= ~(WS_VSCROLL | WS_HSCROLL);
    list_ = new QListWidget;
    list_->setFrameShape(QFrame::NoFrame);
    list_->setUniformItemSizes(!(style & LBS_OWNERDRAWVARIABLE));
    // The first matching style wins: LBS_NOSEL over the others, and LBS_EXTENDEDSEL over
    // LBS_MULTIPLESEL when both are set. The mode chosen here is also what proc() later tests to
    // tell a single-selection list.
    if (style & LBS_NOSEL) list_->setSelectionMode(QAbstractItemView::NoSelection);
    else if (style & LBS_EXTENDEDSEL) list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (style & LBS_MULTIPLESEL) list_->setSelectionMode(QAbstractItemView::MultiSelection);
    else list_->setSelectionMode(QAbstractItemView::SingleSelection);
    if (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) {
        list_->setItemDelegate(new OwnerDrawDelegate(this, list_));
        // The program tells the row height (WM_MEASUREITEM).
        MEASUREITEMSTRUCT mis{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, static_cast<UINT>(cs->cx),
                              static_cast<UINT>(QFontMetrics(list_->font()).height() + 2), 0};
        if (HWND parent = notify_target(hwnd)) SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        // The structure was filled beforehand with the font height plus 2, so a parent that leaves
        // the message unanswered gets that: 18 for a font 16 high.
        item_height = static_cast<int>(mis.itemHeight);
    }
    embed(list_);
    // LBS_NOTIFY is read at each signal and not once at creation, so a later change of the style
    // takes effect.
    QObject::connect(list_, &QListWidget::itemSelectionChanged, list_, [this] {
        if (!programmatic_ && (GetWindowLong(hwnd, GWL_STYLE) & LBS_NOTIFY)) command_parent(hwnd, LBN_SELCHANGE);
    });
    // Needs no test of programmatic_, as a double click comes from the mouse and not from a
    // message that changes the list.
    QObject::connect(list_, &QListWidget::itemDoubleClicked, list_, [this] {
        if (GetWindowLong(hwnd, GWL_STYLE) & LBS_NOTIFY) command_parent(hwnd, LBN_DBLCLK);
    });
    QObject::connect(list_, &QListWidget::itemChanged, list_, [this](QListWidgetItem* item) {
        const int now = item->checkState();
        // Setting an item's text or data raises this signal too; with the check state unchanged
        // there is nothing to report.
        if (item->data(kCheckSeenRole).toInt() == now) return;
        // Storing the state raises itemChanged again, from within this handler. The inner call
        // finds both values equal and returns, so one click sends one CLBN_CHKCHANGE. Storing it
        // after the notification, or not at all, would break this.
        item->setData(kCheckSeenRole, now);
        if (!programmatic_) command_parent(hwnd, CLBN_CHKCHANGE);
    });
}

// Returns the index the item got. A sorted insert ignores the given index and goes in before the
// first greater text, ignoring case; equal texts keep their order of arrival, so "b" added to "a",
// "B", "c" gets index 2. An unsorted one with an index out of range, such as -1, is appended.
int ListBoxState::insert(int index, const QString& text, bool sorted) {
    if (sorted) {
        index = 0;
        while (index < list_->count() && QString::compare(list_->item(index)->text(), text, Qt::CaseInsensitive) <= 0) ++index;
    } else if (index < 0 || index > list_->count()) {
        index = list_->count();
    }
    auto* item = new QListWidgetItem(text);
    // Items added after set_check_mode() must get their check box here, since that method only
    // goes over the items present when it is called.
    if (list_->property("qen_checks").toBool()) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(kCheckSeenRole, static_cast<int>(Qt::Unchecked));
    }
    quietly([&] { list_->insertItem(index, item); });
    return index;
}

// Searches from the item following after, wraps round, and tests the item at after last. With 3
// items, after = 1 tests 2, 0, 1, and after = -1 starts at (-1 + 1 + 3) % 3 = 0. An empty list
// never enters the loop, so nothing is divided by zero.
int ListBoxState::find(int after, const QString& text, bool exact) const {
    const int n = list_->count();
    for (int k = 1; k <= n; ++k) {
        const int i = (after + k + n) % n;
        const QString item = list_->item(i)->text();
        if (exact ? QString::compare(item, text, Qt::CaseInsensitive) == 0 : item.startsWith(text, Qt::CaseInsensitive)) return i;
    }
    return LB_ERR;
}

// Turning the mode on unchecks every item, even when it was on already. It runs quietly because
// each change of a check state raises itemChanged.
void ListBoxState::set_check_mode(bool on) {
    list_->setProperty("qen_checks", on);
    quietly([&] {
        for (int i = 0; i < list_->count(); ++i) {
            QListWidgetItem* item = list_->item(i);
            if (on) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
                item->setData(kCheckSeenRole, static_cast<int>(Qt::Unchecked));
            } else {
                item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
                // Qt draws a check box wherever this role holds a value, so clearing the flag
                // alone would leave the boxes visible.
                item->setData(Qt::CheckStateRole, QVariant());
            }
        }
    });
}

LRESULT ListBoxState::proc(UINT message, WPARAM wp, LPARAM lp) {
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    if (!list_) return default_proc(message, wp, lp);
    const bool single = list_->selectionMode() == QAbstractItemView::SingleSelection;
    switch (message) {
        case LB_ADDSTRING: return insert(-1, to_qstring(reinterpret_cast<LPCTSTR>(lp)), (style & LBS_SORT) != 0);
        // An index of -1 survives the two casts and makes insert() append. LBS_SORT is not looked
        // at: the text goes where the caller says.
        case LB_INSERTSTRING: return insert(static_cast<int>(static_cast<intptr_t>(wp)), to_qstring(reinterpret_cast<LPCTSTR>(lp)), false);
        case LB_DELETESTRING:
            if (!valid(wp)) return LB_ERR;
            // takeItem() hands the item over to the caller, so it must be deleted here.
            quietly([&] { delete list_->takeItem(static_cast<int>(wp)); });
            return list_->count();
        case LB_RESETCONTENT: quietly([&] { list_->clear(); }); return 0;
        case LB_GETCOUNT: return list_->count();
        case LB_GETCURSEL:
            // Qt can have a current row with nothing selected, so a single-selection list is asked
            // for its selection. In the other modes the current row is the answer.
            if (single) {
                const auto sel = list_->selectedItems();
                return sel.isEmpty() ? LB_ERR : list_->row(sel.front());
            }
            return list_->currentRow();
        case LB_SETCURSEL:
            if (!single) return LB_ERR;
            quietly([&] {
                // An index that is not valid, -1 being the usual one, clears the selection, and
                // LB_ERR is returned although the call did its work.
                if (valid(wp)) list_->setCurrentRow(static_cast<int>(wp));
                else list_->clearSelection();
            });
            return valid(wp) ? static_cast<LRESULT>(wp) : LB_ERR;
        case LB_GETSEL: return valid(wp) ? (list_->item(static_cast<int>(wp))->isSelected() ? 1 : 0) : LB_ERR;
        case LB_SETSEL:
            if (single) return LB_ERR;
            quietly([&] {
                // Here lp is the item and wp says whether to select it; an lp of -1 means all
                // items.
                if (static_cast<int>(lp) == -1)
                    for (int i = 0; i < list_->count(); ++i) list_->item(i)->setSelected(wp != 0);
                else if (valid(static_cast<WPARAM>(lp)))
                    list_->item(static_cast<int>(lp))->setSelected(wp != 0);
            });
            return 0;
        case LB_SELITEMRANGE:
            quietly([&] {
                // The low word is the first index and the high word the last, both included: 2 and
                // 5 cover four items. The range is cut at the end of the list.
                for (int i = LOWORD(static_cast<uintptr_t>(lp)); i <= HIWORD(static_cast<uintptr_t>(lp)) && i < list_->count(); ++i)
                    list_->item(i)->setSelected(wp != 0);
            });
            return 0;
        case LB_GETSELCOUNT: return single ? LB_ERR : list_->selectedItems().size();
        case LB_GETSELITEMS: {
            auto* out = reinterpret_cast<int*>(lp);
            int n = 0;
            // wp is the number of ints the caller's array has room for. Indices are written in
            // ascending order, and the number written is returned.
            for (int i = 0; i < list_->count() && n < static_cast<int>(wp); ++i)
                if (list_->item(i)->isSelected()) out[n++] = i;
            return n;
        }
        case LB_GETTEXT: {
            if (!valid(wp)) return LB_ERR;
            const std::wstring t = from_qstring(list_->item(static_cast<int>(wp))->text());
            // The buffer must have room for the text and its ending zero, one more than
            // LB_GETTEXTLEN tells. With a null buffer only the length is returned.
            if (auto* buf = reinterpret_cast<LPTSTR>(lp)) {
                std::wmemcpy(buf, t.data(), t.size());
                buf[t.size()] = 0;
            }
            return static_cast<LRESULT>(t.size());
        }
        case LB_GETTEXTLEN: return valid(wp) ? from_qstring(list_->item(static_cast<int>(wp))->text()).size() : LB_ERR;
        case LB_SETITEMDATA:
            if (!valid(wp)) return LB_ERR;
            list_->item(static_cast<int>(wp))->setData(kDataRole, QVariant::fromValue(static_cast<qlonglong>(lp)));
            return 0;
        case LB_GETITEMDATA:
            if (!valid(wp)) return LB_ERR;
            return static_cast<LRESULT>(list_->item(static_cast<int>(wp))->data(kDataRole).toLongLong());
        case LB_FINDSTRING: case LB_FINDSTRINGEXACT:
            return find(static_cast<int>(static_cast<intptr_t>(wp)), to_qstring(reinterpret_cast<LPCTSTR>(lp)), message == LB_FINDSTRINGEXACT);
        case LB_SELECTSTRING: {
            const int i = find(static_cast<int>(static_cast<intptr_t>(wp)), to_qstring(reinterpret_cast<LPCTSTR>(lp)), false);
            // The index found is returned in every mode, but only a single-selection list has its
            // selection changed.
            if (i != LB_ERR && single) quietly([&] { list_->setCurrentRow(i); });
            return i;
        }
        case LB_GETTOPINDEX: {
            const QModelIndex top = list_->indexAt(QPoint(1, 1));
            return top.isValid() ? top.row() : 0;
        }
        case LB_SETTOPINDEX:
            if (!valid(wp)) return LB_ERR;
            list_->scrollToItem(list_->item(static_cast<int>(wp)), QAbstractItemView::PositionAtTop);
            return 0;
        case LB_GETITEMRECT: {
            if (!valid(wp)) return LB_ERR;
            // Qt gives the rectangle in the viewport, while the caller expects the control's
            // client coordinates.
            const QRect r = list_->visualItemRect(list_->item(static_cast<int>(wp))).translated(list_->viewport()->mapTo(list_, QPoint(0, 0)));
            if (auto* out = reinterpret_cast<RECT*>(lp)) *out = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
            return 1;
        }
        case LB_GETITEMHEIGHT:
            // Takes the set height first, then the first row as laid out, and for an empty list an
            // estimate from the font.
            return item_height > 0 ? item_height : (list_->count() ? list_->visualItemRect(list_->item(0)).height() : QFontMetrics(list_->font()).height() + 2);
        case LB_SETITEMHEIGHT:
            item_height = LOWORD(static_cast<uintptr_t>(lp));
            // A new layout makes Qt ask the delegate's sizeHint() again, which is where
            // item_height is read.
            list_->doItemsLayout();
            return 0;
        case LB_ITEMFROMPOINT: {
            const QPoint p(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            const QModelIndex i = list_->indexAt(list_->viewport()->mapFrom(list_, p));
            // The low word is the row and the high word tells whether the point missed: below the
            // last of 5 items the result is 5 with a high word of 1.
            return i.isValid() ? MAKELRESULT(static_cast<WORD>(i.row()), 0) : MAKELRESULT(static_cast<WORD>(list_->count()), 1);
        }
        case LB_SETCARETINDEX:
            if (!valid(wp)) return LB_ERR;
            // NoUpdate moves the current row and leaves the selection as it is.
            quietly([&] { list_->setCurrentRow(static_cast<int>(wp), QItemSelectionModel::NoUpdate); });
            return 0;
        case LB_GETCARETINDEX: return list_->currentRow();
        case LB_ENABLECHECKS: set_check_mode(wp != 0); return 0;
        case LB_SETCHECK_STATE:
            if (!valid(wp)) return LB_ERR;
            quietly([&] {
                QListWidgetItem* item = list_->item(static_cast<int>(wp));
                // The message's numbers are not Qt's: 1 is checked and 2 partially checked here,
                // while Qt::PartiallyChecked is 1 and Qt::Checked is 2. A plain cast would swap
                // them; LB_GETCHECK_STATE maps them back.
                const auto state = lp == 1 ? Qt::Checked : lp == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
                item->setCheckState(state);
                item->setData(kCheckSeenRole, static_cast<int>(state));
            });
            return 0;
        case LB_GETCHECK_STATE: {
            if (!valid(wp)) return LB_ERR;
            const auto state = list_->item(static_cast<int>(wp))->checkState();
            return state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
        }
        // Asks the dialog to leave arrow keys and typed characters to the list instead of using
        // them to move between controls.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS: case WM_KILLFOCUS:
            default_proc(message, wp, lp);
            if (style & LBS_NOTIFY) command_parent(hwnd, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
            return 0;
        default: return default_proc(message, wp, lp);
    }
}
}  // namespace

LRESULT listbox_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { return class_proc<ListBoxState>(hwnd, message, wp, lp); }

}  // namespace qen::winui
