// The sheet window's creation, appearance settings, lifetime and its messages to the parent.
#include "controls/sheet/sheet_wnd.h"

#include "controls/sheet/sheet_values.h"
#include "platform/winui/system.h"

#include <cwchar>

using sheet_values::store_changed;

IMPLEMENT_DYNAMIC(CSSheetWnd, CWnd)

// Registered when the library is loaded; the main program registers the same name.
const UINT SWRM_SCROLLBARCTRL = RegisterWindowMessage(L"SWRM_SCROLLBARCTRL");

CSSheetWnd::CSSheetWnd()
    : m_crGridLine(GetSysColor(COLOR_WINDOW)),
      m_crSelectedBk(GetSysColor(COLOR_ACTIVECAPTION)),
      m_crText(GetSysColor(COLOR_WINDOWTEXT)),
      m_dwLastMouseTick(GetTickCount()) {}

CSSheetWnd::~CSSheetWnd() {
    // The window goes first, so that no message reaches a sheet whose rows are gone.
    if (m_hWnd) DestroyWindow();
    // In a destructor a virtual call runs this class's version, so an override of __Destroy in a
    // subclass is not reached from here.
    __Destroy();
}

// The selection list holds pointers it does not own, so it is emptied before the rows are deleted.
// The row list ends empty and m_pHeader null, so a second call finds no row or header to delete.
void CSSheetWnd::__Destroy() {
    ReleaseMemDC();
    m_TextFont.DeleteObject();
    m_HeaderFont.DeleteObject();
    m_GridPen.DeleteObject();
    m_vSelectedItems.clear();
    for (CSItem* item : m_vItems) delete item;
    m_vItems.clear();
    if (m_pHeader) m_pHeader->DeleteAllColumns();
    delete m_pHeader;
    m_pHeader = nullptr;
}

BOOL CSSheetWnd::Create(DWORD style, DWORD style_ex, const RECT& rect, CWnd* parent, UINT id) {
    // Stored first because WM_CREATE is handled while CWnd::Create is still running. These bits
    // stay in the sheet and are not passed to Windows as an extended style.
    m_dwStyleEx = style_ex;
    const BOOL created = CWnd::Create(nullptr, nullptr, style, rect, parent, id);
    // A timer on this window needs its handle, so it starts only after creation succeeds;
    // OnDestroy stops it by the same id.
    if (created) SetTimer(kHoverTimer, 100);
    return created;
}

BOOL CSSheetWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // Without CS_DBLCLKS Windows sends no double-click messages and OnLButtonDblClk would not run.
    // The null brush keeps Windows from erasing the background before each paint, so painting has
    // to cover the whole area.
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    return CWnd::PreCreateWindow(cs);
}

// A subclass may put its own header object here; it must come from new, because __Destroy deletes
// it.
void CSSheetWnd::InitHeader() { m_pHeader = new CSHeader; }

// Returning -1 makes the window's creation fail. WM_CREATE comes before the first WM_SIZE, so the
// header and the fonts exist when OnSize lays the sheet out.
int CSSheetWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    InitHeader();
    LOGFONT lf{};
    // A positive height asks for a 12-unit character cell; a negative one would measure the
    // characters without their internal leading.
    lf.lfHeight = 12;
    lf.lfWidth = 6;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = FF_SWISS | FIXED_PITCH;
    // Copies at most LF_FACESIZE - 1 characters, so the last one stays the zero set by the
    // initializer and ends the name.
    wcsncpy(lf.lfFaceName, L"宋体", LF_FACESIZE - 1);
    m_TextFont.CreateFontIndirect(&lf);
    m_HeaderFont.CreateFontIndirect(&lf);
    m_crGridLine = 0;
    m_GridPen.CreatePen(PS_SOLID, 1, m_crGridLine);
    return 0;
}

void CSSheetWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    CalcClient();
}

void CSSheetWnd::OnDestroy() {
    KillTimer(kHoverTimer);
    CWnd::OnDestroy();
}

namespace {
// The old font is deleted first because a CFont can take a new handle only when it holds none.
// Nothing is invalidated here, so the new font shows at the next paint.
void replace_font(CFont& font, const LOGFONT& lf) {
    font.DeleteObject();
    font.CreateFontIndirect(&lf);
}

bool logfont_of(CFont* font, LOGFONT& lf) { return font && font->GetLogFont(&lf) != 0; }
}  // namespace

void CSSheetWnd::SetTextFont(const LOGFONT& font) { replace_font(m_TextFont, font); }

