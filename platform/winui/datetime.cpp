// The date-time picker class over a Qt date-time edit: a date with a drop-down calendar, or a
// date or time with up-down arrows (DTS_UPDOWN; DTS_TIMEFORMAT shows the time alone). A change
// made by the user is reported with DTN_DATETIMECHANGE; one made by the program is not.
#include "platform/winui/commctrl.h"
#include "platform/winui/control_impl.h"

#include <QDateTimeEdit>

namespace qen::winui {
namespace {
// Serves the date-time picker's messages by translating between `SYSTEMTIME` and the `QDateTime`
// of an embedded `QDateTimeEdit`. `create` builds the edit from the window style, and `proc` then
// reads and changes its value, range and format. Qt's change signal leads back to the parent as a
// notification, unless `quiet_` marks the change as the program's own. Until the edit exists, the
// picker messages report failure.
QDateTime from_systemtime(const SYSTEMTIME& st) {
    return QDateTime(QDate(st.wYear, st.wMonth, st.wDay), QTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds));
}

SYSTEMTIME to_systemtime(const QDateTime& t) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(t.date().year());
    st.wMonth = static_cast<WORD>(t.date().month());
    st.wDay = static_cast<WORD>(t.date().day());
    // Qt counts Monday as 1 up to Sunday as 7, so 7 % 7 gives 0 and the other days keep their
    // numbers.
    st.wDayOfWeek = static_cast<WORD>(t.date().dayOfWeek() % 7);  // Sunday is 0
    st.wHour = static_cast<WORD>(t.time().hour());
    st.wMinute = static_cast<WORD>(t.time().minute());
    st.wSecond = static_cast<WORD>(t.time().second());
    st.wMilliseconds = static_cast<WORD>(t.time().msec());
    return st;
}

// The platform's picture letters are Qt's, but for the AM/PM marker and the three-letter year.
QString qt_format(const QString& format) {
    QString out;
    // Text between apostrophes is literal and is copied unchanged, so a `t` or `yyy` inside it is
    // not translated. The apostrophes are copied too, since Qt quotes the same way. A doubled
    // apostrophe flips the flag twice and leaves it as it was.
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted || c != QLatin1Char('t')) {
            // "yyy" and "yyyy" both give the four-digit year.
            if (!quoted && c == QLatin1Char('y') && format.mid(i, 3) == QLatin1String("yyy")) {
                out += QLatin1String("yyyy");
                // The loop's own increment takes the last letter: four letters skip 3 + 1, three
                // letters skip 2 + 1.
                i += format.mid(i, 4) == QLatin1String("yyyy") ? 3 : 2;
                continue;
            }
            out += c;
            continue;
        }
        const bool two = i + 1 < format.size() && format[i + 1] == QLatin1Char('t');
        // "h:mm tt" becomes "h:mm AP", and a single `t` becomes `A`.
        out += two ? QLatin1String("AP") : QLatin1String("A");
        if (two) ++i;
    }
    return out;
}

class DateTimeState : public EmbeddedControl {
public:
    explicit DateTimeState(HWND h) : EmbeddedControl(h) {}

