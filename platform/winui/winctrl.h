// Constants and records of the standard controls (buttons, statics, edits, combo boxes, list
// boxes), of dialogs and message boxes, and of owner-drawn items. Values are the platform's.
#pragma once

#include "platform/winui/winuser.h"

// ---- class names ----
inline constexpr LPCTSTR WC_BUTTON = L"Button";
inline constexpr LPCTSTR WC_STATIC = L"Static";
inline constexpr LPCTSTR WC_EDIT = L"Edit";
inline constexpr LPCTSTR WC_COMBOBOX = L"ComboBox";
inline constexpr LPCTSTR WC_LISTBOX = L"ListBox";
inline constexpr LPCTSTR WC_SCROLLBAR = L"ScrollBar";
// The platform's dialog class has this number as its name, and code that finds dialogs by class
// compares with exactly this text.
inline constexpr LPCTSTR WC_DIALOG = L"#32770";

// ---- dialog results and item ids ----
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7, IDCLOSE = 8,
              IDHELP = 9;
// Shared by labels that need no lookup. Several controls may carry it, so a search by id cannot
// tell them apart.
constexpr int IDC_STATIC = -1;

// ---- dialogs ----
constexpr DWORD DS_ABSALIGN = 0x01, DS_SYSMODAL = 0x02, DS_3DLOOK = 0x04, DS_FIXEDSYS = 0x08,
                DS_NOFAILCREATE = 0x10, DS_LOCALEDIT = 0x20, DS_SETFONT = 0x40, DS_MODALFRAME = 0x80,
                DS_NOIDLEMSG = 0x100, DS_SETFOREGROUND = 0x200, DS_CONTROL = 0x400, DS_CENTER = 0x800,
                DS_CENTERMOUSE = 0x1000, DS_CONTEXTHELP = 0x2000, DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;
// Numbers from WM_USER up belong to each window class, so these mean something else, or nothing,
// when sent to a window that is not a dialog.
constexpr UINT DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1, DM_REPOSITION = WM_USER + 2;
// Found in the high word of the DM_GETDEFID result, with the id in the low word. It tells a real
// default id from the plain 0 of a dialog without one.
constexpr WORD DC_HASDEFID = 0x534B;
// With a nonzero low word in lp, wp is the control's handle; with zero, wp picks the next (0) or
// previous control. Unlike a bare SetFocus, it keeps the default button's look in step.
constexpr UINT WM_NEXTDLGCTL = 0x0028;

// ---- message boxes ----
constexpr UINT MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
               MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
               MB_ICONASTERISK = 0x40, MB_ICONERROR = MB_ICONHAND, MB_ICONSTOP = MB_ICONHAND,
               MB_ICONWARNING = MB_ICONEXCLAMATION, MB_ICONINFORMATION = MB_ICONASTERISK, MB_DEFBUTTON1 = 0x0,
               MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_APPLMODAL = 0x0, MB_SYSTEMMODAL = 0x1000,
               MB_TASKMODAL = 0x2000, MB_SETFOREGROUND = 0x10000, MB_TOPMOST = 0x40000, MB_TYPEMASK = 0xF,
               MB_ICONMASK = 0xF0, MB_DEFMASK = 0xF00;

// ---- buttons ----
constexpr DWORD BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_CHECKBOX = 0x2, BS_AUTOCHECKBOX = 0x3,
                BS_RADIOBUTTON = 0x4, BS_3STATE = 0x5, BS_AUTO3STATE = 0x6, BS_GROUPBOX = 0x7, BS_USERBUTTON = 0x8,
                BS_AUTORADIOBUTTON = 0x9, BS_PUSHBOX = 0xA, BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF,
                BS_LEFTTEXT = 0x20, BS_TEXT = 0x0, BS_ICON = 0x40, BS_BITMAP = 0x80, BS_LEFT = 0x100,
                BS_RIGHT = 0x200, BS_CENTER = 0x300, BS_TOP = 0x400, BS_BOTTOM = 0x800, BS_VCENTER = 0xC00,
                BS_PUSHLIKE = 0x1000, BS_MULTILINE = 0x2000, BS_NOTIFY = 0x4000, BS_FLAT = 0x8000;
// BM_SETCHECK changes the mark without telling the parent, while BM_CLICK acts like a user's click
// and leads to BN_CLICKED.
constexpr UINT BM_GETCHECK = 0xF0, BM_SETCHECK = 0xF1, BM_GETSTATE = 0xF2, BM_SETSTATE = 0xF3, BM_SETSTYLE = 0xF4,
               BM_CLICK = 0xF5, BM_GETIMAGE = 0xF6, BM_SETIMAGE = 0xF7;
