// Constants and records of the common controls: list views, tree views, tab controls, progress
// bars, up-down controls, date-time pickers, trackbars, tooltips, tool bars and image lists.
// Values are the platform's.
#pragma once

#include "platform/winui/winctrl.h"

// Supplies the message numbers, style bits, notification codes and records through which common
// control windows are driven, along with the image list and icon functions. A class name picks the
// control, messages carry pointers to records, and the control reports back with records that
// begin with an NMHDR. Mask fields in the item records tell which other fields count. Message
// numbers repeat between classes, so a number has a meaning only together with the class of the
// window that gets it; notification codes come from separate ranges, counted down from each
// family's first value.
inline constexpr LPCTSTR WC_LISTVIEW = L"SysListView32";
inline constexpr LPCTSTR WC_TREEVIEW = L"SysTreeView32";
inline constexpr LPCTSTR WC_TABCONTROL = L"SysTabControl32";
inline constexpr LPCTSTR PROGRESS_CLASS = L"msctls_progress32";
inline constexpr LPCTSTR UPDOWN_CLASS = L"msctls_updown32";
inline constexpr LPCTSTR DATETIMEPICK_CLASS = L"SysDateTimePick32";
inline constexpr LPCTSTR TRACKBAR_CLASS = L"msctls_trackbar32";
inline constexpr LPCTSTR TOOLTIPS_CLASS = L"tooltips_class32";
inline constexpr LPCTSTR TOOLBARCLASSNAME = L"ToolbarWindow32";
// Windows of this class take the APM_ messages further down, not those of a system control.
inline constexpr LPCTSTR ANIMATED_PICTURE_CLASS = L"QenAnimatedPicture";

struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc);
void InitCommonControls();

// ---- common notifications and records ----
constexpr UINT NM_RELEASEDCAPTURE = static_cast<UINT>(-16);
// PBM_SETBKCOLOR is defined from this value, so changing it here changes the progress bar's
// message too.
constexpr UINT CCM_SETBKCOLOR = 0x2001;

// The header stays first, because a WM_NOTIFY handler gets an NMHDR pointer and casts it to the
// full record. The handler reads dwDrawStage to learn which step is being drawn and answers with
// CDRF_ bits.
struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage;
    HDC hdc;
    RECT rc;
    DWORD_PTR dwItemSpec;
    UINT uItemState;
    LPARAM lItemlParam;
};
// A stage is a phase in the low bits plus flags for what is drawn: CDDS_ITEMPREPAINT is 0x10000 |
// 0x1 = 0x10001. Adding CDDS_SUBITEM gives 0x30001, so a handler comparing with CDDS_ITEMPREPAINT
// alone does not match sub-items.
constexpr DWORD CDDS_PREPAINT = 0x1, CDDS_POSTPAINT = 0x2, CDDS_PREERASE = 0x3, CDDS_POSTERASE = 0x4,
                CDDS_ITEM = 0x10000, CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT,
                CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT, CDDS_SUBITEM = 0x20000;
// The item and sub-item requests share 0x20. The stage being answered tells them apart: at
// CDDS_PREPAINT it asks for items, at CDDS_ITEMPREPAINT for sub-items.
constexpr LRESULT CDRF_DODEFAULT = 0x0, CDRF_NEWFONT = 0x2, CDRF_SKIPDEFAULT = 0x4, CDRF_NOTIFYPOSTPAINT = 0x10,
                  CDRF_NOTIFYITEMDRAW = 0x20, CDRF_NOTIFYSUBITEMDRAW = 0x20, CDRF_NOTIFYPOSTERASE = 0x40;
constexpr UINT CDIS_SELECTED = 0x1, CDIS_GRAYED = 0x2, CDIS_DISABLED = 0x4, CDIS_CHECKED = 0x8, CDIS_FOCUS = 0x10,
               CDIS_DEFAULT = 0x20, CDIS_HOT = 0x40;
// Both have a nonzero top byte, which RGB() leaves at zero, so neither can be mistaken for a real
// colour. Compare with them before taking a value apart into red, green and blue.
constexpr COLORREF CLR_NONE = 0xFFFFFFFF, CLR_DEFAULT = 0xFF000000;

// ---- image lists ----
constexpr UINT ILC_MASK = 0x1, ILC_COLOR = 0x0, ILC_COLORDDB = 0xFE, ILC_COLOR4 = 0x4, ILC_COLOR8 = 0x8,
               ILC_COLOR16 = 0x10, ILC_COLOR24 = 0x18, ILC_COLOR32 = 0x20;
// The focus and selected names are second names for the two blends: ILD_SELECTED, ILD_BLEND and
// ILD_BLEND50 are all 0x4, and a switch cannot list them as separate cases.
constexpr UINT ILD_NORMAL = 0x0, ILD_TRANSPARENT = 0x1, ILD_BLEND25 = 0x2, ILD_BLEND50 = 0x4, ILD_MASK = 0x10,
               ILD_IMAGE = 0x20, ILD_FOCUS = ILD_BLEND25, ILD_SELECTED = ILD_BLEND50, ILD_BLEND = ILD_BLEND50;
struct IMAGEINFO {
    HBITMAP hbmImage;
    HBITMAP hbmMask;
    int Unused1;
    int Unused2;
    RECT rcImage;
};

// The size given here is that of a single image, and ImageList_Add cuts wider bitmaps by it: with
// cx 16, a bitmap 64 wide holds 4 images.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count);
// Adds the bitmap cut into images of the list's width; answers the first new index or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// As Add; pixels of `mask_color` become transparent (CLR_DEFAULT: the top-left pixel's colour).
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask_color);
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
// Index -1 means append rather than replace, so adding an icon is the replace call with no
// existing image named.
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
BOOL ImageList_Remove(HIMAGELIST list, int index);
// Here -1 stands for the whole list, unlike in ImageList_ReplaceIcon. An unchecked "not found"
// index of -1 passed to ImageList_Remove therefore asks for everything to go.
inline BOOL ImageList_RemoveAll(HIMAGELIST list) { return ImageList_Remove(list, -1); }
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg,
                      UINT style);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy);
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
// The instance handle is ignored; it is there so that calls written for the platform's signature
// compile.
inline HICON ImageList_ExtractIcon(HINSTANCE, HIMAGELIST list, int index) { return ImageList_GetIcon(list, index, 0); }
// Drag images: one image list at a time follows the cursor over a window.
BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int hotspot_x, int hotspot_y);
// A drag runs in order: ImageList_BeginDrag picks the image and its hot spot, this call shows it
// over a window, ImageList_DragMove follows the mouse, then ImageList_DragLeave and
// ImageList_EndDrag finish it.
BOOL ImageList_DragEnter(HWND lock, int x, int y);
BOOL ImageList_DragMove(int x, int y);
BOOL ImageList_DragShowNolock(BOOL show);
BOOL ImageList_DragLeave(HWND lock);
void ImageList_EndDrag();

