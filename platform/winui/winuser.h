// Window, message and input constants and records of the GUI layer, with the free window
// functions. Values are those of the platform the program was written for, so that code that
// stores or compares them keeps working.
#pragma once

#include "platform/win/win.h"

using LPINT = INT*;

// ---- messages ----
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_WININICHANGE = 0x001A;
// Same number as WM_WININICHANGE, so a switch cannot have a case for both names; the duplicate
// label would not compile.
constexpr UINT WM_SETTINGCHANGE = WM_WININICHANGE;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_STYLECHANGING = 0x007C;
constexpr UINT WM_STYLECHANGED = 0x007D;
constexpr UINT WM_DISPLAYCHANGE = 0x007E;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
// From here to WM_NCMBUTTONDBLCLK a message is its client-area twin less 0x0160: WM_LBUTTONDOWN
// 0x0201 - 0x0160 = 0x00A1. Unlike the client messages, these carry a hit-test code and screen
// coordinates, so a point has to be converted before it is compared with client geometry.
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_NCMBUTTONUP = 0x00A8;
constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
// A range bound, not a message of its own; it equals WM_KEYDOWN. Together with WM_KEYLAST it
// serves as the filter pair of PeekMessage and GetMessage.
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
// Lies above the last key message named here, WM_SYSCHAR at 0x0106, so a range test also lets
// through 0x0107 to 0x0109. Code behind such a test must tolerate numbers it does not know.
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_ENTERIDLE = 0x0121;
// The seven WM_CTLCOLOR values run without a gap, so subtracting this one gives an index from 0 to
// 6: static is 0x0138 - 0x0132 = 6. Renumbering one would break such arithmetic.
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSEHWHEEL = 0x020E;
// Equals WM_MOUSEHWHEEL, so the range from WM_MOUSEFIRST takes in both wheel messages. The
// non-client mouse messages, from 0x00A0, and WM_MOUSELEAVE at 0x02A3 fall outside and need tests
// of their own.
constexpr UINT WM_MOUSELAST = 0x020E;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_SIZING = 0x0214;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOVING = 0x0216;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_NCMOUSELEAVE = 0x02A2;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
constexpr UINT WM_HOTKEY = 0x0312;
constexpr UINT WM_PRINT = 0x0317;
constexpr UINT WM_PRINTCLIENT = 0x0318;
// What WM_PRINT and WM_PRINTCLIENT draw (lParam).
constexpr LPARAM PRF_CHECKVISIBLE = 0x1, PRF_NONCLIENT = 0x2, PRF_CLIENT = 0x4, PRF_ERASEBKGND = 0x8, PRF_CHILDREN = 0x10;
// Framework-private messages of the application and frame layer.
constexpr UINT WM_SIZEPARENT = 0x0361;
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
constexpr UINT WM_KICKIDLE = 0x036A;
// Numbers private to a window class count up from here, so WM_USER + 1 can mean different things
// to two classes. The framework's own messages, 0x0361 to 0x036A, lie below and cannot clash with
// them.
constexpr UINT WM_USER = 0x0400;
// Start of the numbers for the application as a whole. It leaves window classes the range 0x0400
// to 0x7FFF, so an application message sent to a control is not mistaken for one of the control's
// own.
constexpr UINT WM_APP = 0x8000;

// ---- scroll bars ----
constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;
constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;
// Selectors, not flags: SB_HORZ | SB_VERT is 1, which is just SB_VERT, so both bars need SB_BOTH.
// SB_CTL says that the handle passed is itself a scroll bar control.
constexpr int SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3;
// Horizontal and vertical codes share numbers, so 0 is line left in WM_HSCROLL and line up in
// WM_VSCROLL. SB_THUMBTRACK comes repeatedly during a drag and SB_THUMBPOSITION when the thumb is
// let go.
constexpr UINT SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
               SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6,
               SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;
