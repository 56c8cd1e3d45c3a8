// Data exchange between a dialog's controls and its members, with the checks of the values.
#include "platform/winui/dialog.h"

#include "platform/winui/commctrl.h"
#include "platform/winui/dialog_impl.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwchar>

using namespace qen::winui;

namespace {
// Thrown by CDataExchange::Fail, caught by UpdateData.
struct ExchangeFailed {};

// Gives an empty string when FromHandle finds no window object for the handle. The numeric
// exchanges then fail to parse it, just as they do for a blank field.
CString text_of(HWND h) {
    CString s;
    if (CWnd* w = CWnd::FromHandle(h)) w->GetWindowText(s);
    return s;
}

// Callers show the box before Fail, so the focus goes to the control after the box has closed.
void show_error(CDataExchange*, const CString& text) { AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION); }

// A whole number in the text, with blanks around it and nothing else; false otherwise.
bool parse_long(const CString& text, long long* out) {
    const wchar_t* s = text.GetString();
    wchar_t* end = nullptr;
    // wcstoll signals overflow through errno and leaves it alone on success, so an old ERANGE must
    // be cleared first.
    errno = 0;
    const long long v = std::wcstoll(s, &end, 10);
    // `end == s` means no digits were found, as in "" or "abc". In "12abc" the parse stops at the
    // "a" and the test after the blanks rejects it, while "12 " passes.
    if (end == s || errno == ERANGE) return false;
    while (*end && std::iswspace(*end)) ++end;
    if (*end) return false;
    *out = v;
    return true;
}

// Follows the same steps as parse_long, but takes whatever wcstod takes: "1e3" gives 1000, and
// "nan" or "inf" also parse.
bool parse_double(const CString& text, double* out) {
    const wchar_t* s = text.GetString();
    wchar_t* end = nullptr;
    errno = 0;
    const double v = std::wcstod(s, &end);
    if (end == s || errno == ERANGE) return false;
    while (*end && std::iswspace(*end)) ++end;
    if (*end) return false;
    *out = v;
    return true;
}

// The integer overloads of DDX_Text share this path in long long, with their own type's limits as
// lo and hi. "3000000000" parses, but is over INT_MAX and so fails for an int instead of wrapping.
// When loading, the limits are not used.
void exchange_integer(CDataExchange* dx, int id, long long& value, long long lo, long long hi) {
    // Must come before the checks: Fail focuses and selects the control recorded here.
    HWND h = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        ::SetWindowText(h, std::to_wstring(value).c_str());
        return;
    }
    long long v = 0;
    if (!parse_long(text_of(h), &v) || v < lo || v > hi) {
        show_error(dx, L"请输入一个整数。");
        dx->Fail();
    }
    // Reached only with a checked number, since Fail throws; on bad input the caller's value stays
    // as it was.
    value = v;
}

void exchange_real(CDataExchange* dx, int id, double& value, int digits) {
    HWND h = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        wchar_t buf[64];
        // `digits` counts significant digits and hides the noise of widening: 0.1f as a double is
        // about 0.100000001490116, and with FLT_DIG (6) it shows as "0.1".
        std::swprintf(buf, 64, L"%.*g", digits, value);
        ::SetWindowText(h, buf);
        return;
    }
    double v = 0;
    if (!parse_double(text_of(h), &v)) {
        show_error(dx, L"请输入一个数字。");
        dx->Fail();
    }
    value = v;
}

// `message` needs two %s, filled with lo and then hi. Fail returns to the control of the latest
// DDX call, so each check belongs right after the exchange of its own value.
template <class T>
void check_range(CDataExchange* dx, T value, T lo, T hi, const wchar_t* message) {
    if (!dx->m_bSaveAndValidate || (value >= lo && value <= hi)) return;
    CString text;
    text.Format(message, std::to_wstring(lo).c_str(), std::to_wstring(hi).c_str());
    show_error(dx, text);
    dx->Fail();
}

// %g keeps the bounds short in the message: 0.5 gives "0.5", where std::to_wstring would give
// "0.500000". It keeps six significant digits, so 1000000 becomes "1e+06".
std::wstring number_text(double v) {
    wchar_t buf[64];
    std::swprintf(buf, 64, L"%g", v);
    return buf;
}
}  // namespace

HWND CDataExchange::PrepareCtrl(int id) {
    HWND h = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
    // A missing control is recorded as null too, so that a later Fail does not focus the control
    // of an earlier exchange.
    m_idLastControl = h;
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND h = PrepareCtrl(id);
    // Set after PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return h;
}

// The exception leaves the DoDataExchange override at once and is caught in UpdateData, so this
// may be called only during an exchange that UpdateData started.
void CDataExchange::Fail() {
    if (m_idLastControl && IsWindow(m_idLastControl)) {
        SetFocus(m_idLastControl);
        // 0 to -1 selects the whole text, so that typing replaces the rejected value.
        if (m_bEditLastControl) ::SendMessage(m_idLastControl, EM_SETSEL, 0, -1);
    }
    throw ExchangeFailed{};
}

// A failed exchange is not rolled back: members saved before the failing control keep their new
// values, and those after it are not touched.
BOOL CWnd::UpdateData(BOOL save_and_validate) {
    CDataExchange dx(this, save_and_validate);
    try {
        DoDataExchange(&dx);
    } catch (const ExchangeFailed&) {
        return FALSE;
    }
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) value = text_of(h);
    else ::SetWindowText(h, value);
}