// ---- icons: small pictures with transparency ----
constexpr UINT DI_MASK = 0x1, DI_IMAGE = 0x2, DI_NORMAL = 0x3;
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker_free, UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// An icon from a picture file (PNG, ICO, BMP...).
HICON LoadIconFromFile(LPCTSTR path, int cx = 0, int cy = 0);

// ---- list views ----
constexpr UINT LVN_FIRST = static_cast<UINT>(-100);
// Codes count down from the family's base in unsigned arithmetic: LVN_ITEMCHANGED is -101, held as
// 0xFFFFFF9B. Code that keeps 16 bits of a notification code sees 0xFF9B, so both sides of a
// comparison must be cut the same way.
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0, LVN_ITEMCHANGED = LVN_FIRST - 1, LVN_INSERTITEM = LVN_FIRST - 2,
               LVN_DELETEITEM = LVN_FIRST - 3, LVN_DELETEALLITEMS = LVN_FIRST - 4, LVN_COLUMNCLICK = LVN_FIRST - 8,
               LVN_BEGINDRAG = LVN_FIRST - 9, LVN_BEGINRDRAG = LVN_FIRST - 11, LVN_ODCACHEHINT = LVN_FIRST - 13,
               LVN_ITEMACTIVATE = LVN_FIRST - 14, LVN_ODSTATECHANGED = LVN_FIRST - 15, LVN_HOTTRACK = LVN_FIRST - 21,
               LVN_KEYDOWN = LVN_FIRST - 55, LVN_GETDISPINFO = LVN_FIRST - 77, LVN_SETDISPINFO = LVN_FIRST - 78,
               LVN_ODFINDITEM = LVN_FIRST - 79;
constexpr UINT LVM_FIRST = 0x1000;
// These run from 0x1000 to 0x1074 and stay below the tree view's base at 0x1100. The date-time
// picker starts at 0x1000 as well, so LVM_SETBKCOLOR and DTM_GETSYSTEMTIME are both 0x1001.
constexpr UINT LVM_GETBKCOLOR = LVM_FIRST + 0, LVM_SETBKCOLOR = LVM_FIRST + 1, LVM_GETIMAGELIST = LVM_FIRST + 2,
               LVM_SETIMAGELIST = LVM_FIRST + 3, LVM_GETITEMCOUNT = LVM_FIRST + 4, LVM_DELETEITEM = LVM_FIRST + 8,
               LVM_DELETEALLITEMS = LVM_FIRST + 9, LVM_GETNEXTITEM = LVM_FIRST + 12, LVM_GETITEMRECT = LVM_FIRST + 14,
               LVM_HITTEST = LVM_FIRST + 18, LVM_ENSUREVISIBLE = LVM_FIRST + 19, LVM_SCROLL = LVM_FIRST + 20,
               LVM_REDRAWITEMS = LVM_FIRST + 21, LVM_DELETECOLUMN = LVM_FIRST + 28,
               LVM_GETCOLUMNWIDTH = LVM_FIRST + 29, LVM_SETCOLUMNWIDTH = LVM_FIRST + 30,
               LVM_GETHEADER = LVM_FIRST + 31, LVM_GETTEXTCOLOR = LVM_FIRST + 35, LVM_SETTEXTCOLOR = LVM_FIRST + 36,
               LVM_GETTEXTBKCOLOR = LVM_FIRST + 37, LVM_SETTEXTBKCOLOR = LVM_FIRST + 38,
               LVM_GETTOPINDEX = LVM_FIRST + 39, LVM_GETCOUNTPERPAGE = LVM_FIRST + 40, LVM_UPDATE = LVM_FIRST + 42,
               LVM_SETITEMSTATE = LVM_FIRST + 43, LVM_GETITEMSTATE = LVM_FIRST + 44,
               LVM_SETITEMCOUNT = LVM_FIRST + 47, LVM_SORTITEMS = LVM_FIRST + 48,
               LVM_GETSELECTEDCOUNT = LVM_FIRST + 50, LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54,
               LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55, LVM_GETSUBITEMRECT = LVM_FIRST + 56,
               LVM_SUBITEMHITTEST = LVM_FIRST + 57, LVM_SETHOTITEM = LVM_FIRST + 60, LVM_GETHOTITEM = LVM_FIRST + 61,
               LVM_GETSELECTIONMARK = LVM_FIRST + 66, LVM_SETSELECTIONMARK = LVM_FIRST + 67,
               LVM_GETITEM = LVM_FIRST + 75, LVM_SETITEM = LVM_FIRST + 76, LVM_INSERTITEM = LVM_FIRST + 77,
               LVM_SORTITEMSEX = LVM_FIRST + 81, LVM_FINDITEM = LVM_FIRST + 83, LVM_GETSTRINGWIDTH = LVM_FIRST + 87,
               LVM_GETCOLUMN = LVM_FIRST + 95, LVM_SETCOLUMN = LVM_FIRST + 96, LVM_INSERTCOLUMN = LVM_FIRST + 97,
               LVM_GETITEMTEXT = LVM_FIRST + 115, LVM_SETITEMTEXT = LVM_FIRST + 116;
// The view is a two-bit number, not a pair of flags. LVS_LIST is 0x3 and so contains the bit of
// LVS_REPORT; compare (style & LVS_TYPEMASK) with the wanted view instead of testing one bit.
constexpr DWORD LVS_ICON = 0x0, LVS_REPORT = 0x1, LVS_SMALLICON = 0x2, LVS_LIST = 0x3, LVS_TYPEMASK = 0x3,
                LVS_SINGLESEL = 0x4, LVS_SHOWSELALWAYS = 0x8, LVS_SORTASCENDING = 0x10, LVS_SORTDESCENDING = 0x20,
                LVS_SHAREIMAGELISTS = 0x40, LVS_NOLABELWRAP = 0x80, LVS_AUTOARRANGE = 0x100, LVS_EDITLABELS = 0x200,
                LVS_OWNERDRAWFIXED = 0x400, LVS_ALIGNLEFT = 0x800, LVS_OWNERDATA = 0x1000, LVS_NOSCROLL = 0x2000,
                LVS_NOCOLUMNHEADER = 0x4000, LVS_NOSORTHEADER = 0x8000;