// The check state is a number in the low two bits and the rest are flags. A checked button with
// the focus reports 0x1 | 0x8 = 0x9, so mask with 0x3 before comparing.
constexpr UINT BST_UNCHECKED = 0x0, BST_CHECKED = 0x1, BST_INDETERMINATE = 0x2, BST_PUSHED = 0x4, BST_FOCUS = 0x8;
// The code comes in the high word of WM_COMMAND's wp. BN_CLICKED is 0, as for a menu command, so
// the control handle in lp tells the two apart.
constexpr UINT BN_CLICKED = 0, BN_PAINT = 1, BN_HILITE = 2, BN_UNHILITE = 3, BN_DISABLE = 4, BN_DOUBLECLICKED = 5,
               BN_SETFOCUS = 6, BN_KILLFOCUS = 7;

// ---- statics ----
constexpr DWORD SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_ICON = 0x3, SS_BLACKRECT = 0x4, SS_GRAYRECT = 0x5,
                SS_WHITERECT = 0x6, SS_BLACKFRAME = 0x7, SS_GRAYFRAME = 0x8, SS_WHITEFRAME = 0x9, SS_USERITEM = 0xA,
                SS_SIMPLE = 0xB, SS_LEFTNOWORDWRAP = 0xC, SS_OWNERDRAW = 0xD, SS_BITMAP = 0xE,
                SS_ENHMETAFILE = 0xF, SS_ETCHEDHORZ = 0x10, SS_ETCHEDVERT = 0x11, SS_ETCHEDFRAME = 0x12,
                SS_TYPEMASK = 0x1F, SS_REALSIZECONTROL = 0x40, SS_NOPREFIX = 0x80, SS_NOTIFY = 0x100,
                SS_CENTERIMAGE = 0x200, SS_RIGHTJUST = 0x400, SS_REALSIZEIMAGE = 0x800, SS_SUNKEN = 0x1000,
                SS_EDITCONTROL = 0x2000, SS_ENDELLIPSIS = 0x4000, SS_PATHELLIPSIS = 0x8000,
                SS_WORDELLIPSIS = 0xC000, SS_ELLIPSISMASK = 0xC000;
// The set messages return the former image, which its owner still has to free.
constexpr UINT STM_SETICON = 0x170, STM_GETICON = 0x171, STM_SETIMAGE = 0x172, STM_GETIMAGE = 0x173;
// A static sends these when it has SS_NOTIFY; without it, mouse clicks pass through to the parent.
constexpr UINT STN_CLICKED = 0, STN_DBLCLK = 1, STN_ENABLE = 2, STN_DISABLE = 3;

// ---- edits ----
constexpr DWORD ES_LEFT = 0x0, ES_CENTER = 0x1, ES_RIGHT = 0x2, ES_MULTILINE = 0x4, ES_UPPERCASE = 0x8,
                ES_LOWERCASE = 0x10, ES_PASSWORD = 0x20, ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80,
                ES_NOHIDESEL = 0x100, ES_OEMCONVERT = 0x400, ES_READONLY = 0x800, ES_WANTRETURN = 0x1000,
                ES_NUMBER = 0x2000;
// EM_LIMITTEXT and EM_SETLIMITTEXT are one number, so a switch can hold just one of them. For
// EM_GETLINE the first word of the buffer must hold its size beforehand, and the copied text gets
// no terminator.
constexpr UINT EM_GETSEL = 0xB0, EM_SETSEL = 0xB1, EM_GETRECT = 0xB2, EM_SETRECT = 0xB3, EM_SCROLL = 0xB5,
               EM_LINESCROLL = 0xB6, EM_SCROLLCARET = 0xB7, EM_GETMODIFY = 0xB8, EM_SETMODIFY = 0xB9,
               EM_GETLINECOUNT = 0xBA, EM_LINEINDEX = 0xBB, EM_LINELENGTH = 0xC1, EM_REPLACESEL = 0xC2,
               EM_GETLINE = 0xC4, EM_LIMITTEXT = 0xC5, EM_SETLIMITTEXT = 0xC5, EM_CANUNDO = 0xC6, EM_UNDO = 0xC7,
               EM_LINEFROMCHAR = 0xC9, EM_SETPASSWORDCHAR = 0xCC, EM_EMPTYUNDOBUFFER = 0xCD,
               EM_GETFIRSTVISIBLELINE = 0xCE, EM_SETREADONLY = 0xCF, EM_GETPASSWORDCHAR = 0xD2,
               EM_SETMARGINS = 0xD3, EM_GETLIMITTEXT = 0xD5;