    LRESULT proc(UINT message, WPARAM wp, LPARAM lp) {
        switch (message) {
            // Keeps the arrow keys and typed characters for the picker; a dialog would otherwise
            // take the arrows to move the focus.
            case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
            case DTM_GETSYSTEMTIME: {
                auto* st = reinterpret_cast<SYSTEMTIME*>(lp);
                if (!st || !edit_) return GDT_ERROR;
                *st = to_systemtime(edit_->dateTime());
                return GDT_VALID;
            }
            case DTM_SETSYSTEMTIME: {
                const auto* st = reinterpret_cast<const SYSTEMTIME*>(lp);
                if (!edit_) return FALSE;
                if (wp == GDT_NONE) return TRUE;  // no "none" state is shown: the time stays
                // A null pointer gives an invalid `QDateTime`, so it is refused by the same test
                // as an impossible date such as 30 February.
                const QDateTime t = st ? from_systemtime(*st) : QDateTime();
                if (!t.isValid()) return FALSE;
                // `setDateTime` emits `dateTimeChanged` before it returns, so the flag must
                // surround the call.
                quiet_ = true;
                edit_->setDateTime(t);
                quiet_ = false;
                return TRUE;
            }
            case DTM_SETRANGE: {
                const auto* range = reinterpret_cast<const SYSTEMTIME*>(lp);
                if (!edit_ || !range) return FALSE;
                // A new bound can push the current time into the range and so emit the change
                // signal; that is not the user's doing either.
                quiet_ = true;
                // `lp` points to two entries, the minimum first. An entry is read only if its flag
                // is set, and a missing flag removes that bound.
                if (wp & GDTR_MIN) edit_->setMinimumDateTime(from_systemtime(range[0]));
                else edit_->clearMinimumDateTime();
                if (wp & GDTR_MAX) edit_->setMaximumDateTime(from_systemtime(range[1]));
                else edit_->clearMaximumDateTime();
                quiet_ = false;
                return TRUE;
            }
            case DTM_GETRANGE: {
                auto* range = reinterpret_cast<SYSTEMTIME*>(lp);
                if (!edit_ || !range) return 0;
                range[0] = to_systemtime(edit_->minimumDateTime());
                range[1] = to_systemtime(edit_->maximumDateTime());
                // The Qt edit has both bounds at all times, its defaults included, so both flags
                // are returned.
                return GDTR_MIN | GDTR_MAX;
            }
            case DTM_SETFORMAT:
                if (!edit_) return FALSE;
                // A null format goes back to the one that `create` chose from the style.
                edit_->setDisplayFormat(lp ? qt_format(to_qstring(reinterpret_cast<LPCTSTR>(lp))) : default_format_);
                return TRUE;
            default: return default_proc(message, wp, lp);
        }
    }

private:
    QDateTimeEdit* edit_ = nullptr;
    QString default_format_;
    // True while `proc` itself changes the edit; the signal handler then sends nothing.
    bool quiet_ = false;

    void create(const CREATESTRUCT* cs) override {
        const auto style = static_cast<DWORD>(cs->style);
        edit_ = new QDateTimeEdit(QDateTime::currentDateTime());
        edit_->setFrame(false);
        // `DTS_TIMEFORMAT` is more than one bit and includes `DTS_UPDOWN`. Testing for any of its
        // bits would take a date picker with arrows for a time picker, so the whole mask is
        // compared.
        if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) default_format_ = QStringLiteral("HH:mm:ss");
        else if (style & DTS_LONGDATEFORMAT) default_format_ = QStringLiteral("yyyy'年'M'月'd'日'");
        else default_format_ = QStringLiteral("yyyy-MM-dd");
        edit_->setDisplayFormat(default_format_);
        edit_->setCalendarPopup(!(style & DTS_UPDOWN) && (style & DTS_TIMEFORMAT) != DTS_TIMEFORMAT);
        if (style & DTS_RIGHTALIGN) edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The edit is also the context object of the connection, so the handler goes away with it.
        // The handler uses `this`, so the state must live as long as the edit can emit.
        QObject::connect(edit_, &QDateTimeEdit::dateTimeChanged, edit_, [this](const QDateTime& t) {
            if (quiet_) return;
            NMDATETIMECHANGE nm{};
            nm.dwFlags = GDT_VALID;
            nm.st = to_systemtime(t);
            // The notification structure is on the stack; a parent that needs the time later must
            // copy it.
            notify_parent(hwnd, DTN_DATETIMECHANGE, &nm.nmhdr);
        });
        embed(edit_);
    }
};
}  // namespace

LRESULT datetime_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { return class_proc<DateTimeState>(hwnd, message, wp, lp); }

}  // namespace qen::winui