// Extended styles are a separate set, passed with LVM_SETEXTENDEDLISTVIEWSTYLE. Mixed into the
// window style they mean something else: LVS_EX_CHECKBOXES has the value of LVS_SINGLESEL, 0x4.
constexpr DWORD LVS_EX_GRIDLINES = 0x1, LVS_EX_SUBITEMIMAGES = 0x2, LVS_EX_CHECKBOXES = 0x4, LVS_EX_TRACKSELECT = 0x8,
                LVS_EX_HEADERDRAGDROP = 0x10, LVS_EX_FULLROWSELECT = 0x20, LVS_EX_ONECLICKACTIVATE = 0x40,
                LVS_EX_TWOCLICKACTIVATE = 0x80, LVS_EX_FLATSB = 0x100, LVS_EX_INFOTIP = 0x400,
                LVS_EX_LABELTIP = 0x4000, LVS_EX_DOUBLEBUFFER = 0x10000;
constexpr UINT LVIF_TEXT = 0x1, LVIF_IMAGE = 0x2, LVIF_PARAM = 0x4, LVIF_STATE = 0x8, LVIF_INDENT = 0x10,
               LVIF_NORECOMPUTE = 0x800, LVIF_DI_SETITEM = 0x1000;
// Single bits hold flags, while bits 8 to 11 hold an overlay index and bits 12 to 15 a state image
// index. Mask and shift those two fields; do not test them as flags.
constexpr UINT LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2, LVIS_CUT = 0x4, LVIS_DROPHILITED = 0x8,
               LVIS_OVERLAYMASK = 0xF00, LVIS_STATEIMAGEMASK = 0xF000;
// Moves an index into the state image field: 2 becomes 0x2000. The field holds 0 to 15; 16 would
// give 0x10000, outside LVIS_STATEIMAGEMASK.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }
// The four low bits match the LVIS_ states of the same names. LVNI_ALL is zero, meaning no state
// is required, so it cannot be tested with &.
constexpr UINT LVNI_ALL = 0x0, LVNI_FOCUSED = 0x1, LVNI_SELECTED = 0x2, LVNI_CUT = 0x4, LVNI_DROPHILITED = 0x8,
               LVNI_ABOVE = 0x100, LVNI_BELOW = 0x200, LVNI_TOLEFT = 0x400, LVNI_TORIGHT = 0x800;
constexpr UINT LVCF_FMT = 0x1, LVCF_WIDTH = 0x2, LVCF_TEXT = 0x4, LVCF_SUBITEM = 0x8, LVCF_IMAGE = 0x10,
               LVCF_ORDER = 0x20;
// Alignment is a two-bit field with left as zero, so mask with LVCFMT_JUSTIFYMASK and compare.
constexpr int LVCFMT_LEFT = 0x0, LVCFMT_RIGHT = 0x1, LVCFMT_CENTER = 0x2, LVCFMT_JUSTIFYMASK = 0x3;
// Negative values stand in the place of a width and must be caught before a width is used as
// pixels.
constexpr int LVSCW_AUTOSIZE = -1, LVSCW_AUTOSIZE_USEHEADER = -2;
constexpr int LVIR_BOUNDS = 0, LVIR_ICON = 1, LVIR_LABEL = 2, LVIR_SELECTBOUNDS = 3;
// The value 0x8 has two meanings, the state icon and above the list, and it is part of LVHT_ONITEM
// (0xE). The flags alone do not settle which was hit; look at the item index as well.
constexpr UINT LVHT_NOWHERE = 0x1, LVHT_ONITEMICON = 0x2, LVHT_ONITEMLABEL = 0x4, LVHT_ONITEMSTATEICON = 0x8,
               LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON, LVHT_ABOVE = 0x8,
               LVHT_BELOW = 0x10, LVHT_TORIGHT = 0x20, LVHT_TOLEFT = 0x40;
constexpr int LVSIL_NORMAL = 0, LVSIL_SMALL = 1, LVSIL_STATE = 2;
constexpr UINT LVFI_PARAM = 0x1, LVFI_STRING = 0x2, LVFI_PARTIAL = 0x8, LVFI_WRAP = 0x20;
constexpr DWORD LVSICF_NOINVALIDATEALL = 0x1, LVSICF_NOSCROLL = 0x2;
// A marker, not an address: it says that the owner supplies the text on request. Compare pszText
// with it before reading through the pointer. It is a plain const because reinterpret_cast is not
// allowed in a constant expression.
inline LPTSTR const LPSTR_TEXTCALLBACK = reinterpret_cast<LPTSTR>(static_cast<intptr_t>(-1));
// Markers in the place of an image index: -1 has the owner asked for the index, -2 means the item
// has no image.
constexpr int I_IMAGECALLBACK = -1, I_IMAGENONE = -2;

// The mask says which fields count, so a record with only LVIF_TEXT leaves image and parameter
// alone. In the same way stateMask limits state: LVIS_SELECTED in stateMask with a state of 0
// deselects the item and keeps its focus. When text is read, cchTextMax is the size of the
// caller's buffer in characters, terminator included.
struct LVITEM {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPTSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};
using LPLVITEM = LVITEM*;
// LVCF_ bits in the mask choose the fields, as LVIF_ bits do for items; the two sets give
// different meanings to the same numbers, 0x1 being text for an item but format for a column.
struct LVCOLUMN {
    UINT mask;
    int fmt;
    int cx;
    LPTSTR pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
};
using LPLVCOLUMN = LVCOLUMN*;
// Bits of uKeyFlags in NMITEMACTIVATE, for the modifier keys held at activation.
constexpr UINT LVKF_ALT = 0x1, LVKF_CONTROL = 0x2, LVKF_SHIFT = 0x4;
// State changes arrive as a before and after pair. A handler that waits for a new selection checks
// that LVIS_SELECTED is set in uNewState and clear in uOldState; otherwise a change of focus alone
// passes for one.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;
// Repeats the fields of NMLISTVIEW in the same order and adds the keys at the end. Keep the two in
// step when editing either.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;
// Asks the owner for what is missing: item.mask names the wanted fields, and the handler writes
// them back into this same record.
struct NMLVDISPINFO {
    NMHDR hdr;
    LVITEM item;
};
// Both ends are included, so 10 to 19 announces 10 rows.
struct NMLVCACHEHINT {
    NMHDR hdr;
    int iFrom;
    int iTo;
};
struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
// Begins with the general custom draw record, whose own first field is the NMHDR, so one pointer
// can be read as any of the three. The handler changes the two colours in place.
struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iSubItem;
};
using LPNMLVCUSTOMDRAW = NMLVCUSTOMDRAW*;
// The caller sets pt; the flags and the item numbers are filled in as the answer.
struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};
// The flags decide what is compared: LVFI_PARAM uses lParam, LVFI_STRING uses psz.
struct LVFINDINFO {
    UINT flags;
    LPCTSTR psz;
    LPARAM lParam;
    POINT pt;
    UINT vkDirection;
};
using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