// EN_UPDATE comes before the changed text is shown, EN_CHANGE after. Setting a single-line edit's
// text from code also raises EN_CHANGE, so a handler that writes to the edit must guard against
// calling itself.
constexpr UINT EN_SETFOCUS = 0x100, EN_KILLFOCUS = 0x200, EN_CHANGE = 0x300, EN_UPDATE = 0x400,
               EN_ERRSPACE = 0x500, EN_MAXTEXT = 0x501, EN_HSCROLL = 0x601, EN_VSCROLL = 0x602;
// These choose which half of the EM_SETMARGINS value counts: the low word is the left margin, the
// high word the right. With EC_LEFTMARGIN alone, a packed 4 and 6 sets the left to 4 and leaves
// the right.
constexpr UINT EC_LEFTMARGIN = 0x1, EC_RIGHTMARGIN = 0x2;

// ---- combo boxes ----
constexpr DWORD CBS_SIMPLE = 0x1, CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3, CBS_OWNERDRAWFIXED = 0x10,
                CBS_OWNERDRAWVARIABLE = 0x20, CBS_AUTOHSCROLL = 0x40, CBS_OEMCONVERT = 0x80, CBS_SORT = 0x100,
                CBS_HASSTRINGS = 0x200, CBS_NOINTEGRALHEIGHT = 0x400, CBS_DISABLENOSCROLL = 0x800,
                CBS_UPPERCASE = 0x2000, CBS_LOWERCASE = 0x4000;
// CB_GETLBTEXT takes no buffer size: ask CB_GETLBTEXTLEN first and allow one more for the
// terminator. CB_SETCURSEL does not raise CBN_SELCHANGE, so code that relies on that handler must
// call it itself.
constexpr UINT CB_GETEDITSEL = 0x140, CB_LIMITTEXT = 0x141, CB_SETEDITSEL = 0x142, CB_ADDSTRING = 0x143,
               CB_DELETESTRING = 0x144, CB_GETCOUNT = 0x146, CB_GETCURSEL = 0x147, CB_GETLBTEXT = 0x148,
               CB_GETLBTEXTLEN = 0x149, CB_INSERTSTRING = 0x14A, CB_RESETCONTENT = 0x14B, CB_FINDSTRING = 0x14C,
               CB_SELECTSTRING = 0x14D, CB_SETCURSEL = 0x14E, CB_SHOWDROPDOWN = 0x14F, CB_GETITEMDATA = 0x150,
               CB_SETITEMDATA = 0x151, CB_GETDROPPEDCONTROLRECT = 0x152, CB_SETITEMHEIGHT = 0x153,
               CB_GETITEMHEIGHT = 0x154, CB_GETDROPPEDSTATE = 0x157, CB_FINDSTRINGEXACT = 0x158,
               CB_GETDROPPEDWIDTH = 0x15F, CB_SETDROPPEDWIDTH = 0x160;
// CB_ERR is also the answer of CB_GETCURSEL when nothing is selected, so test it before using the
// result as an index.
constexpr int CB_OKAY = 0, CB_ERR = -1, CB_ERRSPACE = -2;
// At CBN_SELCHANGE the edit part may still show the old text; read the new choice through the
// selected index.
constexpr UINT CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3, CBN_KILLFOCUS = 4, CBN_EDITCHANGE = 5,
               CBN_EDITUPDATE = 6, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8, CBN_SELENDOK = 9, CBN_SELENDCANCEL = 10;

// ---- list boxes ----
constexpr DWORD LBS_NOTIFY = 0x1, LBS_SORT = 0x2, LBS_NOREDRAW = 0x4, LBS_MULTIPLESEL = 0x8,
                LBS_OWNERDRAWFIXED = 0x10, LBS_OWNERDRAWVARIABLE = 0x20, LBS_HASSTRINGS = 0x40,
                LBS_USETABSTOPS = 0x80, LBS_NOINTEGRALHEIGHT = 0x100, LBS_MULTICOLUMN = 0x200,
                LBS_WANTKEYBOARDINPUT = 0x400, LBS_EXTENDEDSEL = 0x800, LBS_DISABLENOSCROLL = 0x1000,
                LBS_NODATA = 0x2000, LBS_NOSEL = 0x4000,
                LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;
