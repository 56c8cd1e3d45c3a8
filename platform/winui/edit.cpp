// The edit class over a Qt line edit (single line) or plain-text edit (multi-line): text,
// selection, limits, password and read-only modes, numbers only, upper or lower case, and
// EN_CHANGE / EN_UPDATE, EN_SETFOCUS / EN_KILLFOCUS to the parent. A multi-line edit counts a
// line break as "\r\n", two characters, as the platform's edit does.
#include "platform/winui/control_impl.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cwchar>

namespace qen::winui {
namespace {
// Positions in the platform's text ("\r\n" breaks) and in the widget's ("\n").
int to_widget_pos(const QString& text, int pos) {
    // Walks the widget's text, counting each break as two, until pos platform characters are
    // passed. In "ab\ncd" position 5 gives 4, since a, b, the break and c count 1, 1, 2 and 1.
    // Position 3, between "\r" and "\n", lands after the break, and a position beyond the text
    // gives its end.
    int w = 0, q = 0;
    while (q < text.size() && w < pos) {
        w += text[q] == QLatin1Char('\n') ? 2 : 1;
        ++q;
    }
    return q;
}

// The way back: widget position 4 in "ab\ncd" gives 5. It walks all the text before the position,
// so the cost grows with the text.
int to_platform_pos(const QString& text, int pos) {
    int w = 0;
    for (int q = 0; q < pos && q < text.size(); ++q) w += text[q] == QLatin1Char('\n') ? 2 : 1;
    return w;
}

// create() makes one of the two widgets, and the methods branch on which pointer is set. Positions
// that come in or go out through proc() are the platform's, and are converted where they meet the
// widget's cursor or blocks.
class EditState : public EmbeddedControl {
public:
    explicit EditState(HWND h) : EmbeddedControl(h) {}
    LRESULT proc(UINT message, WPARAM wp, LPARAM lp);

protected:
    UINT ctl_color_message() const override {
        // The style is read at each call, so the colours follow EM_SETREADONLY, which rewrites
        // ES_READONLY in the window's style.
        const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        return (style & ES_READONLY) || !IsWindowEnabled(hwnd) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    }

private:
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    bool quiet_ = false;  // a change made by a message that must not notify
    // Set by changed() even when quiet_ holds the notices back, and cleared again by set_text().
    bool modified_ = false;
    int limit_ = 0x7FFFFFFE;  // of a multi-line edit, in the platform's characters