// ---- header controls (a list view's column header) ----
inline constexpr LPCTSTR WC_HEADER = L"SysHeader32";
constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0, HDM_GETITEMRECT = HDM_FIRST + 7, HDM_GETITEM = HDM_FIRST + 11,
               HDM_SETITEM = HDM_FIRST + 12;
// Width and height share bit 0x1 because HDITEM keeps a single size field, cxy.
constexpr UINT HDI_WIDTH = 0x1, HDI_HEIGHT = HDI_WIDTH, HDI_TEXT = 0x2, HDI_FORMAT = 0x4, HDI_LPARAM = 0x8;
constexpr int HDF_LEFT = 0x0, HDF_RIGHT = 0x1, HDF_CENTER = 0x2;
struct HDITEM {
    UINT mask;
    int cxy;
    LPTSTR pszText;
    HBITMAP hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
};
using LPHDITEM = HDITEM*;

// ---- tree views ----
constexpr UINT TVN_FIRST = static_cast<UINT>(-400);
// TVN_SELCHANGED is -400 - 51 = -451, held as 0xFFFFFE3D. The list is not in numeric order;
// TVN_KEYDOWN, last here, is -412.
constexpr UINT TVN_SELCHANGING = TVN_FIRST - 50, TVN_SELCHANGED = TVN_FIRST - 51, TVN_GETDISPINFO = TVN_FIRST - 52,
               TVN_SETDISPINFO = TVN_FIRST - 53, TVN_ITEMEXPANDING = TVN_FIRST - 54,
               TVN_ITEMEXPANDED = TVN_FIRST - 55, TVN_BEGINDRAG = TVN_FIRST - 56, TVN_BEGINRDRAG = TVN_FIRST - 57,
               TVN_DELETEITEM = TVN_FIRST - 58, TVN_BEGINLABELEDIT = TVN_FIRST - 59,
               TVN_ENDLABELEDIT = TVN_FIRST - 60, TVN_KEYDOWN = TVN_FIRST - 12;
constexpr UINT TVM_FIRST = 0x1100;
// The offsets are not in numeric order, so check the whole list before adding one. The highest,
// TVM_SETITEM, is 0x113F, below the header's base at 0x1200.
constexpr UINT TVM_INSERTITEM = TVM_FIRST + 50, TVM_DELETEITEM = TVM_FIRST + 1, TVM_EXPAND = TVM_FIRST + 2,
               TVM_GETITEMRECT = TVM_FIRST + 4, TVM_GETCOUNT = TVM_FIRST + 5, TVM_GETINDENT = TVM_FIRST + 6,
               TVM_SETINDENT = TVM_FIRST + 7, TVM_GETIMAGELIST = TVM_FIRST + 8, TVM_SETIMAGELIST = TVM_FIRST + 9,
               TVM_GETNEXTITEM = TVM_FIRST + 10, TVM_SELECTITEM = TVM_FIRST + 11, TVM_GETITEM = TVM_FIRST + 62,
               TVM_SETITEM = TVM_FIRST + 63, TVM_GETVISIBLECOUNT = TVM_FIRST + 16, TVM_HITTEST = TVM_FIRST + 17,
               TVM_SORTCHILDREN = TVM_FIRST + 19, TVM_ENSUREVISIBLE = TVM_FIRST + 20,
               TVM_SORTCHILDRENCB = TVM_FIRST + 21, TVM_SETITEMHEIGHT = TVM_FIRST + 27,
               TVM_GETITEMHEIGHT = TVM_FIRST + 28, TVM_SETBKCOLOR = TVM_FIRST + 29, TVM_SETTEXTCOLOR = TVM_FIRST + 30,
               TVM_GETBKCOLOR = TVM_FIRST + 31, TVM_GETTEXTCOLOR = TVM_FIRST + 32, TVM_GETITEMSTATE = TVM_FIRST + 39;
// These share numbers with the LVS_ styles but not meanings: 0x8 edits labels in a tree and keeps
// the selection shown in a list view. Check the window's class before reading its style bits.
constexpr DWORD TVS_HASBUTTONS = 0x1, TVS_HASLINES = 0x2, TVS_LINESATROOT = 0x4, TVS_EDITLABELS = 0x8,
                TVS_DISABLEDRAGDROP = 0x10, TVS_SHOWSELALWAYS = 0x20, TVS_NOTOOLTIPS = 0x80, TVS_CHECKBOXES = 0x100,
                TVS_TRACKSELECT = 0x200, TVS_SINGLEEXPAND = 0x400, TVS_INFOTIP = 0x800, TVS_FULLROWSELECT = 0x1000,
                TVS_NOSCROLL = 0x2000, TVS_NONEVENHEIGHT = 0x4000, TVS_NOHSCROLL = 0x8000;
constexpr UINT TVIF_TEXT = 0x1, TVIF_IMAGE = 0x2, TVIF_PARAM = 0x4, TVIF_STATE = 0x8, TVIF_HANDLE = 0x10,
               TVIF_SELECTEDIMAGE = 0x20, TVIF_CHILDREN = 0x40;