constexpr UINT SBS_HORZ = 0x0000, SBS_VERT = 0x0001;
// SIF_ALL is 0x17 and leaves out SIF_DISABLENOSCROLL, which picks a behaviour, not a field. A
// caller that wants an unneeded bar disabled instead of hidden has to add that flag itself.
constexpr UINT SIF_RANGE = 0x0001, SIF_PAGE = 0x0002, SIF_POS = 0x0004, SIF_DISABLENOSCROLL = 0x0008,
               SIF_TRACKPOS = 0x0010, SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
constexpr UINT ESB_ENABLE_BOTH = 0, ESB_DISABLE_LTUP = 1, ESB_DISABLE_RTDN = 2, ESB_DISABLE_BOTH = 3;

// ---- window styles ----
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// This is the top bit, so a popup's style reads as negative when held in a 32-bit LONG, as
// GetWindowLong returns it. Test it with a mask, not with a comparison such as greater than zero.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits in one: WS_BORDER 0x00800000 | WS_DLGFRAME 0x00400000. Test with (style & WS_CAPTION)
// == WS_CAPTION, because a plain nonzero test also accepts a window that merely has a border.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP. The meaning depends on the
// window: the boxes belong to a captioned frame, group and tab stop to a control in a dialog.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;
// Comes to 0x00CF0000. WS_OVERLAPPED adds nothing because it is 0, so it cannot be detected with a
// mask; an overlapped window is one with neither WS_CHILD nor WS_POPUP.
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Extended styles live in a separate word, read with GWL_EXSTYLE, and their bits reuse the numbers
// of ordinary styles: WS_EX_CONTROLPARENT equals WS_TABSTOP. Passing one to the wrong word sets an
// unrelated style without an error.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// ---- class styles ----
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
// Without this class style a quick second press arrives as another button-down message, and the
// double-click handlers of such a window are not reached.
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_GLOBALCLASS = 0x4000;
constexpr UINT CS_DROPSHADOW = 0x00020000;

// ---- ShowWindow, SetWindowPos, RedrawWindow ----
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3,
              SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7,
              SW_SHOWNA = 8, SW_RESTORE = 9, SW_SHOWDEFAULT = 10;
// Status values of WM_SHOWWINDOW, not commands for ShowWindow despite the prefix: 1 and 3 there
// would mean SW_SHOWNORMAL and SW_MAXIMIZE.
constexpr UINT SW_PARENTCLOSING = 1, SW_PARENTOPENING = 3;
// The NO flags tell SetWindowPos which arguments to ignore, so flags of 0 apply position, size and
// z-order together. To refresh a frame after a style change, combine SWP_NOSIZE, SWP_NOMOVE,
// SWP_NOZORDER and SWP_FRAMECHANGED, which gives 0x0027.
constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOREDRAW = 0x0008,
               SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020, SWP_SHOWWINDOW = 0x0040,
               SWP_HIDEWINDOW = 0x0080, SWP_NOCOPYBITS = 0x0100, SWP_NOOWNERZORDER = 0x0200,
               SWP_NOSENDCHANGING = 0x0400, SWP_DEFERERASE = 0x2000, SWP_ASYNCWINDOWPOS = 0x4000;
constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
inline const HWND HWND_TOP = nullptr;
// A marker for the insert_after argument, not a window. The handles are inline const instead of
// constexpr because a reinterpret_cast is not allowed in a constant expression; inline keeps one
// definition across the files that include this header.
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
// The same null as HWND_TOP; the parameter decides the meaning. In MapWindowPoints it stands for
// screen coordinates.
inline const HWND HWND_DESKTOP = nullptr;
// Most flags come in opposing pairs, such as RDW_INVALIDATE and RDW_VALIDATE, which do not belong
// in one call. The default of CWnd::RedrawWindow is 0x0001 | 0x0100 | 0x0004 = 0x0105: invalidate,
// erase and paint before returning.
constexpr UINT RDW_INVALIDATE = 0x0001, RDW_INTERNALPAINT = 0x0002, RDW_ERASE = 0x0004, RDW_VALIDATE = 0x0008,
               RDW_NOINTERNALPAINT = 0x0010, RDW_NOERASE = 0x0020, RDW_NOCHILDREN = 0x0040,
               RDW_ALLCHILDREN = 0x0080, RDW_UPDATENOW = 0x0100, RDW_ERASENOW = 0x0200, RDW_FRAME = 0x0400,
               RDW_NOFRAME = 0x0800;
