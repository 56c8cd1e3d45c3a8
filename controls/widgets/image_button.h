// CUiImageButton: an owner-drawn push button that shows one image per state (normal, pressed,
// under the mouse, disabled), loaded from files with their alpha and centred in the button,
// with an optional tool-tip.
#pragma once

#include "platform/winui/atlimage.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/stdctrls.h"

class CUiImageButton : public CButton {
    DECLARE_DYNAMIC(CUiImageButton)

public:
    CUiImageButton();
    ~CUiImageButton() override;

    BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    virtual BOOL Create(UINT id, const RECT& rect, CWnd* parent);

    // The normal image is required; a further image that fails to load leaves its state empty.
    // With `premultiply` the images are made ready for drawing with per-pixel alpha.
    BOOL SetImage(const wchar_t* normal, const wchar_t* pressed, const wchar_t* hover, const wchar_t* disabled,
                  bool premultiply);
    // Once the button exists: a text shows as its tip; an empty one switches the tip off.
    void SetTip(const CString& text);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDestroy() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;

    CImage images[4];
    CToolTipCtrl toolTip;
    bool hover = false;
};
