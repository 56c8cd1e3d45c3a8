// The rich edit control: constants, records and its window object. Character positions count a
// paragraph break as one character; the window text (WM_GETTEXT) has "\r\n" breaks, text ranges
// and the selected text have "\r".
#pragma once

#include "platform/winui/wingdi.h"
#include "platform/winui/winctrl.h"
#include "platform/winui/wnd.h"

// Gives callers typed methods over a rich edit window. The inline methods of CRichEditCtrl pack
// their arguments into wParam and lParam and send a message, so text, selection and formats live
// in the window and the class adds no fields of its own. Records travel by address, which makes
// their field order part of the contract with the window procedure. Formatting usually means
// SetSel followed by SetSelectionCharFormat, while SetCharFormatRuns carries its own ranges and
// leaves the selection alone.
inline constexpr LPCTSTR RICHEDIT_CLASS = L"RichEdit20W";
inline constexpr LPCTSTR MSFTEDIT_CLASS = L"RICHEDIT50W";

// The numbers are offsets from WM_USER, so they have this meaning for a rich edit window alone;
// another window class may use the same number for something else.
constexpr UINT EM_CANPASTE = WM_USER + 50, EM_EXGETSEL = WM_USER + 52, EM_EXLIMITTEXT = WM_USER + 53,
               EM_EXLINEFROMCHAR = WM_USER + 54, EM_EXSETSEL = WM_USER + 55, EM_GETCHARFORMAT = WM_USER + 58,
               EM_GETEVENTMASK = WM_USER + 59, EM_GETSELTEXT = WM_USER + 62, EM_HIDESELECTION = WM_USER + 63,
               EM_SELECTIONTYPE = WM_USER + 66, EM_SETBKGNDCOLOR = WM_USER + 67, EM_SETCHARFORMAT = WM_USER + 68,
               EM_SETEVENTMASK = WM_USER + 69, EM_SETTARGETDEVICE = WM_USER + 72, EM_GETTEXTRANGE = WM_USER + 75,
               EM_GETTEXTLENGTHEX = WM_USER + 95;
// The layer's own message: wParam runs of CHARFORMATRUN at lParam (see SetCharFormatRuns).
constexpr UINT EM_SETCHARFORMATRUNS = WM_USER + 0x300;

// Event mask (EM_SETEVENTMASK): which notifications the parent gets.
constexpr DWORD ENM_NONE = 0x0, ENM_CHANGE = 0x1, ENM_UPDATE = 0x2, ENM_SCROLL = 0x4, ENM_KEYEVENTS = 0x10000,
                ENM_MOUSEEVENTS = 0x20000, ENM_SELCHANGE = 0x80000;
// Both arrive at the parent as WM_NOTIFY and need their mask bits set first: ENM_SELCHANGE for
// EN_SELCHANGE, ENM_KEYEVENTS or ENM_MOUSEEVENTS for EN_MSGFILTER.
constexpr UINT EN_MSGFILTER = 0x0700, EN_SELCHANGE = 0x0702;

// Character formats.
constexpr DWORD CFM_BOLD = 0x1, CFM_ITALIC = 0x2, CFM_UNDERLINE = 0x4, CFM_STRIKEOUT = 0x8, CFM_PROTECTED = 0x10,
                CFM_BACKCOLOR = 0x04000000, CFM_CHARSET = 0x08000000, CFM_OFFSET = 0x10000000, CFM_FACE = 0x20000000,
                CFM_COLOR = 0x40000000, CFM_SIZE = 0x80000000, CFM_WEIGHT = 0x00400000;
// An effect shares its bit with the mask flag: the mask says what to touch, the effect says on or
// off. CFM_BOLD in dwMask with dwEffects 0 turns bold off, and leaving CFM_BOLD out keeps bold as
// it was.
constexpr DWORD CFE_BOLD = 0x1, CFE_ITALIC = 0x2, CFE_UNDERLINE = 0x4, CFE_STRIKEOUT = 0x8, CFE_PROTECTED = 0x10,
                CFE_AUTOBACKCOLOR = CFM_BACKCOLOR, CFE_AUTOCOLOR = CFM_COLOR;