// The type that comes with WM_SIZE. A minimized window reports an empty client area, so layout
// code should check for SIZE_MINIMIZED before it divides by or stores the size.
constexpr UINT SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2, SIZE_MAXSHOW = 3, SIZE_MAXHIDE = 4;
constexpr UINT GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4, GW_CHILD = 5;
// Negative so that they cannot collide with offsets from 0 upward, which address a window's own
// extra bytes (cbWndExtra). The value travels as a LONG, so a 64-bit pointer does not fit where
// LONG has 32 bits.
constexpr int GWL_STYLE = -16, GWL_EXSTYLE = -20, GWL_ID = -12, GWL_USERDATA = -21;
// A third family with the SW_ prefix: scrolling flags that may be combined. They must not reach
// ShowWindow, where 2 is SW_SHOWMINIMIZED.
constexpr UINT SW_SCROLLCHILDREN = 0x0001, SW_INVALIDATE = 0x0002, SW_ERASE = 0x0004;

// ---- hit tests, activation, mouse keys ----
constexpr int HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTSYSMENU = 3,
              HTGROWBOX = 4, HTSIZE = 4, HTMENU = 5, HTHSCROLL = 6, HTVSCROLL = 7, HTMINBUTTON = 8,
              HTMAXBUTTON = 9, HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTTOPLEFT = 13, HTTOPRIGHT = 14,
              HTBOTTOM = 15, HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17, HTBORDER = 18, HTREDUCE = HTMINBUTTON,
              HTZOOM = HTMAXBUTTON, HTCLOSE = 20, HTHELP = 21;
constexpr int MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4;
// Two values mean active, so test for != WA_INACTIVE; a comparison with WA_ACTIVE misses
// activation by a mouse click.
constexpr UINT WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;
// There is no bit for Alt. A mouse handler that needs it has to ask GetKeyState(VK_MENU).
constexpr UINT MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008,
               MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;
// The cast to short restores the sign: a high word of 0xFF88 gives -120, one notch towards the
// user, where an unsigned reading would give 65416. Fine wheels report less than WHEEL_DELTA at a
// time, so sum the deltas before dividing by 120.
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<short>(HIWORD(w)); }
// The other half of the same wParam, holding MK_ flags: 0x00780008 is a delta of 120 with
// MK_CONTROL down.
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM w) { return LOWORD(w); }
// A tracking request is used up once its hover or leave message has been produced, so a window
// that wants the next one must call TrackMouseEvent again, usually from its mouse-move handler.
constexpr UINT TME_HOVER = 0x00000001, TME_LEAVE = 0x00000002, TME_NONCLIENT = 0x00000010,
               TME_QUERY = 0x40000000, TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
constexpr UINT PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001, PM_NOYIELD = 0x0002;
// DLGC_WANTALLKEYS and DLGC_WANTMESSAGE are the same bit, so an answer to WM_GETDLGCODE cannot ask
// for one without the other.
constexpr UINT DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004,
               DLGC_WANTMESSAGE = 0x0004, DLGC_HASSETSEL = 0x0008, DLGC_DEFPUSHBUTTON = 0x0010,
               DLGC_UNDEFPUSHBUTTON = 0x0020, DLGC_RADIOBUTTON = 0x0040, DLGC_WANTCHARS = 0x0080,
               DLGC_STATIC = 0x0100, DLGC_BUTTON = 0x2000;
// The low four bits of the WM_SYSCOMMAND wParam are used internally, so mask before comparing:
// 0xF012 & 0xFFF0 = 0xF010, which is SC_MOVE. A direct comparison would miss it.
constexpr UINT SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
               SC_NEXTWINDOW = 0xF040, SC_CLOSE = 0xF060, SC_KEYMENU = 0xF100, SC_RESTORE = 0xF120;