// TVIS_USERMASK and TVIS_STATEIMAGEMASK are the same four bits, so a program that stores its own
// state there gives up state images, check boxes included.
constexpr UINT TVIS_SELECTED = 0x2, TVIS_CUT = 0x4, TVIS_DROPHILITED = 0x8, TVIS_BOLD = 0x10, TVIS_EXPANDED = 0x20,
               TVIS_EXPANDEDONCE = 0x40, TVIS_OVERLAYMASK = 0xF00, TVIS_STATEIMAGEMASK = 0xF000,
               TVIS_USERMASK = 0xF000;
// The TVI_ values are markers, not items, and must be compared before a handle is followed. This
// one names the invisible parent of the top items. The cast through intptr_t extends the sign, so
// on 64 bits it is 0xFFFFFFFFFFFF0000.
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
// This and the next two go into hInsertAfter and give a place among the children instead of a
// sibling to follow.
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD));
// The codes serve two messages: TVM_GETNEXTITEM asks which item stands in the relation, while
// TVM_SELECTITEM makes an item the caret, the drop target or the first visible one.
constexpr UINT TVGN_ROOT = 0x0, TVGN_NEXT = 0x1, TVGN_PREVIOUS = 0x2, TVGN_PARENT = 0x3, TVGN_CHILD = 0x4,
               TVGN_FIRSTVISIBLE = 0x5, TVGN_NEXTVISIBLE = 0x6, TVGN_PREVIOUSVISIBLE = 0x7, TVGN_DROPHILITE = 0x8,
               TVGN_CARET = 0x9, TVGN_LASTVISIBLE = 0xA;
// TVE_TOGGLE equals TVE_COLLAPSE | TVE_EXPAND, so testing the expand bit also catches a toggle;
// compare the low bits as a number. TVE_COLLAPSERESET is a flag added to TVE_COLLAPSE.
constexpr UINT TVE_COLLAPSE = 0x1, TVE_EXPAND = 0x2, TVE_TOGGLE = 0x3, TVE_COLLAPSERESET = 0x8000;
constexpr UINT TVC_UNKNOWN = 0x0, TVC_BYMOUSE = 0x1, TVC_BYKEYBOARD = 0x2;
// TVHT_ONITEM is 0x46: icon, label and state icon. The indent, the button and the space to the
// right are left out, though the hit test may still name an item there. Unlike the list view's,
// the bits for above and below stand apart from it.
constexpr UINT TVHT_NOWHERE = 0x1, TVHT_ONITEMICON = 0x2, TVHT_ONITEMLABEL = 0x4, TVHT_ONITEMINDENT = 0x8,
               TVHT_ONITEMBUTTON = 0x10, TVHT_ONITEMRIGHT = 0x20, TVHT_ONITEMSTATEICON = 0x40,
               TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON, TVHT_ABOVE = 0x100,
               TVHT_BELOW = 0x200, TVHT_TORIGHT = 0x400, TVHT_TOLEFT = 0x800;
// The state list is 2, with 1 left unused, which keeps it equal to LVSIL_STATE.
constexpr int TVSIL_NORMAL = 0, TVSIL_STATE = 2;

// The item is named by hItem rather than by an index. The mask and stateMask rules are those of
// LVITEM, but with TVIF_ bits, where the selected item has an image of its own in iSelectedImage.
struct TVITEM {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPTSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
using LPTVITEM = TVITEM*;
// Parent and place travel beside the item, because TVITEM has no fields for them.
struct TVINSERTSTRUCT {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEM item;
};
using LPTVINSERTSTRUCT = TVINSERTSTRUCT*;
// Which parts are filled depends on the code: a selection change uses both items, while the start
// of a drag uses itemNew and ptDrag.
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
using LPNMTREEVIEW = NMTREEVIEW*;
struct NMTVDISPINFO {
    NMHDR hdr;
    TVITEM item;
};
struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
struct NMTVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iLevel;
};
// The caller sets pt; flags and hItem are the answer, with a null hItem where no item was hit.
struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};
using PFNTVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);
// The comparison gets the lParam values of two items, then this record's lParam as the third
// argument. It returns a negative number when the first item goes before the second. It never sees
// the item handles, so lParam must be enough to order the items.
struct TVSORTCB {
    HTREEITEM hParent;
    PFNTVCOMPARE lpfnCompare;
    LPARAM lParam;
};
using LPTVSORTCB = TVSORTCB*;

// ---- tab controls ----
constexpr UINT TCN_FIRST = static_cast<UINT>(-550);
// TCN_SELCHANGING comes before the switch and a nonzero result stops it; TCN_SELCHANGE follows it.
// TCN_SELCHANGE is -551, held as 0xFFFFFDD9.
constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0, TCN_SELCHANGE = TCN_FIRST - 1, TCN_SELCHANGING = TCN_FIRST - 2;
constexpr UINT TCM_FIRST = 0x1300;
// TCM_ADJUSTRECT converts in both directions, and wp picks which: nonzero turns a page area into
// the whole control's rectangle, zero does the opposite.
constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2, TCM_SETIMAGELIST = TCM_FIRST + 3, TCM_GETITEMCOUNT = TCM_FIRST + 4,
               TCM_DELETEITEM = TCM_FIRST + 8, TCM_DELETEALLITEMS = TCM_FIRST + 9, TCM_GETITEMRECT = TCM_FIRST + 10,
               TCM_GETCURSEL = TCM_FIRST + 11, TCM_SETCURSEL = TCM_FIRST + 12, TCM_HITTEST = TCM_FIRST + 13,
               TCM_ADJUSTRECT = TCM_FIRST + 40, TCM_SETITEMSIZE = TCM_FIRST + 41, TCM_SETPADDING = TCM_FIRST + 43,
               TCM_GETROWCOUNT = TCM_FIRST + 44, TCM_GETCURFOCUS = TCM_FIRST + 47, TCM_SETCURFOCUS = TCM_FIRST + 48,
               TCM_GETITEM = TCM_FIRST + 60, TCM_SETITEM = TCM_FIRST + 61, TCM_INSERTITEM = TCM_FIRST + 62;
// TCS_TABS and TCS_SINGLELINE are zero and cannot be tested with &. They hold when TCS_BUTTONS and
// TCS_MULTILINE are clear.
constexpr DWORD TCS_BOTTOM = 0x2, TCS_MULTISELECT = 0x4, TCS_FLATBUTTONS = 0x8, TCS_HOTTRACK = 0x40, TCS_TABS = 0x0,
                TCS_BUTTONS = 0x100, TCS_SINGLELINE = 0x0, TCS_MULTILINE = 0x200, TCS_FIXEDWIDTH = 0x400,
                TCS_FOCUSONBUTTONDOWN = 0x1000, TCS_OWNERDRAWFIXED = 0x2000, TCS_TOOLTIPS = 0x4000,
                TCS_FOCUSNEVER = 0x8000;
