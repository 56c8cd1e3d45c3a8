// The rich edit class over a Qt text edit: plain text with character formats (colour, weight,
// slant, underline, size, face), the extended selection, line queries over the wrapped lines,
// and the notifications the event mask asks for. EN_CHANGE comes only when the text changes,
// never for a format change, so that a parent may recolour the text on every change.
#include "platform/winui/richedit.h"

#include "platform/winui/control_impl.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cwchar>
#include <optional>
#include <vector>

namespace qen::winui {
namespace {
// One row of text as laid out: a wrapped paragraph gives several. The top is in document
// coordinates, the same scale as the vertical scroll bar's value.
struct VisualLine {
    int start;   // character position of its first character
    int length;  // without the paragraph break
    qreal top;
};


// The text between two positions with "\r" paragraph breaks, as text ranges give it.
QString range_text(const QString& plain, int start, int end) {
    // The lower bound of 0 matters because QString::mid takes a negative length as "to the end"; a
    // reversed range must give nothing. The break is replaced one for one, so the length still
    // matches the positions.
    return plain.mid(start, std::max(0, end - start)).replace(QLatin1Char('\n'), QLatin1Char('\r'));
}

// No buffer size comes with these messages: the caller must have room for the text and its
// terminator. The result leaves the terminator out.
LRESULT copy_out(const QString& text, LPTSTR buffer) {
    if (!buffer) return 0;
    const std::wstring w = from_qstring(text);
    std::wmemcpy(buffer, w.data(), w.size());
    buffer[w.size()] = 0;
    return static_cast<LRESULT>(w.size());
}

// The state behind one rich edit window. Messages come in through proc and act on the Qt widget;
// the widget's signals come back through contents_changed and selection_changed, which decide
// whether the parent is told. Code that needs the selection asks selection(), since the widget's
// own cursor has none while the selection is hidden.
class RichEditState : public EmbeddedControl {
public:
    explicit RichEditState(HWND h) : EmbeddedControl(h) {}
    LRESULT proc(UINT message, WPARAM wp, LPARAM lp);

protected:
    // Mouse moves are left out because moving the pointer over the control is no reason to drop
    // the stored range; other input replaces it with the real one, and it stays hidden.
    void after_input(UINT message, WPARAM, LPARAM) override {
        // The user moves the real caret: a hidden selection follows it.
        if (hidden_ && message != WM_MOUSEMOVE) hidden_ = real_selection();
    }

private:
    QTextEdit* edit_ = nullptr;
    // Until EM_SETEVENTMASK sets bits here, the parent gets no change or selection notices.
    DWORD mask_ = ENM_NONE;
    // Kept apart from QTextDocument's own modified flag, which a mere format change would set too.
    bool modified_ = false;
    // The text at the last reported change; contents_changed compares with it to tell edits from
    // recolouring.
    QString last_text_;
    std::pair<int, int> last_selection_{0, 0};
    std::optional<std::pair<int, int>> hidden_;  // the selection while it is hidden
    // CLR_INVALID stands for the system's window colour.
    COLORREF background_ = CLR_INVALID;