constexpr int WH_KEYBOARD = 2, WH_GETMESSAGE = 3, WH_CALLWNDPROC = 4, WH_MOUSE = 7;
// HC_NOREMOVE marks a message that was peeked at and left in the queue, so the hook will see it
// again; code that counts or acts on input should do so for HC_ACTION alone.
constexpr int HC_ACTION = 0, HC_NOREMOVE = 3;
// Not interchangeable with the MK_ flags: shift is 0x0004 in both, but 0x0008 is MK_CONTROL there
// and MOD_WIN here.
constexpr UINT MOD_ALT = 0x0001, MOD_CONTROL = 0x0002, MOD_SHIFT = 0x0004, MOD_WIN = 0x0008;
constexpr UINT LWA_COLORKEY = 0x00000001, LWA_ALPHA = 0x00000002;

// ---- virtual keys ----
constexpr int VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04, VK_BACK = 0x08,
              VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
              VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
              VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
              VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SELECT = 0x29, VK_PRINT = 0x2A, VK_SNAPSHOT = 0x2C,
              VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F, VK_LWIN = 0x5B, VK_RWIN = 0x5C,
              VK_APPS = 0x5D, VK_NUMPAD0 = 0x60, VK_NUMPAD9 = 0x69, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B,
              VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70,
              VK_F2 = 0x71, VK_F3 = 0x72, VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75, VK_F7 = 0x76,
              VK_F8 = 0x77, VK_F9 = 0x78, VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B, VK_F24 = 0x87,
              VK_NUMLOCK = 0x90, VK_SCROLL = 0x91, VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2,
              VK_RCONTROL = 0xA3, VK_LMENU = 0xA4, VK_RMENU = 0xA5, VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB,
              VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF,
              VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE;

// ---- resources: cursors ----
inline LPCTSTR MAKEINTRESOURCE(uintptr_t id) { return reinterpret_cast<LPCTSTR>(id); }
// Tells an id packed by MAKEINTRESOURCE from a real string: 32512 is 0x7F00, and shifted right by
// 16 it gives 0, so true. Null also answers true, and an id of 0x10000 or more is taken for a
// pointer. Check this before reading the characters, since a packed id points to no memory.
inline bool IS_INTRESOURCE(const void* p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }
inline const LPCTSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCTSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const LPCTSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline const LPCTSTR IDC_CROSS = MAKEINTRESOURCE(32515);
inline const LPCTSTR IDC_UPARROW = MAKEINTRESOURCE(32516);
inline const LPCTSTR IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const LPCTSTR IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const LPCTSTR IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const LPCTSTR IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const LPCTSTR IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const LPCTSTR IDC_NO = MAKEINTRESOURCE(32648);
inline const LPCTSTR IDC_HAND = MAKEINTRESOURCE(32649);
inline const LPCTSTR IDC_APPSTARTING = MAKEINTRESOURCE(32650);
inline const LPCTSTR IDC_HELP = MAKEINTRESOURCE(32651);

// ---- system colours and metrics ----
constexpr int COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
              COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7,
              COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11,
              COLOR_APPWORKSPACE = 12, COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15,
              COLOR_BTNSHADOW = 16, COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19,
              COLOR_BTNHIGHLIGHT = 20, COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23,
              COLOR_INFOBK = 24, COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27,
              COLOR_GRADIENTINACTIVECAPTION = 28, COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30;
constexpr int COLOR_3DFACE = COLOR_BTNFACE, COLOR_3DSHADOW = COLOR_BTNSHADOW, COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT,
              COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT, COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT,
              COLOR_DESKTOP = COLOR_BACKGROUND;
