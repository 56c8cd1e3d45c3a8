// The standard controls as window objects: buttons, statics, edits, combo boxes, list boxes and
// check list boxes. Each is a thin object over its window class; the methods send the class's
// messages. An owner-drawn control draws its items in DrawItem, which its parent reflects to it.
#pragma once

#include "platform/winui/winctrl.h"
#include "platform/winui/wnd.h"

// Wraps each control's messages in typed methods: most calls become one SendMessage with the reply
// cast to the expected type. The window must therefore exist before they are used, and the texts,
// items and selection live in the control, not in these objects. Replies are passed on unchecked,
// so a failure such as CB_ERR or LB_ERR arrives as a negative int. Drawing goes the other way: the
// parent reflects a message to OnChildNotify, which calls the virtual DrawItem or MeasureItem.
class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)

public:
    virtual BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // A set of BST_ bits that mixes check state, highlight and focus; use GetCheck for the check
    // state alone.
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    // Changes just the pressed look; it neither clicks the button nor alters its check state.
    void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(highlight)); }
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    // 0 is unchecked, 1 checked and 2 the indeterminate state of a three-state button.
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    // The low 16 bits hold the BS_ styles and the high ones the general WS_ styles: 0x50010003
    // gives 0x0003.
    UINT GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFFFF); }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
    // Returns the bitmap shown before, or null; this wrapper deletes neither, so the caller has to
    // keep track of both.
    HBITMAP SetBitmap(HBITMAP bitmap) {
        return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }
    HICON SetIcon(HICON icon) { return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon))); }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON)); }
    // An owner-drawn button (BS_OWNERDRAW) draws itself here.
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);

protected:
    // TRUE means the message was dealt with here; result receives the reply for the parent.
    BOOL OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) override;
};

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)

public:
    // The default id is the 16-bit form of -1, the customary id of labels that nobody looks up.
    virtual BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    HBITMAP SetBitmap(HBITMAP bitmap) {
        return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
    // Unlike STM_SETIMAGE, this message takes the handle in wParam. The control holds one image,
    // so an icon replaces a bitmap.
    HICON SetIcon(HICON icon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon))); }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
    // Reached for a control with the SS_OWNERDRAW type, which paints nothing by itself.
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) override;
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)

public:
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Packs the start in the low word and the end in the high word, so 3 to 7 gives 0x00070003.
    // Long texts need the other overload, as each half has 16 bits.
    DWORD GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
    // The control writes full 32-bit positions through the two pointers. The end is the position
    // after the last selected character.
    void GetSel(int& start, int& end) const {
        DWORD s = 0, e = 0;
        SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        start = static_cast<int>(s), end = static_cast<int>(e);
    }
    // 0 and -1 select the whole text; a start of -1 removes the selection.
    void SetSel(int start, int end, BOOL = FALSE) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
    // The casts to short keep the sign: 0xFFFF0000 becomes 0 and -1, which selects everything,
    // where a plain word would give 65535.
    void SetSel(DWORD selection, BOOL no_scroll = FALSE) {
        SetSel(static_cast<short>(LOWORD(selection)), static_cast<short>(HIWORD(selection)), no_scroll);
    }
    // Without a selection the text goes in at the caret. can_undo decides whether Undo can take it
    // back.
    void ReplaceSel(LPCTSTR text, BOOL can_undo = FALSE) { SendMessage(EM_REPLACESEL, can_undo, reinterpret_cast<LPARAM>(text)); }
    BOOL SetReadOnly(BOOL read_only = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, read_only)); }
    // 0 asks for the control's largest limit, not for an empty field. The limit holds for typing,
    // not for text set by the program.
    void LimitText(int max_chars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(max_chars)); }
    void SetLimitText(UINT max_chars) { SendMessage(EM_SETLIMITTEXT, max_chars); }
    UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
    // A zero character shows the text as typed again.
    void SetPasswordChar(TCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<WPARAM>(ch)); }
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    // Gives the position of the line's first character, or -1 past the last line; the default -1
    // means the line with the caret.
    int LineIndex(int line = -1) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line))); }
    int LineLength(int index = -1) const { return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(index))); }
    // The inverse of LineIndex: any position within a line gives that line's number.
    int LineFromChar(int index = -1) const { return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(index))); }
    int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
    // The message wants the characters in wParam and the lines in lParam, the reverse of the
    // parameters here. Both are relative, and negative lines scroll up.
    void LineScroll(int lines, int chars = 0) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    // The control sets this flag when the user edits; clear it after loading or saving to detect
    // later changes.
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
    BOOL CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
    BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
    void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
    // Both flags are passed, so both margins change at once, left in the low word and right in the
    // high word.
    void SetMargins(UINT left, UINT right) {
        SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(static_cast<WORD>(left), static_cast<WORD>(right)));
    }
    // Deletes the selected text, not the whole content.
    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)