    void create(const CREATESTRUCT* cs) override;
    // Qt counts the final paragraph separator as a character: an empty document has a count of 1
    // and so a length of 0.
    int length() const { return edit_->document()->characterCount() - 1; }
    QString plain() const { return edit_->toPlainText(); }
    void contents_changed();
    void selection_changed();
    std::pair<int, int> real_selection() const {
        const QTextCursor c = edit_->textCursor();
        return {c.selectionStart(), c.selectionEnd()};
    }
    // The range that messages report and act on, ordered so that first is not above second.
    std::pair<int, int> selection() const { return hidden_ ? *hidden_ : real_selection(); }
    void select(int start, int end);
    void hide_selection(bool hide);
    QTextCursor cursor_over(int start, int end) const;
    QTextCharFormat text_format(const CHARFORMAT* cf) const;
    BOOL set_format(WPARAM scope, const CHARFORMAT* cf);
    long set_format_runs(const CHARFORMATRUN* runs, int count);
    DWORD get_format(WPARAM scope, CHARFORMAT* cf) const;
    std::vector<VisualLine> lines() const;
    int line_of(const std::vector<VisualLine>& all, int pos) const;
    int first_visible_line() const;
    void scroll_lines(int count);
};

void RichEditState::create(const CREATESTRUCT* cs) {
    const DWORD style = static_cast<DWORD>(cs->style);
    // The Qt widget shows the scroll bars itself, so the window gives up its own. The local style
    // was read before this and still tells the policies below which bars were asked for.
    if (WndImpl* impl = impl_of(hwnd)) impl->style &= ~(WS_VSCROLL | WS_HSCROLL);
    edit_ = new QTextEdit;
    // Pasted text arrives without its formats; the formats come from the format messages instead.
    edit_->setAcceptRichText(false);
    edit_->setFrameShape(QFrame::NoFrame);
    edit_->setReadOnly(style & ES_READONLY);
    edit_->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit_->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // A single-line or horizontally scrolled rich edit does not wrap.
    const bool wrap = (style & ES_MULTILINE) && !(style & WS_HSCROLL) && !(style & ES_AUTOHSCROLL);
    edit_->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    edit_->document()->setDocumentMargin(1);
    if (cs->lpszName) edit_->setPlainText(from_platform_text(to_qstring(cs->lpszName)));
    // The first text is set and recorded before the signals are connected, so creating the control
    // neither marks it modified nor sends EN_CHANGE.
    last_text_ = plain();
    QObject::connect(edit_->document(), &QTextDocument::contentsChanged, edit_, [this] { contents_changed(); });
    // Both signals are needed: a plain caret move changes no selection, and clearing a selection
    // need not move the caret. When both fire for one action, selection_changed drops the second.
    QObject::connect(edit_, &QTextEdit::cursorPositionChanged, edit_, [this] { selection_changed(); });
    QObject::connect(edit_, &QTextEdit::selectionChanged, edit_, [this] { selection_changed(); });
    embed(edit_);
}

void RichEditState::contents_changed() {
    // Format changes also land here; only a change of the characters is reported.
    QString now = plain();
    if (now == last_text_) return;
    // Recorded before the parent is told: a handler that recolours the text comes back into this
    // method, finds the same text and stops there, so no loop arises.
    last_text_ = std::move(now);
    modified_ = true;
    if (mask_ & ENM_UPDATE) command_parent(hwnd, EN_UPDATE);
    // The parent's EN_UPDATE handler may have destroyed the window, hence the check before the
    // second notice.
    if ((mask_ & ENM_CHANGE) && IsWindow(hwnd)) command_parent(hwnd, EN_CHANGE);
}

void RichEditState::selection_changed() {
    const auto now = selection();
    if (now == last_selection_) return;
    // Recorded even when the mask is off, so turning the notices on later does not report an old
    // move.
    last_selection_ = now;
    if (!(mask_ & ENM_SELCHANGE)) return;
    SELCHANGE nm{};
    nm.chrg = CHARRANGE{now.first, now.second};
    nm.seltyp = now.first == now.second ? SEL_EMPTY : SEL_TEXT;
    notify_parent(hwnd, EN_SELCHANGE, &nm.nmhdr);
}

// Selects from start to end, with the caret at end. With 10 characters, (2, -1) selects 2 to 10,
// and (15, 4) becomes 10 back to 4. A negative start ignores end: with 4 to 7 selected it leaves
// an empty selection at 7.
void RichEditState::select(int start, int end) {
    const int len = length();
    if (start < 0) start = end = selection().second;  // no selection: the caret stays at its end
    if (end < 0 || end > len) end = len;
    start = std::clamp(start, 0, len);
    if (hidden_) {
        // Only the stored range changes, put in ascending order; the widget gets a bare caret at
        // end, so nothing is highlighted.
        hidden_ = std::pair{std::min(start, end), std::max(start, end)};
        QTextCursor c = edit_->textCursor();
        c.setPosition(end);
        edit_->setTextCursor(c);
        // Called directly because the caret may not have moved: changing 2 to 8 into 5 to 8 raises
        // no Qt signal.
        selection_changed();
        return;
    }
    QTextCursor c = edit_->textCursor();
    // The first call sets the anchor and the second drags the caret, so a reversed range keeps its
    // caret at the lower end.
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
}

void RichEditState::hide_selection(bool hide) {
    if (hide == hidden_.has_value()) return;
    if (hide) {
        // Stored before the widget's selection is cleared: the signal that follows then still
        // finds the same range in selection(), and no false EN_SELCHANGE goes out.
        hidden_ = real_selection();
        QTextCursor c = edit_->textCursor();
        c.clearSelection();
        edit_->setTextCursor(c);
        return;
    }
    const auto [start, end] = *hidden_;
    // The range is copied and hidden_ reset before select runs; otherwise select would take its
    // hidden branch and highlight nothing.
    hidden_.reset();
    select(start, end);
}

// A separate cursor on the document: moving it leaves the user's caret and highlight alone, while
// edits made through it reach the text. Positions are clamped because QTextCursor refuses one
// outside the document and stays where it was.
QTextCursor RichEditState::cursor_over(int start, int end) const {
    QTextCursor c(edit_->document());
    c.setPosition(std::clamp(start, 0, length()));
    c.setPosition(std::clamp(end, 0, length()), QTextCursor::KeepAnchor);
    return c;
}

// Only properties named in dwMask are put into the format, so merging it leaves the others in the
// text as they are.
QTextCharFormat RichEditState::text_format(const CHARFORMAT* cf) const {
    QTextCharFormat f;
    const DWORD m = cf->dwMask, e = cf->dwEffects;
    if (m & CFM_COLOR)
        f.setForeground((e & CFE_AUTOCOLOR) ? edit_->palette().color(QPalette::Text) : to_qcolor(cf->crTextColor));
    if (m & CFM_BOLD) f.setFontWeight((e & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (m & CFM_ITALIC) f.setFontItalic(e & CFE_ITALIC);
    if (m & CFM_UNDERLINE) f.setFontUnderline(e & CFE_UNDERLINE);
    if (m & CFM_STRIKEOUT) f.setFontStrikeOut(e & CFE_STRIKEOUT);
    // yHeight is in twentieths of a point: 200 gives 10 points.
    if ((m & CFM_SIZE) && cf->yHeight > 0) f.setFontPointSize(cf->yHeight / 20.0);
    if ((m & CFM_FACE) && cf->szFaceName[0]) f.setFontFamilies(QStringList{to_qstring(cf->szFaceName)});
    // cbSize tells which structure the caller passed; the fields of CHARFORMAT2 may be read only
    // when it is large enough, so the caller must set it.
    if (cf->cbSize >= sizeof(CHARFORMAT2)) {
        const auto* cf2 = static_cast<const CHARFORMAT2*>(cf);
        if (m & CFM_BACKCOLOR) f.setBackground((e & CFE_AUTOBACKCOLOR) ? QBrush() : QBrush(to_qcolor(cf2->crBackColor)));
        // Comes after CFM_BOLD and so wins over it: with both in the mask and wWeight 600, the
        // text gets 600.
        if ((m & CFM_WEIGHT) && cf2->wWeight) f.setFontWeight(static_cast<int>(cf2->wWeight));
    }
    return f;
}

BOOL RichEditState::set_format(WPARAM scope, const CHARFORMAT* cf) {
    if (!cf) return FALSE;
    const QTextCharFormat f = text_format(cf);
    // SCF_ALL is tested before SCF_SELECTION, so it wins when both bits are set.
    if (scope & SCF_ALL) {
        cursor_over(0, length()).mergeCharFormat(f);
    } else if (scope & SCF_SELECTION) {
        auto [start, end] = selection();
        QTextCursor c = cursor_over(start, end);
        // The word under the caret is taken only when nothing is selected. Where there is no word,
        // the selection stays empty and the format goes to the next typing.
        if ((scope & SCF_WORD) && start == end) c.select(QTextCursor::WordUnderCursor);
        if (c.hasSelection()) c.mergeCharFormat(f);
        else edit_->mergeCurrentCharFormat(f);  // the format of what is typed next
    } else {
        // The default format: all text and what is typed next.
        cursor_over(0, length()).mergeCharFormat(f);
        edit_->mergeCurrentCharFormat(f);
    }
    return TRUE;
}

namespace {
// Whether a fragment's format already has every property a run asks for.
bool holds(const QTextFormat& have, const QMap<int, QVariant>& wanted) {
    // A property missing from the text yields an invalid QVariant, which differs from the wanted
    // value, so it counts as not held. Properties the text has beyond the wanted ones do not
    // matter.
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if (have.property(it.key()) != it.value()) return false;
    return true;
}
}  // namespace

// Applies many formats at once but touches only text that differs, and returns the number of
// characters formatted. With 10 characters of which 3 to 6 are already red, a red run over 0 to 10
// formats 0 to 3 and 6 to 10 and returns 7. Runs should not overlap: each is compared with the
// formats as they were before the call.
long RichEditState::set_format_runs(const CHARFORMATRUN* runs, int count) {
    if (!runs || count <= 0) return 0;
    // The document's fragments in text order (a paragraph break belongs to none).
    struct Fragment {
        int start, end, format;
    };
    QTextDocument* doc = edit_->document();
    std::vector<Fragment> fragments;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            fragments.push_back({f.position(), f.position() + f.length(), f.charFormatIndex()});
        }
    // The differing spans are gathered first: formatting splits the fragments being walked.
    struct Span {
        int start, end;
        QTextCharFormat format;
    };
    std::vector<Span> spans;
    // Each shared format record converted once.
    struct Wanted {
        const CHARFORMAT* record;
        QTextCharFormat format;
        QMap<int, QVariant> properties;
    };
    std::vector<Wanted> converted;
    // Records are matched by address, so runs that point to the same CHARFORMAT share one
    // conversion. The returned reference holds until the next call, which may make the vector
    // grow; the loop below fetches it anew for each run.
    auto wanted_of = [&](const CHARFORMAT* record) -> const Wanted& {
        for (const Wanted& w : converted)
            if (w.record == record) return w;
        QTextCharFormat format = text_format(record);
        QMap<int, QVariant> properties = format.properties();
        return converted.emplace_back(Wanted{record, std::move(format), std::move(properties)});
    };
    // Taken before any edit, so that the format indexes stored in the fragments still fit this
    // list.
    const QList<QTextFormat> formats = doc->allFormats();
    const int len = length();
    for (int i = 0; i < count; ++i) {
        const CHARRANGE r = runs[i].chrg;
        const int start = std::clamp<int>(r.cpMin, 0, len);
        // A negative cpMax means the end of the text.
        const int end = r.cpMax < 0 ? len : std::clamp<int>(r.cpMax, 0, len);
        if (end <= start) continue;
        if (!runs[i].format) continue;
        const Wanted& wanted = wanted_of(runs[i].format);
        const QTextCharFormat& want = wanted.format;
        // Finds the first fragment that ends after start. With fragments 0 to 3, 3 to 6 and 6 to
        // 10, a start of 3 gives the second. Each run searches afresh, so the runs need not be
        // sorted.
        auto f = std::upper_bound(fragments.begin(), fragments.end(), start,
                                  [](int pos, const Fragment& fragment) { return pos < fragment.end; });
        for (; f != fragments.end() && f->start < end; ++f) {
            const int from = std::max(f->start, start), to = std::min(f->end, end);
            if (holds(formats.value(f->format), wanted.properties)) continue;
            // Neighbouring pieces that want the same format become one span. A paragraph break
            // lies in no fragment and leaves a gap of one position, so spans do not join across
            // paragraphs.
            if (!spans.empty() && spans.back().end == from && spans.back().format == want) spans.back().end = to;
            else spans.push_back({from, to, want});
        }
    }
    // Leaves before an edit block is opened, so a call that changes nothing does not touch the
    // undo history.
    if (spans.empty()) return 0;
    // A cursor of its own leaves the user's caret and the scroll position alone. The colours go
    // with the edit they follow (an editor colouring what was just typed or pasted): undoing
    // that edit takes them too, instead of an undo taking only the colours.
    QTextCursor c(doc);
    c.joinPreviousEditBlock();
    long changed = 0;
    // The positions gathered above still hold while the spans are applied, since formatting moves
    // no characters.
    for (const Span& s : spans) {
        c.setPosition(s.start);
        c.setPosition(s.end, QTextCursor::KeepAnchor);
        c.mergeCharFormat(s.format);
        changed += s.end - s.start;
    }
    c.endEditBlock();
    return changed;
}

// Fills the CHARFORMAT fields and returns the mask. A mixed selection is described by its first
// character; its mask bits are not cleared.
DWORD RichEditState::get_format(WPARAM scope, CHARFORMAT* cf) const {
    if (!cf) return 0;
    QTextCharFormat f;
    if (scope & SCF_SELECTION) {
        const auto [start, end] = selection();
        QTextCursor c = cursor_over(start, start);
        // QTextCursor::charFormat describes the character before the cursor: for a selection from
        // 4 to 7 the cursor must stand at 5 to read character 4.
        if (end > start) c.setPosition(start + 1);  // the format of the first selected character
        f = c.charFormat();
    } else {
        f = edit_->currentCharFormat();
    }
    const QFont font = f.font();
    cf->dwMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_FACE;
    cf->dwEffects = 0;
    // Text without a colour of its own is reported as automatic, and crTextColor still receives
    // the palette colour it is drawn in.
    if (!f.hasProperty(QTextFormat::ForegroundBrush)) cf->dwEffects |= CFE_AUTOCOLOR;
    cf->crTextColor = from_qrgb((f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color()
                                                                             : edit_->palette().color(QPalette::Text)).rgb());
    if (font.bold()) cf->dwEffects |= CFE_BOLD;
    if (font.italic()) cf->dwEffects |= CFE_ITALIC;
    if (font.underline()) cf->dwEffects |= CFE_UNDERLINE;
    if (font.strikeOut()) cf->dwEffects |= CFE_STRIKEOUT;
    // pointSizeF is not positive for a font sized in pixels; the widget's font size stands in
    // then.
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : edit_->font().pointSizeF();
    cf->yHeight = static_cast<LONG>(points * 20);
    const std::wstring face = from_qstring(font.family());
    // A long face name is cut so that the terminator fits in the fixed array.
    const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
    std::wmemcpy(cf->szFaceName, face.data(), n);
    cf->szFaceName[n] = 0;
    return cf->dwMask;
}

// Walks the whole document on each call, so a caller should fetch the list once and reuse it.
std::vector<VisualLine> RichEditState::lines() const {
    QTextDocument* doc = edit_->document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    (void)layout->documentSize();  // lays out the whole document
    std::vector<VisualLine> out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const qreal block_top = layout->blockBoundingRect(b).top();
        QTextLayout* tl = b.layout();
        // A paragraph without laid-out lines still counts as one row; its length leaves out the
        // paragraph break.
        if (!tl || tl->lineCount() == 0) {
            out.push_back({b.position(), b.length() - 1, block_top});
            continue;
        }
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            // textStart and y are relative to the paragraph. One at position 20 that wraps after
            // 12 characters gives rows starting at 20 and 32.
            out.push_back({b.position() + line.textStart(), line.textLength(), block_top + line.y()});
        }
    }
    // Keeps the list from being empty; scroll_lines and EM_LINELENGTH index into it without a
    // check.
    if (out.empty()) out.push_back({0, 0, 0});
    return out;
}

int RichEditState::line_of(const std::vector<VisualLine>& all, int pos) const {
    // Searches from the end for the last row that starts at or before pos. With rows at 0, 6 and
    // 12, position 11 gives row 1 and anything past the text gives row 2.
    for (size_t i = all.size(); i-- > 0;)
        if (all[i].start <= pos) return static_cast<int>(i);
    return 0;
}

int RichEditState::first_visible_line() const {
    const auto all = lines();
    // The extra 1 in the test below makes up for the fraction scroll_lines cuts off. A row at 33.6
    // scrolls the bar to 33; without the slack the row above would be found as first, and
    // scrolling down by one would stay put.
    const int top = edit_->verticalScrollBar()->value();
    int first = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].top <= top + 1) first = static_cast<int>(i);
    return first;
}