// The SCREEN sizes cover the primary monitor, the VIRTUALSCREEN values the whole desktop.
// SM_XVIRTUALSCREEN and SM_YVIRTUALSCREEN can be negative when a monitor lies left of or above the
// primary one, so 0 is not a safe lower limit for window positions.
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4,
              SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8, SM_CYVTHUMB = 9,
              SM_CXHTHUMB = 10, SM_CXICON = 11, SM_CYICON = 12, SM_CXCURSOR = 13, SM_CYCURSOR = 14,
              SM_CYMENU = 15, SM_CXFULLSCREEN = 16, SM_CYFULLSCREEN = 17, SM_CYVSCROLL = 20,
              SM_CXHSCROLL = 21, SM_CXMIN = 28, SM_CYMIN = 29, SM_CXSIZE = 30, SM_CYSIZE = 31,
              SM_CXFRAME = 32, SM_CYFRAME = 33, SM_CXMINTRACK = 34, SM_CYMINTRACK = 35,
              SM_CXDOUBLECLK = 36, SM_CYDOUBLECLK = 37, SM_CXEDGE = 45, SM_CYEDGE = 46, SM_CXSMICON = 49,
              SM_CYSMICON = 50, SM_CYSMCAPTION = 51, SM_CXMAXTRACK = 59, SM_CYMAXTRACK = 60,
              SM_CXMAXIMIZED = 61, SM_CYMAXIMIZED = 62, SM_XVIRTUALSCREEN = 76, SM_YVIRTUALSCREEN = 77,
              SM_CXVIRTUALSCREEN = 78, SM_CYVIRTUALSCREEN = 79, SM_CMONITORS = 80;
constexpr int SM_CXFIXEDFRAME = SM_CXDLGFRAME, SM_CYFIXEDFRAME = SM_CYDLGFRAME, SM_CXSIZEFRAME = SM_CXFRAME,
              SM_CYSIZEFRAME = SM_CYFRAME;
constexpr UINT SPI_GETWORKAREA = 0x0030, SPI_GETDRAGFULLWINDOWS = 0x0026;
// With MONITOR_DEFAULTTONULL the lookup may answer null, which the caller must check; the other
// two ask for a fallback monitor.
constexpr DWORD MONITOR_DEFAULTTONULL = 0, MONITOR_DEFAULTTOPRIMARY = 1, MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;

// ---- common notification codes ----
constexpr UINT NM_FIRST = 0;
// Negative codes stored as unsigned: NM_CLICK is 0xFFFFFFFE. The casts give them the type of
// NMHDR::code, so comparisons and case labels match without sign conversion.
constexpr UINT NM_CLICK = static_cast<UINT>(-2), NM_DBLCLK = static_cast<UINT>(-3), NM_RETURN = static_cast<UINT>(-4),
               NM_RCLICK = static_cast<UINT>(-5), NM_RDBLCLK = static_cast<UINT>(-6),
               NM_SETFOCUS = static_cast<UINT>(-7), NM_KILLFOCUS = static_cast<UINT>(-8),
               NM_CUSTOMDRAW = static_cast<UINT>(-12), NM_HOVER = static_cast<UINT>(-13);

// ---- records ----
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // A millisecond tick that wraps after about 49.7 days. Compare two times by unsigned
    // subtraction: 0x00000010 - 0xFFFFFFF0 = 0x20, or 32 ms, though the later value is the smaller
    // number.
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

// Stands first in the larger notification records, which is why the lParam of WM_NOTIFY can be
// read as an NMHDR and then cast to the full type. Look at the code and the sender before casting,
// as they determine which record it is.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;

struct SCROLLINFO {
    // Set this to sizeof(SCROLLINFO) and choose fields in fMask before passing the record to the
    // free functions; fields outside the mask carry no information.
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    // The page shortens the reachable range: nMin 0, nMax 99 and nPage 10 give a last position of
    // 99 - 10 + 1 = 90. As nPage is unsigned, cast it to int first, or nMax 4 with nPage 10 yields
    // a huge number instead of -5.
    UINT nPage;
    int nPos;
    // The thumb position during a drag at full int width; the one packed into the scroll message
    // has 16 bits and is wrong for long ranges.
    int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
using LPTRACKMOUSEEVENT = TRACKMOUSEEVENT*;

// Height comes before width and y before x, the reverse of the CreateEx arguments. Fill the record
// by member name; a positional initializer in the usual order would swap them silently.
struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    // For a child window this slot holds the control id instead of a menu, matching the id_or_menu
    // argument of CWnd::CreateEx.
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCTSTR lpszName;
    LPCTSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    // SWP_ flags that also say which members count: with SWP_NOSIZE set, cx and cy must not be
    // used, and with SWP_NOMOVE the same goes for x and y.
    UINT flags;
};
using LPWINDOWPOS = WINDOWPOS*;