// LB_SETCURSEL is for single-selection lists and LB_SETSEL for multiple-selection ones, where
// LB_GETSELCOUNT gives the room that LB_GETSELITEMS needs.
constexpr UINT LB_ADDSTRING = 0x180, LB_INSERTSTRING = 0x181, LB_DELETESTRING = 0x182, LB_RESETCONTENT = 0x184,
               LB_SETSEL = 0x185, LB_SETCURSEL = 0x186, LB_GETSEL = 0x187, LB_GETCURSEL = 0x188, LB_GETTEXT = 0x189,
               LB_GETTEXTLEN = 0x18A, LB_GETCOUNT = 0x18B, LB_SELECTSTRING = 0x18C, LB_GETTOPINDEX = 0x18E,
               LB_FINDSTRING = 0x18F, LB_GETSELCOUNT = 0x190, LB_GETSELITEMS = 0x191, LB_SETTOPINDEX = 0x197,
               LB_GETITEMRECT = 0x198, LB_GETITEMDATA = 0x199, LB_SETITEMDATA = 0x19A, LB_SELITEMRANGE = 0x19B,
               LB_SETCARETINDEX = 0x19E, LB_GETCARETINDEX = 0x19F, LB_SETITEMHEIGHT = 0x1A0,
               LB_GETITEMHEIGHT = 0x1A1, LB_FINDSTRINGEXACT = 0x1A2, LB_ITEMFROMPOINT = 0x1A9;
constexpr int LB_OKAY = 0, LB_ERR = -1, LB_ERRSPACE = -2;
// Selection changes and double clicks are reported for lists with LBS_NOTIFY. A selection made by
// message is not reported.
constexpr UINT LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3, LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5;
// A check list box's check states (a list box of the framework's, not of the platform).
constexpr UINT LB_SETCHECK_STATE = WM_USER + 0x7F0, LB_GETCHECK_STATE = WM_USER + 0x7F1,
               LB_ENABLECHECKS = WM_USER + 0x7F2;
// Lies beyond the list box codes 1 to 5, so both kinds can share WM_COMMAND.
constexpr UINT CLBN_CHKCHANGE = 40;

// ---- owner-drawn items ----
constexpr UINT ODT_MENU = 1, ODT_LISTBOX = 2, ODT_COMBOBOX = 3, ODT_BUTTON = 4, ODT_STATIC = 5, ODT_HEADER = 100,
               ODT_TAB = 101, ODT_LISTVIEW = 102;
// Bits that say why drawing is asked. A focus rectangle is drawn by inversion, so drawing it a
// second time removes it.
constexpr UINT ODA_DRAWENTIRE = 0x1, ODA_SELECT = 0x2, ODA_FOCUS = 0x4;
// Several bits can be set at once, as 0x11 for selected with focus, so test them with a mask and
// not for equality.
constexpr UINT ODS_SELECTED = 0x1, ODS_GRAYED = 0x2, ODS_DISABLED = 0x4, ODS_CHECKED = 0x8, ODS_FOCUS = 0x10,
               ODS_DEFAULT = 0x20, ODS_HOTLIGHT = 0x40, ODS_INACTIVE = 0x80, ODS_NOACCEL = 0x100,
               ODS_NOFOCUSRECT = 0x200, ODS_COMBOBOXEDIT = 0x1000;

// Comes with WM_DRAWITEM. The handler must put back whatever it selects into the DC before it
// returns.
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    // The index in a list or combo box, the command id in a menu. An empty list box can send -1,
    // where there is no item data to use.
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    // For a menu this holds the menu's handle, not a window's.
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// Comes with WM_MEASUREITEM for the owner to fill in. A fixed-height list asks once, while it is
// being created and so before WM_INITDIALOG; a variable-height one asks for each item.
struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// ---- free functions of dialogs and controls ----
BOOL IsDialogMessage(HWND dialog, LPMSG msg);
// Marks a modal dialog to end. The dialog procedure still runs on to its return, so code after
// this call is executed.
BOOL EndDialog(HWND dialog, INT_PTR result);
// Converts dialog units to pixels in place, by quarters of the font's average width and eighths of
// its height: with a 6 by 13 font, 50 across becomes 75 and 16 down becomes 26.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// Measures the system font, so dialogs with another font need MapDialogRect instead.
LONG GetDialogBaseUnits();
HWND GetNextDlgTabItem(HWND dialog, HWND ctl, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND ctl, BOOL previous);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
// An indeterminate box gives 2, which also passes as true; compare with BST_CHECKED.
UINT IsDlgButtonChecked(HWND dialog, int id);
// The group's ids must run without gaps from first to last, as the whole span is cleared but for
// the chosen one.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// The count includes the terminator: 16 leaves room for 15 characters.
UINT GetDlgItemText(HWND dialog, int id, LPTSTR buf, int max_count);
BOOL SetDlgItemText(HWND dialog, int id, LPCTSTR text);
// A result of 0 may be the number or a failure; the translated flag tells which.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wp, LPARAM lp);
// A window with no object of the program's behind it; the layer keeps a plain CWnd for it.
HWND CreateWindowEx(DWORD ex_style, LPCTSTR class_name, LPCTSTR window_name, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU id_or_menu, HINSTANCE instance, LPVOID param);
// Returns the id of the chosen button, or 0 if the box could not be shown.
int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type);
BOOL MessageBeep(UINT type);