public:
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // With CBS_SORT the item lands at its sorted place, so use the returned index rather than
    // assuming the end.
    int AddString(LPCTSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    // Does not sort, even with CBS_SORT; an index of -1 appends.
    int InsertString(int index, LPCTSTR text) {
        return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
    }
    // Returns the number of items left. Later items move down by one, so delete from the end when
    // removing several.
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // -1 clears the selection. The parent gets no CBN_SELCHANGE for a change made this way.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
    // No buffer size is passed, so text must have room for GetLBTextLen(index) + 1 characters.
    int GetLBText(int index, LPTSTR text) const {
        return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
    }
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index))); }
    int SetItemData(int index, DWORD_PTR data) {
        return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index))); }
    int SetItemDataPtr(int index, void* p) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(p)); }
    // A bad index yields CB_ERR, which becomes a pointer with all bits set and not null.
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    // Finds an item that begins with text, ignoring case. The search starts after start_after and
    // wraps round; -1 starts at the top.
    int FindString(int start_after, LPCTSTR text) const {
        return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(start_after), reinterpret_cast<LPARAM>(text)));
    }
    // Searches like FindString, but the whole item must match.
    int FindStringExact(int start_after, LPCTSTR text) const {
        return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start_after), reinterpret_cast<LPARAM>(text)));
    }
    // Matches a beginning as FindString does and also selects the item; the selection stays as it
    // was when nothing matches.
    int SelectString(int start_after, LPCTSTR text) {
        return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start_after), reinterpret_cast<LPARAM>(text)));
    }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
    BOOL LimitText(int max_chars) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(max_chars))); }
    DWORD GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
    // The two ends travel as 16-bit words; 0 and -1 select the whole edit text.
    BOOL SetEditSel(int start, int end) {
        return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end))));
    }
    // An index of -1 asks for the height of the selection field instead of a list item.
    int GetItemHeight(int index) const { return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(index))); }
    int SetItemHeight(int index, UINT height) { return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height)); }
    int SetDroppedWidth(UINT width) { return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, width)); }
    int GetDroppedWidth() const { return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH)); }
    // The rectangle is in screen coordinates.
    void GetDroppedControlRect(LPRECT rect) const { SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(rect)); }
};

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)

public:
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(LPCTSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    int InsertString(int index, LPCTSTR text) {
        return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
    }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    // Meant for single-selection boxes; with multiple selection it gives the item with the focus,
    // so use GetSelItems there.
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
    int GetSel(int index) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(index))); }
    // For multiple-selection boxes; an index of -1 applies to all items. The message takes the
    // flag before the index.
    int SetSel(int index, BOOL select = TRUE) { return static_cast<int>(SendMessage(LB_SETSEL, select, index)); }
    int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
    // items must have room for max_items entries; the reply is the number filled in, or LB_ERR for
    // a single-selection box.
    int GetSelItems(int max_items, LPINT items) const {
        return static_cast<int>(SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(max_items), reinterpret_cast<LPARAM>(items)));
    }
    // Both ends are included, and each travels as a 16-bit word.
    int SelItemRange(BOOL select, int first, int last) {
        return static_cast<int>(SendMessage(LB_SELITEMRANGE, select, MAKELPARAM(static_cast<WORD>(first), static_cast<WORD>(last))));
    }
    // As with the combo box, the buffer needs GetTextLen(index) + 1 characters.
    int GetText(int index, LPTSTR text) const {
        return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
    }
    void GetText(int index, CString& text) const;
    int GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
    int SetItemData(int index, DWORD_PTR data) {
        return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index))); }
    int SetItemDataPtr(int index, void* p) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(p)); }
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    int FindString(int start_after, LPCTSTR text) const {
        return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(start_after), reinterpret_cast<LPARAM>(text)));
    }
    int FindStringExact(int start_after, LPCTSTR text) const {
        return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(start_after), reinterpret_cast<LPARAM>(text)));
    }
    int SelectString(int start_after, LPCTSTR text) {
        return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(start_after), reinterpret_cast<LPARAM>(text)));
    }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }
    // The rectangle is in client coordinates, and an item scrolled out of view still has one.
    int GetItemRect(int index, LPRECT rect) const {
        return static_cast<int>(SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
    }
    int GetItemHeight(int index) const { return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(index))); }
    // The index matters with LBS_OWNERDRAWVARIABLE; otherwise all items share one height and 0 is
    // passed.
    int SetItemHeight(int index, UINT height) {
        return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(index), MAKELPARAM(static_cast<WORD>(height), 0)));
    }
    UINT ItemFromPoint(CPoint point, BOOL& outside) const;
    int SetCaretIndex(int index, BOOL = TRUE) { return static_cast<int>(SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(index))); }
    int GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) override;
};

// A list box whose items carry check boxes; a click on a box toggles it and the parent hears
// CLBN_CHKCHANGE.
class CCheckListBox : public CListBox {
    DECLARE_DYNAMIC(CCheckListBox)

public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    void SetCheck(int index, int check) { SendMessage(LB_SETCHECK_STATE, static_cast<WPARAM>(index), check); }
    int GetCheck(int index) const { return static_cast<int>(SendMessage(LB_GETCHECK_STATE, static_cast<WPARAM>(index))); }
    void SetCheckStyle(UINT) {}

protected:
    // Turns the check boxes on for windows that did not come from Create.
    void PreSubclassWindow() override;
};