// Copies only the font's description, so the caller keeps its own CFont. A null font, or one that
// cannot be read, leaves the current font in place.
void CSSheetWnd::SetTextFont(CFont* font) {
    LOGFONT lf{};
    if (logfont_of(font, lf)) SetTextFont(lf);
}

void CSSheetWnd::SetHeaderTextFont(const LOGFONT& font) { replace_font(m_HeaderFont, font); }

void CSSheetWnd::SetHeaderTextFont(CFont* font) {
    LOGFONT lf{};
    if (logfont_of(font, lf)) SetHeaderTextFont(lf);
}

void CSSheetWnd::SetGridLine(int pen_style, int width, COLORREF color) {
    m_crGridLine = color;
    if (m_GridPen.GetSafeHandle()) {
        m_GridPen.DeleteObject();
        // This only queues a paint, so the new pen below is in place before the rows are drawn
        // again.
        if (m_hWnd) InvalidateRect(&m_rcClient, FALSE);
    }
    m_GridPen.CreatePen(pen_style, width, color);
}

int CSSheetWnd::SetStyleEx(DWORD style_ex) {
    // Before the window exists the bits are only stored. The result is 1 whether or not anything
    // changed.
    if (store_changed(m_dwStyleEx, style_ex) && m_hWnd) Invalidate(FALSE);
    return 1;
}

int CSSheetWnd::SetTextColor(COLORREF color) {
    if (store_changed(m_crText, color)) RedrawClient();
    return 1;
}

int CSSheetWnd::SetBkColor(COLORREF color) {
    if (store_changed(m_crBk, color)) RedrawClient();
    return 1;
}

int CSSheetWnd::SetSelectedBkColor(COLORREF color) {
    if (store_changed(m_crSelectedBk, color)) RedrawClient();
    return 1;
}

int CSSheetWnd::SetHeaderHeight(int height) {
    // A new height moves the top of the rows, so the layout is computed again rather than just
    // repainted. The window is tested last so that the height is stored even before creation.
    if (m_pHeader && m_pHeader->SetHeight(height) && m_hWnd) CalcClient();
    return 1;
}

int CSSheetWnd::GetHeaderHeight() const { return m_pHeader ? m_pHeader->GetHeight() : 0; }

int CSSheetWnd::SetHeaderBkColor(COLORREF color) {
    if (m_pHeader && m_pHeader->SetBkColor(color)) RedrawHeader();
    return 1;
}

COLORREF CSSheetWnd::GetHeaderBkColor() const { return m_pHeader ? m_pHeader->GetBkColor() : SHEET_COLOR_NONE; }

int CSSheetWnd::SetHeaderTextColor(COLORREF color) {
    if (m_pHeader && m_pHeader->SetTextColor(color)) RedrawHeader();
    return 1;
}

COLORREF CSSheetWnd::GetHeaderTextColor() const { return m_pHeader ? m_pHeader->GetTextColor() : SHEET_COLOR_NONE; }

// SendMessage waits for the parent, so the record can live on the stack, and whatever the parent
// does to the sheet has happened when this returns. Without a parent or window the answer is 0,
// which for SSN_UNSELECTING means the row may leave the selection.
LRESULT CSSheetWnd::Notify(UINT code, int v1, int v2, int v3, int v4, int v5) {
    CWnd* parent = GetParent();
    if (!parent || !m_hWnd) return 0;
    const int id = GetDlgCtrlID();
    tagSHEETNOTIFYSTR n{};
    n.hdr.hwndFrom = m_hWnd;
    n.hdr.idFrom = static_cast<UINT_PTR>(id);
    n.hdr.code = code;
    n.nValue1 = v1;
    n.nValue2 = v2;
    n.nValue3 = v3;
    n.nValue4 = v4;
    n.nValue5 = v5;
    return parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&n));
}

CScrollBar* CSSheetWnd::RequestScrollBar(BYTE operation, int bar, int value) const {
    CWnd* parent = GetParent();
    if (!parent) return nullptr;
    // Starts zeroed, so a parent that does not handle the message leaves pScrollBar null and the
    // caller gets nullptr.
    tagSCROLLBARREQSTR request{};
    request.nOperation = operation;
    request.pSender = const_cast<CSSheetWnd*>(this);
    request.nValue = value;
    parent->SendMessage(SWRM_SCROLLBARCTRL, static_cast<WPARAM>(bar), reinterpret_cast<LPARAM>(&request));
    return request.pScrollBar;
}