    void create(const CREATESTRUCT* cs) override;
    // Breaks are a single "\n" here, so a position in this text needs to_platform_pos() before the
    // program sees it.
    QString text() const { return line_ ? line_->text() : multi_ ? multi_->toPlainText() : QString(); }
    void set_text(const QString& t);
    void changed();
    std::pair<int, int> selection() const;
    void select(int start, int end);
    void replace_selection(const QString& t);
    int line_count() const;
    // The platform's length of a multi-line edit's text, without reading the text: a log that
    // grows line by line asks for it at every append.
    int multi_length() const;
    int line_index(int line) const;
    int line_from_char(int pos) const;
};

void EditState::create(const CREATESTRUCT* cs) {
    WndImpl* impl = impl_of(hwnd);
    const DWORD style = static_cast<DWORD>(cs->style);
    // The widget scrolls itself: the window keeps no scroll bars of its own.
    const DWORD bars = style & (WS_VSCROLL | WS_HSCROLL);
    // Only the window's stored style loses the bits; the local style and bars keep them for the
    // wrap mode and the scroll bar policies below.
    if (impl) impl->style &= ~(WS_VSCROLL | WS_HSCROLL);
    const QString initial = cs->lpszName ? to_qstring(cs->lpszName) : QString();
    if (style & ES_MULTILINE) {
        multi_ = new QPlainTextEdit;
        multi_->setFrameShape(QFrame::NoFrame);
        // Lines wrap at the widget's width only when neither ES_AUTOHSCROLL nor WS_HSCROLL is
        // given.
        multi_->setLineWrapMode((style & ES_AUTOHSCROLL) && !(style & WS_HSCROLL) ? QPlainTextEdit::NoWrap
                                : (style & WS_HSCROLL) ? QPlainTextEdit::NoWrap
                                                       : QPlainTextEdit::WidgetWidth);
        multi_->setVerticalScrollBarPolicy((bars & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        multi_->setHorizontalScrollBarPolicy((bars & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        multi_->setReadOnly(style & ES_READONLY);
        // Nothing typed into a read-only edit is undone: its program's appends keep no undo steps.
        multi_->setUndoRedoEnabled(!(style & ES_READONLY));
        // Filled before the signal is connected, so the initial text neither notifies the parent
        // nor marks the edit as modified.
        multi_->setPlainText(from_platform_text(initial));
        QObject::connect(multi_, &QPlainTextEdit::textChanged, multi_, [this] { changed(); });
        embed(multi_);
    } else {
        line_ = new QLineEdit;
        line_->setFrame(false);
        line_->setMaxLength(32767);
        if (style & ES_PASSWORD) line_->setEchoMode(QLineEdit::Password);
        line_->setReadOnly(style & ES_READONLY);
        // The pattern also matches empty text, so the digits can all be deleted. The validator is
        // a child of the line edit and is freed with it.
        if (style & ES_NUMBER)
            line_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line_));
        // The low two bits hold one alignment value and are compared as a whole, not tested bit by
        // bit. ES_LEFT is zero and keeps Qt's default. AlignRight needs AlignVCenter beside it,
        // while AlignCenter covers both directions.
        if ((style & 0x3) == ES_CENTER) line_->setAlignment(Qt::AlignCenter);
        else if ((style & 0x3) == ES_RIGHT) line_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line_->setText(initial);
        QObject::connect(line_, &QLineEdit::textChanged, line_, [this] { changed(); });
        embed(line_);
    }
}

void EditState::changed() {
    modified_ = true;
    // modified_ is already set here: quiet_ holds back the notices only.
    if (quiet_) return;
    command_parent(hwnd, EN_UPDATE);
    // The parent handles EN_UPDATE inside the call above and may destroy the edit there; EN_CHANGE
    // goes out only while the window exists.
    if (IsWindow(hwnd)) command_parent(hwnd, EN_CHANGE);
}

void EditState::set_text(const QString& t) {
    // A multi-line edit does not report text set by the program; a single-line one does.
    quiet_ = multi_ != nullptr;
    // The signal fires inside this call, so changed() runs before quiet_ and modified_ are reset
    // below.
    if (line_) line_->setText(t);
    if (multi_) multi_->setPlainText(from_platform_text(t));
    quiet_ = false;
    // Must follow the change, because changed() has just set it.
    modified_ = false;
}

std::pair<int, int> EditState::selection() const {
    if (line_) {
        // Without a selection QLineEdit has no valid selection start, so the caret serves as both
        // ends.
        if (!line_->hasSelectedText()) return {line_->cursorPosition(), line_->cursorPosition()};
        const int s = line_->selectionStart();
        return {s, s + static_cast<int>(line_->selectedText().size())};
    }
    if (!multi_) return {0, 0};
    const QTextCursor c = multi_->textCursor();
    const QString t = text();
    // The cursor gives the lower end first whichever way the selection was made, so the caret's
    // side is not told.
    return {to_platform_pos(t, c.selectionStart()), to_platform_pos(t, c.selectionEnd())};
}

int EditState::multi_length() const {
    const QTextDocument* doc = multi_->document();
    // The document counts one closing separator; every break between blocks is two characters.
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

void EditState::select(int start, int end) {
    // From such a start both ends would be clamped to the end of the text anyway, so the short way
    // gives the same result without reading it. A negative start is left to the code below, where
    // it means dropping the selection.
    if (multi_ && start >= 0 && (end < 0 || end >= start) && start >= multi_length()) {
        // The caret to the end, as an appending log does before each line (where it mostly is
        // already: moving it again would lay out and scroll for nothing).
        QTextCursor c = multi_->textCursor();
        if (c.atEnd() && !c.hasSelection()) return;
        c.movePosition(QTextCursor::End);
        multi_->setTextCursor(c);
        return;
    }
    const QString t = text();
    // The length is in the platform's units, as start and end are: "ab\ncd" has 6.
    const int len = line_ ? static_cast<int>(t.size()) : to_platform_pos(t, static_cast<int>(t.size()));
    if (start < 0) {
        // No selection: the caret stays where the selection ended.
        const auto [s, e] = selection();
        start = end = e;
        (void)s;
    }
    // A negative end means the end of the text, so 0 and -1 select everything.
    if (end < 0 || end > len) end = len;
    start = std::clamp(start, 0, len);
    if (line_) {
        // The length is negative when end lies before start; QLineEdit then selects backwards,
        // with the caret at end.
        line_->setSelection(start, end - start);
        return;
    }
    if (!multi_) return;
    QTextCursor c = multi_->textCursor();
    // The anchor goes to start and the caret to end, also when end is the smaller one.
    c.setPosition(to_widget_pos(t, start));
    c.setPosition(to_widget_pos(t, end), QTextCursor::KeepAnchor);
    multi_->setTextCursor(c);
}

void EditState::replace_selection(const QString& t) {
    if (line_) {
        // Replaces the selected text, and keeps to the line edit's maximum length and validator,
        // so limit_ is not needed here.
        line_->insert(t);
        return;
    }
    if (!multi_) return;
    QString fitting = t;
    if (limit_ < 0x7FFFFFFE) {
        // The text beyond the limit is dropped, as the platform's edit does; a break is not cut
        // in halves.
        const QTextCursor c = multi_->textCursor();
        // selection() reads the whole text, so it is asked only when something is selected.
        const int selected = c.hasSelection() ? selection().second - selection().first : 0;
        // The selected text makes room, as it is about to go: limit 10, length 8 and 2 selected
        // leave 4. The text may already exceed the limit, since set_text() does not apply it; the
        // room is then 0, not negative.
        const int room = std::max(0, limit_ - (multi_length() - selected));
        if (fitting.size() > room) {
            // Cut while the breaks are still "\r\n", so that both sides count alike. With room for
            // 4, "abc\r\ndef" becomes "abc\r" and then "abc".
            fitting.truncate(room);
            if (fitting.endsWith(QLatin1Char('\r'))) fitting.chop(1);
        }
    }
    multi_->insertPlainText(from_platform_text(fitting));
}

// Counts blocks, that is lines ended by a break, not the rows that wrapping makes. An empty edit
// has one.
int EditState::line_count() const { return multi_ ? multi_->document()->blockCount() : 1; }

int EditState::line_index(int line) const {
    if (!multi_) return line <= 0 ? 0 : -1;
    const QTextBlock b = multi_->document()->findBlockByNumber(line < 0 ? multi_->textCursor().blockNumber() : line);
    return b.isValid() ? to_platform_pos(text(), b.position()) : -1;
}

int EditState::line_from_char(int pos) const {
    if (!multi_) return 0;
    const QString t = text();
    // A negative position asks for the caret's line; one beyond the text ends up in the last line.
    const int q = pos < 0 ? multi_->textCursor().position() : to_widget_pos(t, pos);
    return multi_->document()->findBlock(q).blockNumber();
}

LRESULT EditState::proc(UINT message, WPARAM wp, LPARAM lp) {
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    switch (message) {
        case WM_SETTEXT: {
            // The window keeps its own copy of the text, which also answers WM_GETTEXT while there
            // is no widget.
            const LRESULT r = DefWindowProc(hwnd, message, wp, lp);
            if (widget()) set_text(to_qstring(reinterpret_cast<LPCTSTR>(lp)));
            return r;
        }
        case WM_GETTEXT: return widget() ? copy_text(multi_ ? to_platform_text(text()) : text(), wp, lp) : DefWindowProc(hwnd, message, wp, lp);
        // Must agree with the text that WM_GETTEXT copies, breaks as two characters included.
        case WM_GETTEXTLENGTH: return widget() ? (multi_ ? multi_length() : text().size()) : DefWindowProc(hwnd, message, wp, lp);
        case WM_CHAR:
            // Control characters such as backspace and return pass unchanged.
            if (wp >= 0x20) {
                // Letters typed into an upper- or lower-case edit change their case.
                const QChar c(static_cast<char16_t>(wp));
                if (style & ES_UPPERCASE) wp = c.toUpper().unicode();
                else if (style & ES_LOWERCASE) wp = c.toLower().unicode();
            }
            return default_proc(message, wp, lp);
        case WM_GETDLGCODE: return edit_dlg_code(style, lp);
        case WM_SETFOCUS: case WM_KILLFOCUS: return focus_notice(message, wp, lp, EN_SETFOCUS, EN_KILLFOCUS);
        case EM_GETSEL: {
            const auto [s, e] = selection();
            // Both pointers are optional and get the full positions. The result has 16 bits for
            // each and stops at 0xFFFF: 70000 is returned as 65535, not wrapped to 4464.
            if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(s);
            if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(e);
            return MAKELRESULT(static_cast<WORD>(std::min(s, 0xFFFF)), static_cast<WORD>(std::min(e, 0xFFFF)));
        }
        // The casts keep -1 negative, which select() relies on for both ends.
        case EM_SETSEL: select(static_cast<int>(static_cast<intptr_t>(wp)), static_cast<int>(lp)); return 0;
        case EM_REPLACESEL: replace_selection(to_qstring(reinterpret_cast<LPCTSTR>(lp))); return 0;
        case EM_SETREADONLY:
            if (line_) line_->setReadOnly(wp != 0);
            if (multi_) {
                multi_->setReadOnly(wp != 0);
                // Turning undo off also empties the undo history, as Qt does it.
                multi_->setUndoRedoEnabled(wp == 0);
            }
            // ctl_color_message() and WM_GETDLGCODE go by the window's style, so it has to follow
            // the widget.
            SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(wp ? (style | ES_READONLY) : (style & ~ES_READONLY)));
            return TRUE;
        case EM_LIMITTEXT: {
            // Zero lifts the limit. The largest value is the one that replace_selection() takes as
            // no limit.
            const int limit = wp ? static_cast<int>(std::min<WPARAM>(wp, 0x7FFFFFFE)) : 0x7FFFFFFE;
            if (line_) line_->setMaxLength(limit);
            limit_ = limit;
            return 0;
        }
        case EM_GETLIMITTEXT: return line_ ? line_->maxLength() : limit_;
        case EM_SETPASSWORDCHAR:
            // The character itself is not kept: a nonzero one switches to Qt's password display,
            // and EM_GETPASSWORDCHAR answers with an asterisk.
            if (line_) line_->setEchoMode(wp ? QLineEdit::Password : QLineEdit::Normal);
            return 0;
        case EM_GETPASSWORDCHAR: return line_ && line_->echoMode() == QLineEdit::Password ? L'*' : 0;
        case EM_GETMODIFY: return modified_ ? TRUE : FALSE;
        case EM_SETMODIFY: modified_ = wp != 0; return 0;
        case EM_GETLINECOUNT: return line_count();
        case EM_LINEINDEX: return line_index(static_cast<int>(static_cast<intptr_t>(wp)));
        case EM_LINEFROMCHAR: return line_from_char(static_cast<int>(static_cast<intptr_t>(wp)));
        case EM_LINELENGTH: {
            if (line_) return text().size();
            // wp is a character position in the line, not a line number as in EM_GETLINE. The
            // length leaves out the break.
            const int line = line_from_char(static_cast<int>(static_cast<intptr_t>(wp)));
            return multi_->document()->findBlockByNumber(line).text().size();
        }
        case EM_GETLINE: {
            const QString line_text = line_ ? text() : multi_->document()->findBlockByNumber(static_cast<int>(wp)).text();
            auto* buf = reinterpret_cast<LPTSTR>(lp);
            if (!buf) return 0;
            // The caller puts the buffer's size in its first word, so it must be read before the
            // copy overwrites it. No closing zero is written; the caller goes by the returned
            // count.
            const int max = *reinterpret_cast<WORD*>(buf);
            const std::wstring w = from_qstring(line_text);
            const int n = std::min<int>(max, static_cast<int>(w.size()));
            std::wmemcpy(buf, w.data(), static_cast<size_t>(n));
            return n;
        }
        case EM_GETFIRSTVISIBLELINE:
            return multi_ ? multi_->cursorForPosition(QPoint(0, 0)).blockNumber() : 0;
        case EM_LINESCROLL:
            // The vertical bar of a plain-text edit counts lines, as lp does, and keeps the value
            // within its range.
            if (multi_) multi_->verticalScrollBar()->setValue(multi_->verticalScrollBar()->value() + static_cast<int>(lp));
            return TRUE;
        case EM_SCROLLCARET:
            if (multi_) multi_->ensureCursorVisible();
            return TRUE;
        case EM_SETMARGINS:
            if (line_) {
                QMargins m = line_->textMargins();
                // The low word is the left margin and the high word the right one; a side without
                // its flag keeps its margin.
                if (wp & EC_LEFTMARGIN) m.setLeft(LOWORD(static_cast<uintptr_t>(lp)));
                if (wp & EC_RIGHTMARGIN) m.setRight(HIWORD(static_cast<uintptr_t>(lp)));
                line_->setTextMargins(m);
            }
            return 0;
        case EM_CANUNDO: return line_ ? line_->isUndoAvailable() : multi_ && multi_->document()->isUndoAvailable();
        case EM_UNDO: case WM_UNDO:
            if (line_) line_->undo();
            if (multi_) multi_->undo();
            return TRUE;
        case EM_EMPTYUNDOBUFFER:
            if (multi_) multi_->document()->clearUndoRedoStacks();
            return 0;
        case WM_CUT: if (line_) line_->cut(); if (multi_) multi_->cut(); return 0;
        case WM_COPY: if (line_) line_->copy(); if (multi_) multi_->copy(); return 0;
        case WM_PASTE: if (line_) line_->paste(); if (multi_) multi_->paste(); return 0;
        // Inserting empty text deletes the selection, and changes nothing when there is none.
        case WM_CLEAR: replace_selection(QString()); return 0;
        default: return default_proc(message, wp, lp);
    }
}
}  // namespace

LRESULT edit_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { return class_proc<EditState>(hwnd, message, wp, lp); }

}  // namespace qen::winui