// The parameter bit is 0x8 here, but 0x4 in LVIF_PARAM and TVIF_PARAM, so a mask cannot be carried
// over from another control's item.
constexpr UINT TCIF_TEXT = 0x1, TCIF_IMAGE = 0x2, TCIF_PARAM = 0x8, TCIF_STATE = 0x10;
constexpr UINT TCHT_NOWHERE = 0x1, TCHT_ONITEMICON = 0x2, TCHT_ONITEMLABEL = 0x4,
               TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;
struct TCITEM {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPTSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
using LPTCITEM = TCITEM*;
// There is no item field: the index of the tab is the result of TCM_HITTEST itself.
struct TCHITTESTINFO {
    POINT pt;
    UINT flags;
};

// ---- progress bars ----
constexpr DWORD PBS_SMOOTH = 0x1, PBS_VERTICAL = 0x4, PBS_MARQUEE = 0x8;
// PBM_SETRANGE packs both ends into 16-bit halves of lp; PBM_SETRANGE32 passes them whole in wp
// and lp. A range of 0 to 100000 needs the second.
constexpr UINT PBM_SETRANGE = WM_USER + 1, PBM_SETPOS = WM_USER + 2, PBM_DELTAPOS = WM_USER + 3,
               PBM_SETSTEP = WM_USER + 4, PBM_STEPIT = WM_USER + 5, PBM_SETRANGE32 = WM_USER + 6,
               PBM_GETRANGE = WM_USER + 7, PBM_GETPOS = WM_USER + 8, PBM_SETBARCOLOR = WM_USER + 9,
               PBM_SETBKCOLOR = CCM_SETBKCOLOR;
struct PBRANGE {
    int iLow;
    int iHigh;
};

// ---- up-down controls ----
constexpr DWORD UDS_WRAP = 0x1, UDS_SETBUDDYINT = 0x2, UDS_ALIGNRIGHT = 0x4, UDS_ALIGNLEFT = 0x8,
                UDS_AUTOBUDDY = 0x10, UDS_ARROWKEYS = 0x20, UDS_HORZ = 0x40, UDS_NOTHOUSANDS = 0x80,
                UDS_HOTTRACK = 0x100;
// The plain range and position messages carry 16-bit values, and those ending in 32 carry full
// ones. A pair should match: a position set with UDM_SETPOS32 above 32767 does not fit the result
// of UDM_GETPOS.
constexpr UINT UDM_SETRANGE = WM_USER + 101, UDM_GETRANGE = WM_USER + 102, UDM_SETPOS = WM_USER + 103,
               UDM_GETPOS = WM_USER + 104, UDM_SETBUDDY = WM_USER + 105, UDM_GETBUDDY = WM_USER + 106,
               UDM_SETACCEL = WM_USER + 107, UDM_GETACCEL = WM_USER + 108, UDM_SETBASE = WM_USER + 109,
               UDM_GETBASE = WM_USER + 110, UDM_SETRANGE32 = WM_USER + 111, UDM_GETRANGE32 = WM_USER + 112,
               UDM_SETPOS32 = WM_USER + 113, UDM_GETPOS32 = WM_USER + 114;
constexpr UINT UDN_FIRST = static_cast<UINT>(-721);
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;
// The limits are symmetric, -32767 to 32767, so -32768 is left out although 16 bits could hold it.
constexpr int UD_MAXVAL = 0x7FFF, UD_MINVAL = -UD_MAXVAL;
// Sent before the position moves: iPos is the present value and iDelta the proposed step, so with
// 5 and 1 the control is about to show 6. A nonzero result stops the change.
struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};
using LPNMUPDOWN = NMUPDOWN*;
// One step of acceleration: after the arrow has been held for nSec seconds, the value moves by
// nInc at a time.
struct UDACCEL {
    UINT nSec;
    UINT nInc;
};

// ---- date-time pickers ----
constexpr DWORD DTS_UPDOWN = 0x1, DTS_SHOWNONE = 0x2, DTS_SHORTDATEFORMAT = 0x0, DTS_LONGDATEFORMAT = 0x4,
                DTS_SHORTDATECENTURYFORMAT = 0xC, DTS_TIMEFORMAT = 0x9, DTS_APPCANPARSE = 0x10,
                DTS_RIGHTALIGN = 0x20;
constexpr UINT DTM_FIRST = 0x1000;
// These share numbers with the list view's messages, since both families start at 0x1000.
constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1, DTM_SETSYSTEMTIME = DTM_FIRST + 2, DTM_GETRANGE = DTM_FIRST + 3,
               DTM_SETRANGE = DTM_FIRST + 4, DTM_SETFORMAT = DTM_FIRST + 50;
// Success is zero here, so the result of DTM_GETSYSTEMTIME must be compared with GDT_VALID and not
// used as a truth value: GDT_NONE and GDT_ERROR are the nonzero ones.
constexpr DWORD GDT_ERROR = static_cast<DWORD>(-1), GDT_VALID = 0, GDT_NONE = 1;
// Bits that say which ends of a range are set, so 0x3 means both and zero leaves the date
// unlimited.
constexpr DWORD GDTR_MIN = 0x1, GDTR_MAX = 0x2;
constexpr UINT DTN_DATETIMECHANGE = static_cast<UINT>(-759);
// The header is called nmhdr, not hdr as in the other records. The time in st counts when dwFlags
// is GDT_VALID; with GDT_NONE the box is unchecked and no date is chosen.
struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags;
    SYSTEMTIME st;
};
using LPNMDATETIMECHANGE = NMDATETIMECHANGE*;

// ---- trackbars ----
constexpr DWORD TBS_AUTOTICKS = 0x1, TBS_VERT = 0x2, TBS_HORZ = 0x0, TBS_TOP = 0x4, TBS_BOTTOM = 0x0,
                TBS_LEFT = 0x4, TBS_RIGHT = 0x0, TBS_BOTH = 0x8, TBS_NOTICKS = 0x10, TBS_ENABLESELRANGE = 0x20,
                TBS_FIXEDLENGTH = 0x40, TBS_NOTHUMB = 0x80;