void RichEditState::scroll_lines(int count) {
    const auto all = lines();
    // A negative count scrolls up. With 40 rows and row 35 on top, a count of 10 stops at row 39.
    const int target = std::clamp(first_visible_line() + count, 0, static_cast<int>(all.size()) - 1);
    edit_->verticalScrollBar()->setValue(static_cast<int>(all[static_cast<size_t>(target)].top));
}

LRESULT RichEditState::proc(UINT message, WPARAM wp, LPARAM lp) {
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    // Messages that arrive before create has made the widget get the default handling.
    if (!edit_) return default_proc(message, wp, lp);
    switch (message) {
        case WM_SETTEXT: {
            DefWindowProc(hwnd, message, wp, lp);
            edit_->setPlainText(from_platform_text(to_qstring(reinterpret_cast<LPCTSTR>(lp))));
            if (hidden_) hidden_ = std::pair{0, 0};
            // Has to follow setPlainText, whose change signal sets the flag; text set by the
            // program does not count as a modification.
            modified_ = false;
            return TRUE;
        }
        case WM_GETTEXT: return copy_text(to_platform_text(plain()), wp, lp);
        case WM_GETTEXTLENGTH: return to_platform_text(plain()).size();
        case EM_GETTEXTLENGTHEX: {
            const auto* g = reinterpret_cast<const GETTEXTLENGTHEX*>(wp);
            // Without GTL_USECRLF the result is in character positions, a paragraph break counting
            // as one, which is the unit of the selection and range messages.
            return g && (g->flags & GTL_USECRLF) ? to_platform_text(plain()).size() : length();
        }
        case WM_GETDLGCODE: return edit_dlg_code(style | ES_MULTILINE, lp);
        case EM_EXGETSEL: {
            const auto [start, end] = selection();
            if (auto* r = reinterpret_cast<CHARRANGE*>(lp)) *r = CHARRANGE{start, end};
            return 0;
        }
        case EM_GETSEL: {
            const auto [start, end] = selection();
            if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(start);
            if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(end);
            // The packed result holds 16 bits for each end, so position 70000 comes back as 65535;
            // the pointers above receive the full values.
            return MAKELRESULT(static_cast<WORD>(std::min(start, 0xFFFF)), static_cast<WORD>(std::min(end, 0xFFFF)));
        }
        case EM_EXSETSEL: {
            const auto* r = reinterpret_cast<const CHARRANGE*>(lp);
            if (r) select(r->cpMin, r->cpMax);
            // Read back after the clamping in select, so the caller learns where the selection
            // really ends.
            return selection().second;
        }
        case EM_SETSEL: select(static_cast<int>(static_cast<intptr_t>(wp)), static_cast<int>(lp)); return 0;
        case EM_SELECTIONTYPE: {
            const auto [start, end] = selection();
            return start == end ? SEL_EMPTY : SEL_TEXT;
        }
        case EM_REPLACESEL: {
            const auto [start, end] = selection();
            QTextCursor c = cursor_over(start, end);
            const QString text = from_platform_text(to_qstring(reinterpret_cast<LPCTSTR>(lp)));
            // Replaces what the cursor spans, or inserts at the caret when the range is empty. A
            // hidden selection stays hidden and collapses to the end of the new text.
            c.insertText(text);
            if (hidden_) hidden_ = std::pair{c.position(), c.position()};
            else edit_->setTextCursor(c);
            return 0;
        }
        case EM_GETSELTEXT: {
            const auto [start, end] = selection();
            return copy_out(range_text(plain(), start, end), reinterpret_cast<LPTSTR>(lp));
        }
        case EM_GETTEXTRANGE: {
            const auto* r = reinterpret_cast<const TEXTRANGE*>(lp);
            if (!r) return 0;
            const int end = r->chrg.cpMax < 0 ? length() : std::min<int>(r->chrg.cpMax, length());
            return copy_out(range_text(plain(), std::clamp<int>(r->chrg.cpMin, 0, length()), end), r->lpstrText);
        }
        case EM_SETCHARFORMAT: return set_format(wp, reinterpret_cast<const CHARFORMAT*>(lp));
        case EM_GETCHARFORMAT: return get_format(wp, reinterpret_cast<CHARFORMAT*>(lp));
        case EM_SETCHARFORMATRUNS:
            return set_format_runs(reinterpret_cast<const CHARFORMATRUN*>(lp), static_cast<int>(wp));
        case EM_SETEVENTMASK: {
            // Returning the old mask lets a caller silence the notices for a while and then
            // restore them.
            const DWORD old = mask_;
            mask_ = static_cast<DWORD>(lp);
            return old;
        }
        case EM_GETEVENTMASK: return mask_;
        case EM_HIDESELECTION: hide_selection(wp != 0); return 0;
        case EM_GETFIRSTVISIBLELINE: return first_visible_line();
        case EM_LINESCROLL: scroll_lines(static_cast<int>(lp)); return TRUE;
        case EM_SCROLLCARET: edit_->ensureCursorVisible(); return 0;
        case EM_GETLINECOUNT: return static_cast<LRESULT>(lines().size());
        case EM_LINEINDEX: {
            const auto all = lines();
            int line = static_cast<int>(static_cast<intptr_t>(wp));
            // A negative line number asks for the row that holds the end of the selection; a
            // number past the last row gives -1.
            if (line < 0) line = line_of(all, selection().second);
            return line < static_cast<int>(all.size()) ? all[static_cast<size_t>(line)].start : -1;
        }
        case EM_LINEFROMCHAR: case EM_EXLINEFROMCHAR: {
            // The two messages differ in where the position travels: in wp for EM_LINEFROMCHAR, in
            // lp for EM_EXLINEFROMCHAR.
            const intptr_t pos = message == EM_LINEFROMCHAR ? static_cast<intptr_t>(wp) : lp;
            return line_of(lines(), pos < 0 ? selection().second : static_cast<int>(pos));
        }
        case EM_LINELENGTH: {
            const auto all = lines();
            // wp is a character position, not a row number; a negative one means the end of the
            // selection.
            const intptr_t pos = static_cast<intptr_t>(wp);
            return all[static_cast<size_t>(line_of(all, pos < 0 ? selection().second : static_cast<int>(pos)))].length;
        }
        case EM_SETREADONLY:
            edit_->setReadOnly(wp != 0);
            // The style bit follows the widget, so code that reads the window's style sees the
            // same state.
            SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(wp ? (style | ES_READONLY) : (style & ~ES_READONLY)));
            return TRUE;
        case EM_SETBKGNDCOLOR: {
            const COLORREF old = background_ == CLR_INVALID ? GetSysColor(COLOR_WINDOW) : background_;
            // A nonzero wp asks for the system colour and ignores lp. The colour returned is the
            // one in use before.
            background_ = wp ? CLR_INVALID : static_cast<COLORREF>(lp);
            QPalette pal = edit_->palette();
            pal.setColor(QPalette::Base, to_qcolor(wp ? GetSysColor(COLOR_WINDOW) : background_));
            edit_->setPalette(pal);
            return static_cast<LRESULT>(old);
        }
        case EM_SETTARGETDEVICE:
            // A line width of 0 in lp wraps at the window's edge; any other value turns wrapping
            // off.
            edit_->setLineWrapMode(lp == 0 ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
            return TRUE;
        case EM_EXLIMITTEXT: case EM_LIMITTEXT: return 0;
        case EM_GETMODIFY: return modified_ ? TRUE : FALSE;
        case EM_SETMODIFY: modified_ = wp != 0; return 0;
        case EM_CANUNDO: return edit_->document()->isUndoAvailable();
        case EM_UNDO: case WM_UNDO: edit_->undo(); return TRUE;
        case EM_EMPTYUNDOBUFFER: edit_->document()->clearUndoRedoStacks(); return 0;
        case EM_CANPASTE: {
            const QMimeData* data = QApplication::clipboard()->mimeData();
            return data && data->hasText() && !edit_->isReadOnly();
        }
        // Cut and copy work on the widget's own cursor, which is empty while the selection is
        // hidden, so the range is put back first. It stays shown afterwards.
        case WM_CUT: hide_selection(false); edit_->cut(); return 0;
        case WM_COPY: hide_selection(false); edit_->copy(); return 0;
        case WM_PASTE: hide_selection(false); edit_->paste(); return 0;
        case WM_CLEAR: {
            const auto [start, end] = selection();
            // Works through a separate cursor, so a hidden range is deleted without being shown.
            cursor_over(start, end).removeSelectedText();
            return 0;
        }
        case WM_SETFOCUS: case WM_KILLFOCUS: return focus_notice(message, wp, lp, EN_SETFOCUS, EN_KILLFOCUS);
        default: return default_proc(message, wp, lp);
    }
}
}  // namespace

