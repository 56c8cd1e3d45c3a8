// The combo box class over a Qt combo box: drop-down lists and editable drop-downs, sorted
// items, item data, and the CBN_ notifications. The window is as high as the closed box; the
// height given at creation sets how many items the open list shows.
#include "platform/winui/control_impl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <cwchar>
#include <memory>

namespace qen::winui {
namespace {
int compare_no_case(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive); }

class ComboWidget;

class ComboState : public EmbeddedControl {
public:
    explicit ComboState(HWND h) : EmbeddedControl(h) {}
    ~ComboState() override;
    LRESULT proc(UINT message, WPARAM wp, LPARAM lp);
    void dropped(bool open);

protected:
    UINT ctl_color_message() const override { return WM_CTLCOLOREDIT; }

private:
    ComboWidget* box_ = nullptr;
    int closed_height_ = 0;
    bool quiet_ = false;

    void create(const CREATESTRUCT* cs) override;
    int insert(int index, const QString& text, bool sorted);
    int find(int after, const QString& text, bool exact) const;
    bool valid(WPARAM index) const;
};

// Keeps the list that a press opened open at that press's release. The toolkit lays the open
// list over the box, so the release lands on an item; it lets a release that comes later than its
// double-click time pick that item, which a held click or a busy program makes happen: the list
// then closed as it opened, and the keys meant for it went to the dialog (Enter to its default
// button). The release picks an item only once the mouse was dragged over the list, as a
// drop-down list's does.
class OpeningPressGuard : public QObject {
public:
    explicit OpeningPressGuard(QWidget* list) : list_(list), start_(QCursor::pos()) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~OpeningPressGuard() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (done_ || !o->isWidgetType() || !list_ || static_cast<QWidget*>(o)->window() != list_->window()) return false;
        if (e->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
            if ((at - start_).manhattanLength() >= QApplication::startDragDistance()) dragged_ = true;
            return false;
        }
        if (e->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return false;
        done_ = true;
        return !dragged_;
    }

private:
    QPointer<QWidget> list_;
    QPoint start_;
    bool dragged_ = false;
    bool done_ = false;
};

class ComboWidget : public QComboBox {
public:
    explicit ComboWidget(ComboState* owner) : owner_(owner) {}
    void showPopup() override {
        if (owner_) owner_->dropped(true);
        const bool pressed = (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
        QComboBox::showPopup();
        guard_.reset(pressed && view() && view()->isVisible() ? new OpeningPressGuard(view()) : nullptr);
    }
    void hidePopup() override {
        guard_.reset();
        QComboBox::hidePopup();
        if (owner_) owner_->dropped(false);
    }
    // The widget outlives its control's state for a moment while it is taken down.
    void orphan() { owner_ = nullptr; }

private:
    ComboState* owner_;
    std::unique_ptr<OpeningPressGuard> guard_;
};

ComboState::~ComboState() {
    if (box_) box_->orphan();
}

void ComboState::dropped(bool open) {
    // The open list has the mouse: the press that opened it leaves the box, or its release, which
    // goes to the list, would leave the box holding the mouse and taking the dialog's next clicks.
    if (open && GetCapture() == hwnd) ReleaseCapture();
    command_parent(hwnd, open ? CBN_DROPDOWN : CBN_CLOSEUP);
}

void ComboState::create(const CREATESTRUCT* cs) {
    const DWORD style = static_cast<DWORD>(cs->style);
    if (WndImpl* impl = impl_of(hwnd)) impl->style &= ~(WS_VSCROLL | WS_HSCROLL);
    box_ = new ComboWidget(this);
    box_->setEditable((style & 0x3) != CBS_DROPDOWNLIST);
    box_->setInsertPolicy(QComboBox::NoInsert);
    embed(box_);
    QObject::connect(box_, qOverload<int>(&QComboBox::activated), box_, [this](int) {
        command_parent(hwnd, CBN_SELENDOK);
        if (IsWindow(hwnd)) command_parent(hwnd, CBN_SELCHANGE);
    });
    if (QLineEdit* edit = box_->lineEdit())
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this] {
            command_parent(hwnd, CBN_EDITUPDATE);
            if (IsWindow(hwnd)) command_parent(hwnd, CBN_EDITCHANGE);
        });
    // The closed box is one line high; the template's height is the open list's.
    closed_height_ = std::max(box_->sizeHint().height(), QFontMetrics(box_->font()).height() + 8);
    const int item_height = std::max(1, QFontMetrics(box_->font()).height() + 4);
    box_->setMaxVisibleItems(std::max(1, (cs->cy - closed_height_) / item_height));
    SetWindowPos(hwnd, nullptr, 0, 0, cs->cx, closed_height_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int ComboState::insert(int index, const QString& text, bool sorted) {
    if (sorted) {
        index = 0;
        while (index < box_->count() && compare_no_case(box_->itemText(index), text) <= 0) ++index;
    } else if (index < 0 || index > box_->count()) {
        index = box_->count();
    }
    quiet_ = true;
    box_->insertItem(index, text);
    // Items are added without changing the selection, which starts empty.
    if (box_->count() == 1) box_->setCurrentIndex(-1);
    quiet_ = false;
    return index;
}

int ComboState::find(int after, const QString& text, bool exact) const {
    const int n = box_->count();
    for (int k = 1; k <= n; ++k) {
        const int i = (after + k + n) % n;
        const QString item = box_->itemText(i);
        if (exact ? compare_no_case(item, text) == 0 : item.startsWith(text, Qt::CaseInsensitive)) return i;
    }
    return CB_ERR;
}

bool ComboState::valid(WPARAM index) const { return box_ && static_cast<intptr_t>(index) >= 0 && static_cast<int>(index) < box_->count(); }

LRESULT ComboState::proc(UINT message, WPARAM wp, LPARAM lp) {
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    if (!box_) return default_proc(message, wp, lp);
    switch (message) {
        case WM_WINDOWPOSCHANGING: {
            // The closed height stays, whatever height is asked for.
            auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
            if (closed_height_ && !(pos->flags & SWP_NOSIZE)) pos->cy = closed_height_;
            return DefWindowProc(hwnd, message, wp, lp);
        }
        case CB_ADDSTRING: return insert(-1, to_qstring(reinterpret_cast<LPCTSTR>(lp)), (style & CBS_SORT) != 0);
        case CB_INSERTSTRING: return insert(static_cast<int>(static_cast<intptr_t>(wp)), to_qstring(reinterpret_cast<LPCTSTR>(lp)), false);
        case CB_DELETESTRING:
            if (!valid(wp)) return CB_ERR;
            box_->removeItem(static_cast<int>(wp));
            return box_->count();
        case CB_RESETCONTENT:
            box_->clear();
            return CB_OKAY;
        case CB_GETCOUNT: return box_->count();
        case CB_GETCURSEL: return box_->currentIndex() < 0 ? CB_ERR : box_->currentIndex();
        case CB_SETCURSEL:
            if (!valid(wp)) {
                box_->setCurrentIndex(-1);
                return CB_ERR;
            }
            box_->setCurrentIndex(static_cast<int>(wp));
            return static_cast<LRESULT>(wp);
        case CB_GETLBTEXT: {
            if (!valid(wp)) return CB_ERR;
            const std::wstring t = from_qstring(box_->itemText(static_cast<int>(wp)));
            if (auto* buf = reinterpret_cast<LPTSTR>(lp)) {
                std::wmemcpy(buf, t.data(), t.size());
                buf[t.size()] = 0;
            }
            return static_cast<LRESULT>(t.size());
        }
        case CB_GETLBTEXTLEN: return valid(wp) ? box_->itemText(static_cast<int>(wp)).toStdWString().size() : CB_ERR;
        case CB_SETITEMDATA:
            if (!valid(wp)) return CB_ERR;
            box_->setItemData(static_cast<int>(wp), QVariant::fromValue(static_cast<qlonglong>(lp)), Qt::UserRole);
            return CB_OKAY;
        case CB_GETITEMDATA:
            if (!valid(wp)) return CB_ERR;
            return static_cast<LRESULT>(box_->itemData(static_cast<int>(wp), Qt::UserRole).toLongLong());
        case CB_FINDSTRING: case CB_FINDSTRINGEXACT:
            return find(static_cast<int>(static_cast<intptr_t>(wp)), to_qstring(reinterpret_cast<LPCTSTR>(lp)), message == CB_FINDSTRINGEXACT);
        case CB_SELECTSTRING: {
            const int i = find(static_cast<int>(static_cast<intptr_t>(wp)), to_qstring(reinterpret_cast<LPCTSTR>(lp)), false);
            if (i != CB_ERR) box_->setCurrentIndex(i);
            return i;
        }
        case CB_SHOWDROPDOWN:
            if (wp) box_->showPopup();
            else box_->hidePopup();
            return TRUE;
        case CB_GETDROPPEDSTATE: return box_->view() && box_->view()->isVisible() ? TRUE : FALSE;
        case CB_LIMITTEXT:
            if (QLineEdit* e = box_->lineEdit()) e->setMaxLength(wp ? static_cast<int>(wp) : 32767);
            return TRUE;
        case CB_GETEDITSEL: {
            QLineEdit* e = box_->lineEdit();
            const int s = e && e->hasSelectedText() ? e->selectionStart() : e ? e->cursorPosition() : 0;
            const int end = e && e->hasSelectedText() ? s + static_cast<int>(e->selectedText().size()) : s;
            if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(s);
            if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(end);
            return MAKELRESULT(static_cast<WORD>(s), static_cast<WORD>(end));
        }
        case CB_SETEDITSEL:
            if (QLineEdit* e = box_->lineEdit()) {
                const int s = static_cast<short>(LOWORD(static_cast<uintptr_t>(lp))), end = static_cast<short>(HIWORD(static_cast<uintptr_t>(lp)));
                if (s < 0) e->deselect();
                else e->setSelection(s, (end < 0 ? static_cast<int>(e->text().size()) : end) - s);
                return TRUE;
            }
            return CB_ERR;
        case CB_GETITEMHEIGHT: return QFontMetrics(box_->font()).height() + 4;
        case CB_SETITEMHEIGHT: return CB_OKAY;
        case CB_GETDROPPEDCONTROLRECT: {
            if (auto* r = reinterpret_cast<RECT*>(lp)) GetWindowRect(hwnd, r);
            return TRUE;
        }
        case CB_SETDROPPEDWIDTH:
            if (box_->view()) box_->view()->setMinimumWidth(static_cast<int>(wp));
            return static_cast<LRESULT>(wp);
        case CB_GETDROPPEDWIDTH: return box_->view() ? std::max(box_->view()->minimumWidth(), box_->width()) : CB_ERR;
        case WM_SETTEXT: {
            const QString t = to_qstring(reinterpret_cast<LPCTSTR>(lp));
            if (QLineEdit* e = box_->lineEdit()) e->setText(t);
            else if (const int i = box_->findText(t); i >= 0) box_->setCurrentIndex(i);
            else return CB_ERR;
            return DefWindowProc(hwnd, message, wp, lp);
        }
        case WM_GETTEXT: case WM_GETTEXTLENGTH: {
            const std::wstring t = from_qstring(box_->currentText());
            if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(t.size());
            auto* buf = reinterpret_cast<LPTSTR>(lp);
            const int max = static_cast<int>(wp);
            if (!buf || max <= 0) return 0;
            const int n = std::min<int>(max - 1, static_cast<int>(t.size()));
            std::wmemcpy(buf, t.data(), static_cast<size_t>(n));
            buf[n] = 0;
            return n;
        }
        case WM_GETDLGCODE:
            return DLGC_WANTCHARS | DLGC_WANTARROWS | (box_->view() && box_->view()->isVisible() ? DLGC_WANTALLKEYS : 0);
        case WM_SETFOCUS: case WM_KILLFOCUS: return focus_notice(message, wp, lp, CBN_SETFOCUS, CBN_KILLFOCUS);
        default: return default_proc(message, wp, lp);
    }
}
}  // namespace

LRESULT combobox_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { return class_proc<ComboState>(hwnd, message, wp, lp); }

}  // namespace qen::winui