// TBM_GETPOS is WM_USER itself, so trackbar offsets begin at 0, where those of progress bars,
// tooltips and tool bars begin at 1.
constexpr UINT TBM_GETPOS = WM_USER, TBM_GETRANGEMIN = WM_USER + 1, TBM_GETRANGEMAX = WM_USER + 2,
               TBM_GETTIC = WM_USER + 3, TBM_SETTIC = WM_USER + 4, TBM_SETPOS = WM_USER + 5,
               TBM_SETRANGE = WM_USER + 6, TBM_SETRANGEMIN = WM_USER + 7, TBM_SETRANGEMAX = WM_USER + 8,
               TBM_CLEARTICS = WM_USER + 9, TBM_GETNUMTICS = WM_USER + 16, TBM_SETTICFREQ = WM_USER + 20,
               TBM_SETPAGESIZE = WM_USER + 21, TBM_GETPAGESIZE = WM_USER + 22, TBM_SETLINESIZE = WM_USER + 23,
               TBM_GETLINESIZE = WM_USER + 24, TBM_GETTHUMBRECT = WM_USER + 25, TBM_GETCHANNELRECT = WM_USER + 26;
// Despite the shared TB_ prefix these are scroll codes of a trackbar, not tool bar messages. They
// arrive in the low word of wp with WM_HSCROLL or WM_VSCROLL.
constexpr UINT TB_LINEUP = 0, TB_LINEDOWN = 1, TB_PAGEUP = 2, TB_PAGEDOWN = 3, TB_THUMBPOSITION = 4,
               TB_THUMBTRACK = 5, TB_TOP = 6, TB_BOTTOM = 7, TB_ENDTRACK = 8;

// ---- tooltips ----
constexpr DWORD TTS_ALWAYSTIP = 0x1, TTS_NOPREFIX = 0x2, TTS_NOANIMATE = 0x10, TTS_NOFADE = 0x20,
                TTS_BALLOON = 0x40;
constexpr UINT TTF_IDISHWND = 0x1, TTF_CENTERTIP = 0x2, TTF_SUBCLASS = 0x10, TTF_TRACK = 0x20, TTF_ABSOLUTE = 0x80,
               TTF_TRANSPARENT = 0x100;
// TTM_ACTIVATE is WM_USER + 1, the same number as PBM_SETRANGE and TB_ENABLEBUTTON, so a message
// sent to the wrong window is not rejected but taken for another.
constexpr UINT TTM_ACTIVATE = WM_USER + 1, TTM_SETDELAYTIME = WM_USER + 3, TTM_RELAYEVENT = WM_USER + 7,
               TTM_GETTOOLCOUNT = WM_USER + 13, TTM_TRACKACTIVATE = WM_USER + 17, TTM_TRACKPOSITION = WM_USER + 18,
               TTM_SETTIPBKCOLOR = WM_USER + 19, TTM_SETTIPTEXTCOLOR = WM_USER + 20,
               TTM_GETDELAYTIME = WM_USER + 21, TTM_SETMAXTIPWIDTH = WM_USER + 24, TTM_POP = WM_USER + 28,
               TTM_UPDATE = WM_USER + 29, TTM_POPUP = WM_USER + 34, TTM_ADDTOOL = WM_USER + 50,
               TTM_DELTOOL = WM_USER + 51, TTM_NEWTOOLRECT = WM_USER + 52, TTM_GETTOOLINFO = WM_USER + 53,
               TTM_SETTOOLINFO = WM_USER + 54, TTM_GETTEXT = WM_USER + 56, TTM_UPDATETIPTEXT = WM_USER + 57;
constexpr UINT TTDT_AUTOMATIC = 0, TTDT_RESHOW = 1, TTDT_AUTOPOP = 2, TTDT_INITIAL = 3;
constexpr UINT TTN_FIRST = static_cast<UINT>(-520);
// TTN_NEEDTEXT is a second name for TTN_GETDISPINFO, both -530; a message map needs one entry, not
// two.
constexpr UINT TTN_GETDISPINFO = TTN_FIRST - 10, TTN_NEEDTEXT = TTN_GETDISPINFO, TTN_SHOW = TTN_FIRST - 1,
               TTN_POP = TTN_FIRST - 2;