// SCF_DEFAULT is 0, so it can't be tested with a bitwise and; it is the absence of the other
// flags.
constexpr WPARAM SCF_DEFAULT = 0x0, SCF_SELECTION = 0x1, SCF_WORD = 0x2, SCF_ALL = 0x4;
constexpr WORD SEL_EMPTY = 0x0, SEL_TEXT = 0x1;
constexpr DWORD GTL_DEFAULT = 0, GTL_USECRLF = 1, GTL_PRECISE = 2, GTL_CLOSE = 4, GTL_NUMCHARS = 8, GTL_NUMBYTES = 16;

// The caller fills cbSize and dwMask before sending, since no method here does it. Fields whose
// mask bit is clear are ignored when a format is set.
struct CHARFORMAT {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    // A twip is a twentieth of a point, so 10 points is 200.
    LONG yHeight;  // twips
    LONG yOffset;
    // Ignored when dwEffects has CFE_AUTOCOLOR, which selects the system text colour instead.
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    TCHAR szFaceName[LF_FACESIZE];
};
// Extends CHARFORMAT by inheritance, so a pointer to the base part is also the address of the
// whole record. Set cbSize to sizeof(CHARFORMAT2), as the size is what tells the receiver that the
// extra fields exist.
struct CHARFORMAT2 : CHARFORMAT {
    WORD wWeight;
    SHORT sSpacing;
    COLORREF crBackColor;
    DWORD lcid;
    DWORD dwReserved;
    SHORT sStyle;
    WORD wKerning;
    BYTE bUnderlineType;
    BYTE bAnimation;
    BYTE bRevAuthor;
    BYTE bReserved1;
};
// Half open: {2, 5} covers the three characters at 2, 3 and 4, {2, 2} is a caret, and {0, -1} is
// the whole text.
struct CHARRANGE {
    LONG cpMin;
    LONG cpMax;  // -1: the end of the text
};
// The caller owns the buffer, which needs room for cpMax - cpMin characters plus the terminating
// null.
struct TEXTRANGE {
    CHARRANGE chrg;
    LPTSTR lpstrText;
};
// One range of characters and the format it gets; runs of one format share the record, which
// the control converts once.
struct CHARFORMATRUN {
    CHARRANGE chrg;
    // Borrowed. SendMessage returns after the message is handled, so the record must live until
    // SetCharFormatRuns returns.
    const CHARFORMAT* format;
};
struct SELCHANGE {
    // Must stay first: a WM_NOTIFY handler gets an NMHDR pointer and casts it to SELCHANGE.
    NMHDR nmhdr;
    CHARRANGE chrg;
    WORD seltyp;
};
struct GETTEXTLENGTHEX {
    DWORD flags;
    UINT codepage;
};

class CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)