struct NCCALCSIZE_PARAMS {
    // On entry the proposed window rectangle, the old window rectangle and the old client
    // rectangle; on return the first holds the new client area. When WM_NCCALCSIZE comes with a
    // false wParam, lParam points to a single RECT, so nothing beyond rgrc[0] may be touched.
    RECT rgrc[3];
    WINDOWPOS* lppos;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// Serves both style words; the type passed with it, GWL_STYLE or GWL_EXSTYLE, tells which.
// styleOld ^ styleNew gives the bits that changed.
struct STYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
};
using LPSTYLESTRUCT = STYLESTRUCT*;

// Filled by BeginPaint and needed unchanged by EndPaint, so keep one record for the pair and do
// not use its hdc afterwards. A nonzero fErase means the background has not been erased and is
// left to the painter.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

struct MONITORINFO {
    // Must be set to the record's size before GetMonitorInfo is called.
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
using LPMONITORINFO = MONITORINFO*;

struct MOUSEHOOKSTRUCT {
    POINT pt;
    HWND hwnd;
    UINT wHitTestCode;
    ULONG_PTR dwExtraInfo;
};

// Declared but not defined: the tag gives HHOOK a pointer type of its own, so the compiler rejects
// an HDWP or another handle in its place.
struct HHOOK__;
using HHOOK = HHOOK__*;
struct HDWP__;
using HDWP = HDWP__*;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using HOOKPROC = LRESULT (*)(int code, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using LINEDDAPROC = void (*)(int x, int y, LPARAM data);

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCTSTR lpszMenuName;
    LPCTSTR lpszClassName;
};

// ---- window functions: on the window's own (the GUI) thread unless stated ----
BOOL RegisterClass(const WNDCLASS* wc);
BOOL GetClassInfo(HINSTANCE instance, LPCTSTR class_name, WNDCLASS* wc);
// Safe from any thread.
BOOL IsWindow(HWND hwnd);
// Synchronous; from another thread the caller blocks until the window's thread has handled it.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0);
// Queued in order; safe from any thread; FALSE when the window is gone.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0);
// Returns at once, with FALSE when nothing matches. A filter of 0 to 0 lets every message through,
// and without PM_REMOVE the message stays queued, so a loop that never removes it would spin on
// the same one.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max);
// Turns key-down messages into queued character messages, so a message loop calls it before
// DispatchMessage; without it WM_CHAR does not arrive for typed keys.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int exit_code);
// The number is determined at run time, so it cannot be a case label; compare with if, as an
// overridden WindowProc would.
UINT RegisterWindowMessage(LPCTSTR name);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Screen coordinates packed as two signed 16-bit halves. Extract them as short: x = -10 on a
// monitor to the left is stored as 0xFFF6 and would otherwise read as 65526.
DWORD GetMessagePos();
DWORD GetMessageTime();

// CWnd has members with this and many of the following names. Inside a CWnd method the member
// hides the free function, so calling the one that takes a handle requires a leading double colon.
BOOL DestroyWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint);
HDWP BeginDeferWindowPos(int count);
// Use the returned handle for the next call, since it may differ from the one passed in. A null
// result means the batch has failed: stop there and do not call EndDeferWindowPos.
HDWP DeferWindowPos(HDWP dwp, HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL EndDeferWindowPos(HDWP dwp);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetParent(HWND hwnd);
// Returns the previous parent. It leaves WS_CHILD and WS_POPUP as they are, so a window that
// changes between child and top level needs its style adjusted separately.
HWND SetParent(HWND hwnd, HWND parent);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetDlgItem(HWND hwnd, int id);
int GetDlgCtrlID(HWND hwnd);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
BOOL ClientToScreen(HWND hwnd, LPPOINT pt);
BOOL ScreenToClient(HWND hwnd, LPPOINT pt);
// Points are converted in place. A RECT can be passed as two points with a count of 2, which is
// how a rectangle is moved between windows in one call.
int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count);
HWND WindowFromPoint(POINT pt);
HWND ChildWindowFromPoint(HWND parent, POINT pt);
// max_count includes the terminating zero: for a text of length 5, as GetWindowTextLength counts
// it, the buffer needs 6 characters or the last one is cut off.
int GetWindowText(HWND hwnd, LPTSTR buf, int max_count);
int GetWindowTextLength(HWND hwnd);
BOOL SetWindowText(HWND hwnd, LPCTSTR text);

