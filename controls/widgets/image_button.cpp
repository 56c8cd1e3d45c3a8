/*
 * Paints a button from up to four images, one per state. SetImage fills the slots in the order
 * normal, pressed, hover, disabled, and DrawItem picks one from the item state and the hover flag
 * that the mouse handlers maintain. DrawItem depends on the owner-draw style, which
 * PreCreateWindow sets for new windows and PreSubclassWindow for existing ones.
 */
#include "controls/widgets/image_button.h"

#include "controls/widgets/button_hover.h"
#include "controls/widgets/ui_common.h"

IMPLEMENT_DYNAMIC(CUiImageButton, CButton)

CUiImageButton::CUiImageButton() = default;
CUiImageButton::~CUiImageButton() {
    for (CImage& image : images) image.Destroy();
}

BOOL CUiImageButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CButton::Create(caption, style, rect, parent, id);
}

BOOL CUiImageButton::Create(UINT id, const RECT& rect, CWnd* parent) {
    return Create(L"", WS_CHILD | WS_VISIBLE, rect, parent, id);
}

BOOL CUiImageButton::PreCreateWindow(CREATESTRUCT& cs) {
    // The type bits hold one number and not separate flags, so the old type is cleared first: a
    // group box (0x7) merely ORed with BS_OWNERDRAW (0xB) would give 0xF.
    cs.style = static_cast<LONG>((static_cast<DWORD>(cs.style) & ~BS_TYPEMASK) | BS_OWNERDRAW);
    return CButton::PreCreateWindow(cs);
}

void CUiImageButton::PreSubclassWindow() {
    // A button of a dialog template becomes owner-drawn too.
    if ((GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW) ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

BOOL CUiImageButton::SetImage(const wchar_t* normal, const wchar_t* pressed, const wchar_t* hover_path,
                              const wchar_t* disabled, bool premultiply) {
    // The old images go first, so a missing or unreadable normal image leaves the button with
    // nothing to draw.
    for (CImage& image : images) image.Destroy();
    if (!normal || FAILED(images[0].Load(normal))) return FALSE;
    const wchar_t* others[3] = {pressed, hover_path, disabled};
    for (int i = 0; i < 3; ++i)
        if (others[i]) images[i + 1].Load(others[i]);
    if (premultiply)
        for (CImage& image : images) PremultiplyImageAlpha(image);
    return TRUE;
}

void CUiImageButton::SetTip(const CString& text) {
    if (!m_hWnd) return;
    if (!toolTip.m_hWnd) {
        if (!toolTip.Create(this, TTS_ALWAYSTIP)) return;
        toolTip.Activate(TRUE);
        toolTip.AddTool(this, text);
    } else {
        toolTip.UpdateTipText(text, this);
    }
    if (text.IsEmpty()) toolTip.Activate(FALSE);
}

BOOL CUiImageButton::PreTranslateMessage(MSG* msg) {
    if (toolTip.m_hWnd && msg && msg->message == WM_MOUSEMOVE) toolTip.RelayEvent(msg);
    return CButton::PreTranslateMessage(msg);
}

// The tool-tip is a window of the button's own and goes with it.
void CUiImageButton::OnDestroy() {
    if (toolTip.m_hWnd) toolTip.DestroyWindow();
    CButton::OnDestroy();
}

BOOL CUiImageButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CUiImageButton::OnMouseMove(UINT flags, CPoint point) {
    TrackButtonHover(*this, hover);
    CButton::OnMouseMove(flags, point);
}

void CUiImageButton::OnMouseLeave() {
    EndButtonHover(*this, hover);
    CButton::OnMouseLeave();
}

void CUiImageButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc) return;
    int state = 0;
    // Pressed wins over disabled, and disabled over hover: a disabled button under the mouse shows
    // slot 3, not slot 2.
    if (dis->itemState & ODS_SELECTED) state = 1;
    else if (dis->itemState & ODS_DISABLED) state = 3;
    else if (hover) state = 2;
    const CImage& image = images[state];
    // A state without an image draws nothing; it does not fall back to the normal one.
    if (!image.IsNull()) DrawImageCentered(dc, image, CRect(dis->rcItem), 0, image.GetWidth());
}