LRESULT richedit_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { return class_proc<RichEditState>(hwnd, message, wp, lp); }

}  // namespace qen::winui

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(RICHEDIT_CLASS, nullptr, style, rect, parent, id);
}

CString CRichEditCtrl::GetSelText() const {
    CHARRANGE r{};
    GetSel(r);
    // One character per selected position plus the terminator, which is the room EM_GETSELTEXT
    // needs.
    std::wstring buf(static_cast<size_t>(std::max<LONG>(0, r.cpMax - r.cpMin)) + 1, L'\0');
    const auto n = SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buf.data()));
    return CString(buf.c_str(), static_cast<int>(n));
}

long CRichEditCtrl::GetTextRange(int first, int last, CString& text) const {
    // GTL_DEFAULT counts in character positions, the unit of the range. For 10 characters, a range
    // from 2 to -1 becomes 2 to 10, with a buffer of 9.
    if (last < 0) last = static_cast<int>(GetTextLengthEx(GTL_DEFAULT));
    std::wstring buf(static_cast<size_t>(std::max(0, last - first)) + 1, L'\0');
    TEXTRANGE r{{first, last}, buf.data()};
    const auto n = SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&r));
    // The count comes from the control: it is smaller than the range asked for when last lies past
    // the end of the text.
    text = CString(buf.c_str(), static_cast<int>(n));
    return static_cast<long>(n);
}