// Safe from any thread: from another one the window's thread applies it soon after.
BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL ValidateRect(HWND hwnd, LPCRECT rect);
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
// Delivers WM_PAINT directly, ahead of queued messages, and does nothing when no part of the
// window is invalid; invalidate first to force a repaint.
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, LPCRECT update, HRGN rgn_update, UINT flags);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT scroll, LPCRECT clip);
// Marks the update region as painted. A WM_PAINT handler that neither calls it nor validates the
// window otherwise is sent WM_PAINT again and again.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// Pair with ReleaseDC on the same window. It does not validate anything, so it is no replacement
// for BeginPaint in a WM_PAINT handler.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);

HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL BringWindowToTop(HWND hwnd);
HWND SetCapture(HWND hwnd);
// The window losing the capture gets WM_CAPTURECHANGED, also when another window takes it, so the
// end of a drag is best cleaned up there and not just on button-up.
BOOL ReleaseCapture();
HWND GetCapture();
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT tme);
// A negative result means the key is down; the lowest bit is the toggle state of keys such as
// VK_CAPITAL. The state belongs to the message being handled, while GetAsyncKeyState looks at the
// key now.
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);
BOOL GetCursorPos(LPPOINT pt);
BOOL SetCursorPos(int x, int y);
BOOL ClipCursor(LPCRECT rect);
BOOL GetClipCursor(LPRECT rect);
HCURSOR LoadCursor(HINSTANCE instance, LPCTSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
HHOOK SetWindowsHookEx(int id, HOOKPROC proc, HINSTANCE module, DWORD thread_id);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wp, LPARAM lp);
DWORD GetCurrentThreadId();
// Application-wide stand-in for a system-wide hot key: the hot key reaches `hwnd` as WM_HOTKEY
// while the application has the keyboard.
BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk);
BOOL UnregisterHotKey(HWND hwnd, int id);

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc);
// A WM_TIMER already in the queue may still arrive afterwards, so a timer handler should cope with
// an id it has just stopped.
BOOL KillTimer(HWND hwnd, UINT_PTR id);

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);

int GetScrollPos(HWND hwnd, int bar);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* min_pos, int* max_pos);
BOOL SetScrollRange(HWND hwnd, int bar, int min_pos, int max_pos, BOOL redraw);
// Returns the position actually in force after limiting it to the range, so scroll the contents by
// the returned value, not the requested one.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO si, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO si);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

DWORD GetSysColor(int index);
// The brush belongs to the system and is shared; do not delete it.
HBRUSH GetSysColorBrush(int index);
int GetSystemMetrics(int index);
// out is untyped and its type follows from action: a RECT for SPI_GETWORKAREA, a BOOL for
// SPI_GETDRAGFULLWINDOWS. The compiler cannot catch a mismatch.
BOOL SystemParametersInfo(UINT action, UINT param, LPVOID out, UINT win_ini);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
HMONITOR MonitorFromPoint(POINT pt, DWORD flags);
HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags);
BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info);
using MONITORENUMPROC = BOOL (*)(HMONITOR, HDC, LPRECT, LPARAM);
// Calls `proc` for each monitor (that meets `clip`), the primary one first, until it answers FALSE.
BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC proc, LPARAM data);
UINT GetDoubleClickTime();
// Calls proc for the points of the line but not for its end point: from (0,0) to (3,0) it gets x =
// 0, 1 and 2. Joined segments therefore do not visit their shared corner twice.
void LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPARAM data);
