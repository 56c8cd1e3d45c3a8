// The common controls as window objects: tab controls, progress bars, spin buttons, trackbars,
// date-time pickers, tooltips, tool bars and animated pictures. Each method sends its class's
// message.
#pragma once

#include "platform/winui/commctrl.h"
#include "platform/winui/wnd.h"

// Thin typed wrappers turn each call into one or two window messages and cast the reply back, so
// the objects hold no data of their own and the window must exist before a call has any effect.
// Since the state is in the control, the parameter rules and failure values are those of the
// message sent. Methods that must build a structure or convert handles are defined out of line;
// the rest are inline.
class CImageList;

// Tabs are addressed by zero-based index, so inserting or deleting one shifts the indexes after
// it.
class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)

public:
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    LONG InsertItem(int index, LPCTSTR text);
    LONG InsertItem(int index, LPCTSTR text, int image);
    // Both text overloads end here. Returns the new tab's index, or -1 on failure; the mask in
    // `item` says which fields are read.
    LONG InsertItem(int index, TCITEM* item) { return static_cast<LONG>(SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item))); }
    BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(index))); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
    int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
    // The caller sets the mask to choose what is fetched. For text it must also supply pszText and
    // its capacity in cchTextMax.
    BOOL GetItem(int index, TCITEM* item) const { return static_cast<BOOL>(SendMessage(TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item))); }
    BOOL SetItem(int index, TCITEM* item) { return static_cast<BOOL>(SendMessage(TCM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item))); }
    int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
    // Returns the tab selected before, or -1 if there was none. The control sends no
    // selection-change notification for this message, so the caller must switch the page itself.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index))); }
    int GetCurFocus() const { return static_cast<int>(SendMessage(TCM_GETCURFOCUS)); }
    // Unlike SetCurSel, this does notify the parent when it changes the selection. In the button
    // style it moves only the focus and leaves the selection alone.
    void SetCurFocus(int index) { SendMessage(TCM_SETCURFOCUS, static_cast<WPARAM>(index)); }
    BOOL GetItemRect(int index, LPRECT rect) const { return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect))); }
    // The caller fills in the point, in client coordinates. The result is -1 when no tab is there,
    // and the flags field tells what was hit.
    int HitTest(TCHITTESTINFO* info) const { return static_cast<int>(SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
    // larger: from a page rectangle to the window's; otherwise the other way.
    void AdjustRect(BOOL larger, LPRECT rect) { SendMessage(TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(rect)); }
    CSize SetItemSize(CSize size);
    void SetPadding(CSize size) { SendMessage(TCM_SETPADDING, 0, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy))); }
    int GetRowCount() const { return static_cast<int>(SendMessage(TCM_GETROWCOUNT)); }
    CImageList* SetImageList(CImageList* list);
    // Gives the raw handle, while SetImageList takes and returns objects.
    HIMAGELIST GetImageList() const { return reinterpret_cast<HIMAGELIST>(SendMessage(TCM_GETIMAGELIST)); }
};

// Position, range and step live in the control; the setters for position and step return the value
// they replace.
class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)

public:
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Both limits share one 32-bit value, lower in the low word, so they are limited to 16 bits;
    // SetRange32 takes wider ones.
    void SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(lower), static_cast<WORD>(upper))); }
    void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    // TRUE only chooses which limit the message returns. That result is dropped, as both limits
    // are read from the structure.
    void GetRange(int& lower, int& upper) const {
        PBRANGE r{};
        SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
        lower = r.iLow, upper = r.iHigh;
    }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    // A position outside the range is brought to the nearest limit.
    int SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
    int OffsetPos(int delta) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
    int SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
    // Moves by the amount from SetStep. Passing the upper limit starts the bar again from the
    // beginning instead of stopping at the end.
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
    // CLR_DEFAULT brings back the system's colour. Returns the former one.
    COLORREF SetBarColor(COLORREF color) { return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, static_cast<LPARAM>(color))); }
    COLORREF SetBkColor(COLORREF color) { return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, static_cast<LPARAM>(color))); }
};

// An up-down control, usually paired with a buddy window that shows its value. The 16-bit messages
// and their 32-bit forms act on the same range and position.
class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)