// When loading, v comes back unchanged and the assignment has no effect. When a save fails, the
// exception skips it.
void DDX_Text(CDataExchange* dx, int id, int& value) {
    long long v = value;
    exchange_integer(dx, id, v, INT_MIN, INT_MAX);
    value = static_cast<int>(v);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    long long v = value;
    // The lower bound of 0 makes "-1" fail instead of turning into a huge unsigned number.
    exchange_integer(dx, id, v, 0, UINT_MAX);
    value = static_cast<UINT>(v);
}

void DDX_Text(CDataExchange* dx, int id, long& value) {
    long long v = value;
    exchange_integer(dx, id, v, LONG_MIN, LONG_MAX);
    value = static_cast<long>(v);
}

void DDX_Text(CDataExchange* dx, int id, double& value) { exchange_real(dx, id, value, DBL_DIG); }

void DDX_Text(CDataExchange* dx, int id, float& value) {
    double v = value;
    exchange_real(dx, id, v, FLT_DIG);
    value = static_cast<float>(v);
}

// The value is the button's check state, not just a flag: a three-state box can give 2
// (BST_INDETERMINATE).
void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
    else ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareCtrl(id);
    if (!h) return;
    // Stays -1 when no button in the group is checked; loading -1 likewise unchecks all of them.
    if (dx->m_bSaveAndValidate) value = -1;
    // The group's radio buttons, from `id` to the next control that starts a group.
    int index = 0;
    for (HWND b = h; b; b = ::GetWindow(b, GW_HWNDNEXT)) {
        // The first button normally carries WS_GROUP itself, hence the exception for h.
        if (b != h && (::GetWindowLong(b, GWL_STYLE) & WS_GROUP)) break;
        // Other controls between the buttons take no index: with radio, label, radio, the second
        // radio button is 1.
        if (!(::SendMessage(b, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
        if (dx->m_bSaveAndValidate) {
            if (::SendMessage(b, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessage(b, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

// -1 stands for no selection both ways: CB_GETCURSEL answers CB_ERR (-1), and setting -1 clears
// the selection.
void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
    else ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        // Reads the box's own text instead of a list item, so text typed into an editable box is
        // saved as well.
        value = text_of(h);
        return;
    }
    // The first item starting with the text is selected; an editable box takes the text too.
    if (::SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR)
        ::SetWindowText(h, value);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) index = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
    else ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        const int sel = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
        // Emptied before the test, so that no selection gives an empty string and not the old
        // value.
        value.Empty();
        if (sel < 0) return;
        const int n = static_cast<int>(::SendMessage(h, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0));
        // One place more for the terminating zero that LB_GETTEXT writes; max turns an error
        // length of -1 into 0. A text of 5 characters gets a buffer of 6, cut back to 5 below.
        std::wstring buf(static_cast<size_t>(std::max(0, n)) + 1, L'\0');
        ::SendMessage(h, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buf.data()));
        buf.resize(static_cast<size_t>(std::max(0, n)));
        value = CString(std::move(buf));
        return;
    }
    ::SendMessage(h, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
}

void DDX_Slider(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) value = static_cast<int>(::SendMessage(h, TBM_GETPOS, 0, 0));
    else ::SendMessage(h, TBM_SETPOS, TRUE, value);
}

// Binds in either direction, on the first exchange that reaches it; later exchanges find m_hWnd
// set and return. A control that is missing or cannot be subclassed fails the exchange without a
// message box.
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd) return;
    HWND h = dx->PrepareCtrl(id);
    if (!h || !control.SubclassWindow(h)) dx->Fail();
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int lo, int hi) {
    check_range<long long>(dx, value, lo, hi, L"请输入一个介于 %s 和 %s 之间的整数。");
}

// long long holds the full UINT range, so bounds above INT_MAX compare and print correctly.
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT lo, UINT hi) {
    check_range<long long>(dx, value, lo, hi, L"请输入一个介于 %s 和 %s 之间的整数。");
}

void DDV_MinMaxLong(CDataExchange* dx, long value, long lo, long hi) {
    check_range<long long>(dx, value, lo, hi, L"请输入一个介于 %s 和 %s 之间的整数。");
}

void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double lo, double hi) {
    // Written as "inside the range" so that NaN, for which both comparisons are false, is
    // rejected.
    if (!dx->m_bSaveAndValidate || (value >= lo && value <= hi)) return;
    CString text;
    text.Format(L"请输入一个介于 %s 和 %s 之间的数字。", number_text(lo).c_str(), number_text(hi).c_str());
    show_error(dx, text);
    dx->Fail();
}

// Value and bounds widen to double exactly, so a value equal to its bound, such as 0.1f against
// 0.1f, still passes.
void DDV_MinMaxFloat(CDataExchange* dx, const float& value, float lo, float hi) {
    const double v = value;
    DDV_MinMaxDouble(dx, v, lo, hi);
}

// Works in both directions: saving checks the length, loading limits typing. The limit goes to the
// last prepared control, so call this right after the DDX_Text of the same field.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int max_chars) {
    if (dx->m_bSaveAndValidate) {
        if (value.GetLength() <= max_chars) return;
        CString text;
        text.Format(L"请输入不超过 %d 个字符。", max_chars);
        show_error(dx, text);
        dx->Fail();
    }
    // Loading: the edit takes no more than that.
    if (dx->m_idLastControl && dx->m_bEditLastControl) ::SendMessage(dx->m_idLastControl, EM_LIMITTEXT, static_cast<WPARAM>(max_chars), 0);
}