// A tool is known by hwnd and uId together. With TTF_IDISHWND in uFlags, uId is itself a window
// handle and rect is not used. The caller sets cbSize before sending the record.
struct TOOLINFO {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPTSTR lpszText;
    LPARAM lParam;
};
using LPTOOLINFO = TOOLINFO*;
// The handler may copy a short text into szText, at most 79 characters and a terminator, or point
// lpszText at a longer one that outlives the call.
struct NMTTDISPINFO {
    NMHDR hdr;
    LPTSTR lpszText;
    TCHAR szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
using LPNMTTDISPINFO = NMTTDISPINFO*;

// ---- animated pictures (GIF): the frames play in turn, each for its own delay ----
constexpr UINT APM_LOADFILE = WM_USER + 1,    // lp: path; TRUE when the file held a picture
               APM_LOADMEMORY = WM_USER + 2,  // wp: byte count, lp: bytes
               APM_PLAY = WM_USER + 3, APM_STOP = WM_USER + 4, APM_UNLOAD = WM_USER + 5,
               APM_GETFRAMECOUNT = WM_USER + 6, APM_GETSIZE = WM_USER + 7,  // lp: SIZE*
               APM_SETBKCOLOR = WM_USER + 8, APM_ISPLAYING = WM_USER + 9, APM_GETFRAME = WM_USER + 10;

// ---- tool bars ----
// Placement of tool and status bars in their parent.
constexpr DWORD CCS_TOP = 0x1, CCS_NOMOVEY = 0x2, CCS_BOTTOM = 0x3, CCS_NORESIZE = 0x4, CCS_NOPARENTALIGN = 0x8,
                CCS_ADJUSTABLE = 0x20, CCS_NODIVIDER = 0x40, CCS_VERT = 0x80;
// Low bits describe a button and the bits from 0x100 up describe the whole bar. The second group
// does not fit in the one-byte fsStyle of a button.
constexpr DWORD TBSTYLE_BUTTON = 0x0, TBSTYLE_SEP = 0x1, TBSTYLE_CHECK = 0x2, TBSTYLE_GROUP = 0x4,
                TBSTYLE_CHECKGROUP = TBSTYLE_GROUP | TBSTYLE_CHECK, TBSTYLE_DROPDOWN = 0x8, TBSTYLE_AUTOSIZE = 0x10,
                TBSTYLE_NOPREFIX = 0x20, TBSTYLE_TOOLTIPS = 0x100, TBSTYLE_WRAPABLE = 0x200, TBSTYLE_FLAT = 0x800,
                TBSTYLE_LIST = 0x1000, TBSTYLE_CUSTOMERASE = 0x2000, TBSTYLE_TRANSPARENT = 0x8000;
// The same values as the low TBSTYLE_ bits, typed as a byte to match fsStyle. BTNS_CHECKGROUP is
// 0x4 | 0x2 = 0x6: a check button of which one in the group is down.
constexpr BYTE BTNS_BUTTON = 0x0, BTNS_SEP = 0x1, BTNS_CHECK = 0x2, BTNS_GROUP = 0x4,
               BTNS_CHECKGROUP = BTNS_GROUP | BTNS_CHECK, BTNS_DROPDOWN = 0x8, BTNS_AUTOSIZE = 0x10,
               BTNS_NOPREFIX = 0x20, BTNS_SHOWTEXT = 0x40;
// Enabled is a bit that must be set, so a zeroed state gives a disabled button. TB_SETSTATE
// replaces the whole state: sending TBSTATE_CHECKED without TBSTATE_ENABLED also disables the
// button.
constexpr BYTE TBSTATE_CHECKED = 0x1, TBSTATE_PRESSED = 0x2, TBSTATE_ENABLED = 0x4, TBSTATE_HIDDEN = 0x8,
               TBSTATE_INDETERMINATE = 0x10, TBSTATE_WRAP = 0x20, TBSTATE_ELLIPSES = 0x40, TBSTATE_MARKED = 0x80;
// Several of these take a command id in wp while others, such as TB_GETBUTTON and TB_DELETEBUTTON,
// take a position. TB_COMMANDTOINDEX turns the first into the second.
constexpr UINT TB_ENABLEBUTTON = WM_USER + 1, TB_CHECKBUTTON = WM_USER + 2, TB_PRESSBUTTON = WM_USER + 3,
               TB_HIDEBUTTON = WM_USER + 4, TB_INDETERMINATE = WM_USER + 5, TB_ISBUTTONENABLED = WM_USER + 9,
               TB_ISBUTTONCHECKED = WM_USER + 10, TB_ISBUTTONPRESSED = WM_USER + 11,
               TB_ISBUTTONHIDDEN = WM_USER + 12, TB_SETSTATE = WM_USER + 17, TB_GETSTATE = WM_USER + 18,
               TB_DELETEBUTTON = WM_USER + 22, TB_GETBUTTON = WM_USER + 23, TB_BUTTONCOUNT = WM_USER + 24,
               TB_COMMANDTOINDEX = WM_USER + 25, TB_GETITEMRECT = WM_USER + 29, TB_BUTTONSTRUCTSIZE = WM_USER + 30,
               TB_SETBUTTONSIZE = WM_USER + 31, TB_SETBITMAPSIZE = WM_USER + 32, TB_AUTOSIZE = WM_USER + 33,
               TB_GETTOOLTIPS = WM_USER + 35, TB_SETTOOLTIPS = WM_USER + 36, TB_SETPARENT = WM_USER + 37,
               TB_SETCMDID = WM_USER + 42, TB_SETIMAGELIST = WM_USER + 48, TB_GETIMAGELIST = WM_USER + 49,
               TB_GETRECT = WM_USER + 51, TB_SETHOTIMAGELIST = WM_USER + 52, TB_GETHOTIMAGELIST = WM_USER + 53,
               TB_SETDISABLEDIMAGELIST = WM_USER + 54, TB_SETSTYLE = WM_USER + 56, TB_GETSTYLE = WM_USER + 57,
               TB_GETBUTTONSIZE = WM_USER + 58, TB_GETBUTTONINFO = WM_USER + 63, TB_SETBUTTONINFO = WM_USER + 64,
               TB_INSERTBUTTON = WM_USER + 67, TB_ADDBUTTONS = WM_USER + 68, TB_HITTEST = WM_USER + 69,
               TB_GETHOTITEM = WM_USER + 71, TB_SETHOTITEM = WM_USER + 72, TB_GETBUTTONTEXT = WM_USER + 75,
               TB_ADDSTRING = WM_USER + 77, TB_SETEXTENDEDSTYLE = WM_USER + 84, TB_GETEXTENDEDSTYLE = WM_USER + 85;
// TBIF_BYINDEX names no field: it makes wp a position instead of a command id in the button info
// messages. It is the top bit, so keep the mask unsigned.
constexpr UINT TBIF_IMAGE = 0x1, TBIF_TEXT = 0x2, TBIF_STATE = 0x4, TBIF_STYLE = 0x8, TBIF_LPARAM = 0x10,
               TBIF_COMMAND = 0x20, TBIF_SIZE = 0x40, TBIF_BYINDEX = 0x80000000;
constexpr UINT TBN_FIRST = static_cast<UINT>(-700);
// TBN_DROPDOWN is -710, held as 0xFFFFFD3A.
constexpr UINT TBN_DROPDOWN = TBN_FIRST - 10, TBN_HOTITEMCHANGE = TBN_FIRST - 13;
// The reserved bytes fill the first part up to 4 + 4 + 1 + 1 + 6 = 16 bytes, which puts dwData on
// an 8-byte boundary. For a separator iBitmap is its width, not an image. iString is as wide as a
// pointer because it holds either a string index or a text address.
struct TBBUTTON {
    int iBitmap;
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    BYTE bReserved[6];
    DWORD_PTR dwData;
    INT_PTR iString;
};
using LPTBBUTTON = TBBUTTON*;
// The dwMask bits choose the fields to read or write, and cbSize is set by the caller beforehand.
// When text is read, cchText is the size of the buffer behind pszText. The width cx has 16 bits.
struct TBBUTTONINFO {
    UINT cbSize;
    DWORD dwMask;
    int idCommand;
    int iImage;
    BYTE fsState;
    BYTE fsStyle;
    WORD cx;
    DWORD_PTR lParam;
    LPTSTR pszText;
    int cchText;
};
using LPTBBUTTONINFO = TBBUTTONINFO*;