public:
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The upper limit goes in the low word here, the reverse of the progress bar: SetRange(0, 100)
    // sends 0x00000064. Swapping the halves would reverse the direction of the arrows.
    void SetRange(short lower, short upper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(upper), static_cast<WORD>(lower))); }
    void SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    // Packed as in SetRange: upper limit in the low word, lower in the high word. The overloads
    // below give the limits separately and at full width.
    DWORD GetRange() const { return static_cast<DWORD>(SendMessage(UDM_GETRANGE)); }
    void GetRange(int& lower, int& upper) const { GetRange32(lower, upper); }
    void GetRange32(int& lower, int& upper) const {
        SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    }
    // The former position is in the low word and is sign-extended through short: 0xFFFB comes back
    // as -5, not 65531.
    int SetPos(int pos) { return static_cast<int>(static_cast<short>(SendMessage(UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(pos), 0)))); }
    // The reply is passed on whole: the position is in the low word, and a nonzero high word
    // reports an error. GetPos32 keeps the two apart.
    int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS)); }
    int SetPos32(int pos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos)); }
    // `error`, if given, is set to zero when the value was read and to nonzero when it was not.
    int GetPos32(BOOL* error = nullptr) const { return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error))); }
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
    // The base is 10 or 16 and decides how the buddy's number is shown and read. Returns the
    // former base, or 0 if the new one is not valid.
    int SetBase(int base) { return static_cast<int>(SendMessage(UDM_SETBASE, static_cast<WPARAM>(base))); }
    UINT GetBase() const { return static_cast<UINT>(SendMessage(UDM_GETBASE)); }
    // `accel` points to `count` entries, in ascending order of their seconds, each giving the step
    // used once an arrow has been held that long.
    BOOL SetAccel(int count, UDACCEL* accel) { return static_cast<BOOL>(SendMessage(UDM_SETACCEL, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(accel))); }
};

// A trackbar. The redraw arguments let several changes be made with one repaint at the end.
class CSliderCtrl : public CWnd {
    DECLARE_DYNAMIC(CSliderCtrl)

public:
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
    void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
    int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
    void GetRange(int& lower, int& upper) const { lower = GetRangeMin(), upper = GetRangeMax(); }
    void SetRange(int lower, int upper, BOOL redraw = FALSE) {
        // The lower limit is sent without a repaint, so at most one is done, after both limits are
        // in place.
        SendMessage(TBM_SETRANGEMIN, FALSE, lower);
        SendMessage(TBM_SETRANGEMAX, redraw, upper);
    }
    void SetRangeMin(int lower, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMIN, redraw, lower); }
    void SetRangeMax(int upper, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMAX, redraw, upper); }
    int GetPageSize() const { return static_cast<int>(SendMessage(TBM_GETPAGESIZE)); }
    // The page size is the move for Page Up, Page Down and a click in the channel; the line size
    // is the move for the arrow keys. Both setters return the former value.
    int SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
    int GetLineSize() const { return static_cast<int>(SendMessage(TBM_GETLINESIZE)); }
    int SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
    // Has an effect only in a trackbar with the TBS_AUTOTICKS style; others get their marks one by
    // one from SetTic.
    void SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency)); }
    BOOL SetTic(int pos) { return static_cast<BOOL>(SendMessage(TBM_SETTIC, 0, pos)); }
    // The marks at the two ends stay, as the control draws them itself.
    void ClearTics(BOOL redraw = FALSE) { SendMessage(TBM_CLEARTICS, redraw); }
    UINT GetNumTics() const { return static_cast<UINT>(SendMessage(TBM_GETNUMTICS)); }
    void GetThumbRect(LPRECT rect) const { SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(rect)); }
    void GetChannelRect(LPRECT rect) const { SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(rect)); }
};

class CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)

public:
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Returns GDT_VALID when `time` was filled in, or GDT_NONE when the control's check box is
    // clear, which needs the DTS_SHOWNONE style.
    DWORD GetTime(LPSYSTEMTIME time) const { return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(time))); }
    // A null `time` sends GDT_NONE, which sets the control to no date; this works only with the
    // DTS_SHOWNONE style.
    BOOL SetTime(const SYSTEMTIME* time) {
        return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(time)));
    }
    // A null format returns the control to the one its style gives.
    BOOL SetFormat(LPCTSTR format) { return static_cast<BOOL>(SendMessage(DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(format))); }
    BOOL SetRange(const SYSTEMTIME* lower, const SYSTEMTIME* upper);
    DWORD GetRange(LPSYSTEMTIME lower, LPSYSTEMTIME upper) const;
};

// One tooltip window serves many tools. The methods below that name a tool need the window and id
// it was added with; the id defaults to 0, the whole window, as in AddTool.
class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)