public:
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void GetSel(CHARRANGE& range) const { SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
    // Reads through a CHARRANGE because long and LONG need not have the same size. The record
    // starts zeroed, so an unanswered message yields 0 and 0.
    void GetSel(long& start, long& end) const {
        CHARRANGE r{};
        GetSel(r);
        start = r.cpMin, end = r.cpMax;
    }
    void SetSel(CHARRANGE& range) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
    void SetSel(long start, long end) {
        CHARRANGE r{static_cast<LONG>(start), static_cast<LONG>(end)};
        SetSel(r);
    }
    void ReplaceSel(LPCTSTR text, BOOL can_undo = FALSE) { SendMessage(EM_REPLACESEL, can_undo, reinterpret_cast<LPARAM>(text)); }
    CString GetSelText() const;
    long GetTextRange(int first, int last, CString& text) const;
    // Counts the window text with its two-character breaks, so it is no character position: lines
    // "ab" and "cd" give 6, while positions end at 5.
    long GetTextLength() const { return static_cast<long>(SendMessage(WM_GETTEXTLENGTH)); }
    // Code page 1200 is UTF-16, so the default counts UTF-16 units. The request record goes in
    // wParam, not lParam.
    long GetTextLengthEx(DWORD flags = GTL_DEFAULT, UINT codepage = 1200) const {
        GETTEXTLENGTHEX g{flags, codepage};
        return static_cast<long>(SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&g)));
    }
    BOOL SetSelectionCharFormat(CHARFORMAT& cf) { return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf))); }
    // The cast selects the CHARFORMAT overload; without it this method would call itself forever.
    // Casting a reference copies nothing, so the CHARFORMAT2 fields still reach the window.
    BOOL SetSelectionCharFormat(CHARFORMAT2& cf) { return SetSelectionCharFormat(static_cast<CHARFORMAT&>(cf)); }
    BOOL SetDefaultCharFormat(CHARFORMAT& cf) { return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf))); }
    BOOL SetDefaultCharFormat(CHARFORMAT2& cf) { return SetDefaultCharFormat(static_cast<CHARFORMAT&>(cf)); }
    // SCF_WORD has to be combined with SCF_SELECTION. With an empty selection inside a word, the
    // format goes to that word.
    BOOL SetWordCharFormat(CHARFORMAT& cf) { return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_WORD | SCF_SELECTION, reinterpret_cast<LPARAM>(&cf))); }
    // Formats every run in one edit (one undo step), touching only the characters whose format
    // differs, so that recolouring a whole text after a keystroke costs what changed. Moves neither the
    // selection nor the first visible line and raises no EN_CHANGE. Returns the characters it changed.
    long SetCharFormatRuns(const CHARFORMATRUN* runs, int count) {
        // The count travels as an unsigned WPARAM, so it must not be negative.
        return static_cast<long>(SendMessage(EM_SETCHARFORMATRUNS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(runs)));
    }
    // Set cf.cbSize before the call. On return a clear bit in dwMask means that attribute varies
    // within the selection, so its field should not be relied on.
    DWORD GetSelectionCharFormat(CHARFORMAT& cf) const { return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf))); }
    DWORD GetSelectionCharFormat(CHARFORMAT2& cf) const { return GetSelectionCharFormat(static_cast<CHARFORMAT&>(cf)); }
    DWORD GetDefaultCharFormat(CHARFORMAT& cf) const { return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf))); }
    DWORD GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
    // Replaces the whole mask and returns the previous one. To add a notification, combine it with
    // GetEventMask(); to silence the control for a while, set ENM_NONE and put the returned mask
    // back.
    DWORD SetEventMask(DWORD mask) { return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask))); }
    void HideSelection(BOOL hide, BOOL = FALSE) { SendMessage(EM_HIDESELECTION, hide); }
    int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
    // The message takes columns in wParam and lines in lParam, the reverse of the parameter order
    // here. Both are relative to the current scroll position.
    BOOL LineScroll(int lines, int chars = 0) { return static_cast<BOOL>(SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines)); }
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    // Returns the position of the line's first character; -1 means the line with the caret.
    int LineIndex(int line = -1) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line))); }
    int LineLength(int index = -1) const { return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(index))); }
    long LineFromChar(long index) const { return static_cast<long>(SendMessage(EM_EXLINEFROMCHAR, 0, index)); }
    BOOL SetReadOnly(BOOL read_only = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, read_only)); }
    // A nonzero system_color makes the control use the system window colour and ignore color. The
    // previous colour is returned.
    COLORREF SetBackgroundColor(BOOL system_color, COLORREF color) {
        return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, system_color, static_cast<LPARAM>(color)));
    }
    void LimitText(long max_chars = 0) { SendMessage(EM_EXLIMITTEXT, 0, max_chars); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
    BOOL CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
    BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
    void Clear() { SendMessage(WM_CLEAR); }
    // Lines wrap at the window's width with 0, not at all with 1.
    BOOL SetTargetDevice(HDC dc, long line_width) {
        return static_cast<BOOL>(SendMessage(EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(dc), line_width));
    }
};