public:
    virtual BOOL Create(CWnd* parent, DWORD style = 0);
    // A tool: the whole of `wnd` (id 0) or a rectangle of it with its id.
    BOOL AddTool(CWnd* wnd, LPCTSTR text = LPSTR_TEXTCALLBACK, LPCRECT rect = nullptr, UINT_PTR id = 0);
    void DelTool(CWnd* wnd, UINT_PTR id = 0);
    void UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR id = 0);
    void SetToolRect(CWnd* wnd, UINT_PTR id, LPCRECT rect);
    BOOL GetToolInfo(TOOLINFO& info, CWnd* wnd, UINT_PTR id = 0) const;
    void GetText(CString& text, CWnd* wnd, UINT_PTR id = 0) const;
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
    // For tools whose mouse messages the tooltip does not watch itself. AddTool asks it to watch
    // them, so its tools do not need this.
    void RelayEvent(LPMSG msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
    void Activate(BOOL active) { SendMessage(TTM_ACTIVATE, active); }
    // One value sets all three delays in proportion: 500 gives 500 ms before the tip shows, 5000
    // ms until it goes and 100 ms when moving to the next tool.
    void SetDelayTime(UINT ms) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(ms)); }
    // `which` picks a single delay, such as TTDT_INITIAL or TTDT_AUTOPOP. A negative time restores
    // its default.
    void SetDelayTime(DWORD which, int ms) { SendMessage(TTM_SETDELAYTIME, which, ms); }
    int GetDelayTime(DWORD which) const { return static_cast<int>(SendMessage(TTM_GETDELAYTIME, which)); }
    // Setting a width also lets the text wrap and break into lines; -1 allows any width. Returns
    // the former setting.
    int SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
    void SetTipBkColor(COLORREF color) { SendMessage(TTM_SETTIPBKCOLOR, color); }
    void SetTipTextColor(COLORREF color) { SendMessage(TTM_SETTIPTEXTCOLOR, color); }
    void Pop() { SendMessage(TTM_POP); }
    // Shows the tip at the place of the last mouse message, while Pop hides one that is showing.
    void Popup() { SendMessage(TTM_POPUP); }
    void Update() { SendMessage(TTM_UPDATE); }
};

// Some methods take a button's position and others its command id, and the parameter name, `index`
// or `id`, tells which. Positions shift as buttons come and go; ids do not.
class CToolBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolBarCtrl)

public:
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL AddButtons(int count, LPTBBUTTON buttons) { return static_cast<BOOL>(SendMessage(TB_ADDBUTTONS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons))); }
    BOOL InsertButton(int index, LPTBBUTTON button) { return static_cast<BOOL>(SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button))); }
    BOOL DeleteButton(int index) { return static_cast<BOOL>(SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index))); }
    int GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
    BOOL GetButton(int index, LPTBBUTTON button) const { return static_cast<BOOL>(SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button))); }
    // Turns a command id into a position for the methods that need one; -1 if no button has it.
    int CommandToIndex(UINT id) const { return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id)); }
    // The flag is brought to 1 or 0 because only the low word carries it: a BOOL of 0x10000 would
    // otherwise arrive as 0. The next four setters do the same.
    BOOL EnableButton(int id, BOOL enable = TRUE) { return static_cast<BOOL>(SendMessage(TB_ENABLEBUTTON, static_cast<WPARAM>(id), MAKELPARAM(enable ? 1 : 0, 0))); }
    BOOL CheckButton(int id, BOOL check = TRUE) { return static_cast<BOOL>(SendMessage(TB_CHECKBUTTON, static_cast<WPARAM>(id), MAKELPARAM(check ? 1 : 0, 0))); }
    BOOL PressButton(int id, BOOL press = TRUE) { return static_cast<BOOL>(SendMessage(TB_PRESSBUTTON, static_cast<WPARAM>(id), MAKELPARAM(press ? 1 : 0, 0))); }
    BOOL HideButton(int id, BOOL hide = TRUE) { return static_cast<BOOL>(SendMessage(TB_HIDEBUTTON, static_cast<WPARAM>(id), MAKELPARAM(hide ? 1 : 0, 0))); }
    BOOL Indeterminate(int id, BOOL on = TRUE) { return static_cast<BOOL>(SendMessage(TB_INDETERMINATE, static_cast<WPARAM>(id), MAKELPARAM(on ? 1 : 0, 0))); }
    BOOL IsButtonEnabled(int id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONENABLED, static_cast<WPARAM>(id))); }
    BOOL IsButtonChecked(int id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONCHECKED, static_cast<WPARAM>(id))); }
    BOOL IsButtonPressed(int id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONPRESSED, static_cast<WPARAM>(id))); }
    BOOL IsButtonHidden(int id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONHIDDEN, static_cast<WPARAM>(id))); }
    // Replaces all the state bits at once. To change one, start from GetState, which gives -1 for
    // an unknown id.
    BOOL SetState(int id, UINT state) { return static_cast<BOOL>(SendMessage(TB_SETSTATE, static_cast<WPARAM>(id), MAKELPARAM(static_cast<WORD>(state), 0))); }
    int GetState(int id) const { return static_cast<int>(SendMessage(TB_GETSTATE, static_cast<WPARAM>(id))); }
    // Fails for a hidden button, leaving no rectangle to use.
    BOOL GetItemRect(int index, LPRECT rect) const { return static_cast<BOOL>(SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect))); }
    BOOL GetRect(int id, LPRECT rect) const { return static_cast<BOOL>(SendMessage(TB_GETRECT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(rect))); }
    BOOL SetButtonSize(CSize size) { return static_cast<BOOL>(SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)))); }
    BOOL SetBitmapSize(CSize size) { return static_cast<BOOL>(SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)))); }
    CSize GetButtonSize() const;
    // Call after changing the button or bitmap size, or after adding strings, so that the bar's
    // own size follows.
    void AutoSize() { SendMessage(TB_AUTOSIZE); }
    CImageList* SetImageList(CImageList* list);
    CImageList* SetHotImageList(CImageList* list);
    CImageList* SetDisabledImageList(CImageList* list);
    // `strings` is a run of null-terminated strings ended by one more null. Returns the index of
    // the first one added, for use in a button's string field.
    int AddStrings(LPCTSTR strings) { return static_cast<int>(SendMessage(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strings))); }
    // The message answers with the button's position or -1, so position 0 is a success and the
    // test is >= 0. The caller sets cbSize and dwMask first.
    BOOL GetButtonInfo(int id, TBBUTTONINFO* info) const { return SendMessage(TB_GETBUTTONINFO, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(info)) >= 0; }
    BOOL SetButtonInfo(int id, TBBUTTONINFO* info) { return static_cast<BOOL>(SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(info))); }
    // Zero or more is the button under the point; a negative result means a separator or a place
    // outside the buttons.
    int HitTest(LPPOINT point) const { return static_cast<int>(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(point))); }
    int GetHotItem() const { return static_cast<int>(SendMessage(TB_GETHOTITEM)); }
    // An index of -1 leaves no button hot. Returns the former hot item, or -1.
    int SetHotItem(int index) { return static_cast<int>(SendMessage(TB_SETHOTITEM, static_cast<WPARAM>(index))); }
    DWORD GetStyle() const { return static_cast<DWORD>(SendMessage(TB_GETSTYLE)); }
    // Replaces the whole style, so combine the change with what GetStyle returns.
    void SetStyle(DWORD style) { SendMessage(TB_SETSTYLE, 0, static_cast<LPARAM>(style)); }
    DWORD SetExtendedStyle(DWORD style) { return static_cast<DWORD>(SendMessage(TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(style))); }
    HWND GetToolTipsHandle() const { return reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS)); }
    // Changes only which window gets the tool bar's notifications; the window's place in the
    // hierarchy stays the same.
    void SetOwner(CWnd* owner) { SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(owner ? owner->GetSafeHwnd() : nullptr)); }
    BOOL SetCmdID(int index, UINT id) { return static_cast<BOOL>(SendMessage(TB_SETCMDID, static_cast<WPARAM>(index), id)); }
};

// A picture that plays the frames of an animated GIF (or shows a still picture).
class CAnimatedPicture : public CWnd {
    DECLARE_DYNAMIC(CAnimatedPicture)

public:
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    BOOL Load(LPCTSTR path) { return static_cast<BOOL>(SendMessage(APM_LOADFILE, 0, reinterpret_cast<LPARAM>(path))); }
    // Here the byte count goes in WPARAM and the address in LPARAM; the file overload leaves
    // WPARAM at zero.
    BOOL Load(const void* bytes, size_t size) { return static_cast<BOOL>(SendMessage(APM_LOADMEMORY, size, reinterpret_cast<LPARAM>(bytes))); }
    void Play() { SendMessage(APM_PLAY); }
    void Stop() { SendMessage(APM_STOP); }
    void UnLoad() { SendMessage(APM_UNLOAD); }
    BOOL IsPlaying() const { return static_cast<BOOL>(SendMessage(APM_ISPLAYING)); }
    int GetFrameCount() const { return static_cast<int>(SendMessage(APM_GETFRAMECOUNT)); }
    int GetCurrentFrame() const { return static_cast<int>(SendMessage(APM_GETFRAME)); }
    CSize GetSize() const {
        // Starts at zero, so if the control writes no size the result is 0 by 0.
        SIZE s{0, 0};
        SendMessage(APM_GETSIZE, 0, reinterpret_cast<LPARAM>(&s));
        return CSize(s.cx, s.cy);
    }
    // CLR_DEFAULT shows the parent's background around and under the picture.
    void SetBkColor(COLORREF color) { SendMessage(APM_SETBKCOLOR, 0, static_cast<LPARAM>(color)); }
};
