// CSLiteToolButton: a small owner-drawn button window for the extra row of the main tool bar:
// either four images side by side (normal, checked or pressed, under the mouse, disabled) or a
// caption in a rounded frame. A click sends WM_COMMAND with its id to its parent; in check mode
// it also toggles its checked state.
#pragma once

#include "platform/winui/imagelist.h"
#include "platform/winui/wnd.h"

class CSLiteToolButton : public CWnd {
public:
    // State bits.
    static constexpr DWORD kChecked = 0x1, kPressed = 0x2, kDisabled = 0x4, kHover = 0x8;
    // Check modes: a plain push button, or one whose click toggles the checked bit.
    static constexpr int kPushMode = 0, kCheckMode = 3;

    // Registers the window class on first use; throws CResourceException when it cannot.
    CSLiteToolButton();
    ~CSLiteToolButton() override;

    BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The images: `bitmap` holds four side by side; none or an unreadable one leaves the button
    // without images.
    void SetImages(CBitmap* bitmap);
    CSize GetImageSize() const { return m_szImage; }
    // Sizes the window to its images, or to its caption's extent plus 16 by 8 without images.
    void SizeToContent();

    void SetCheckMode(int mode) { m_nCheckMode = mode; }
    int GetCheckMode() const { return m_nCheckMode; }
    DWORD GetStateBits() const { return m_dwState; }
    BOOL IsChecked() const { return (m_dwState & kChecked) != 0; }

    // Paints the button.
    virtual void OnDraw(CDC* dc);

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnEnable(BOOL enable) override;
    UINT OnGetDlgCode() override;

    // Sets or clears state bits, repainting when they changed.
    void ChangeState(DWORD set, DWORD clear);
    BOOL HasImages() const { return m_imgButton.m_hImageList != nullptr; }

    CImageList m_imgButton;
    CSize m_szImage{0, 0};
    HFONT m_hFont = nullptr;  // not owned
    DWORD m_dwState = 0;
    int m_nCheckMode = kPushMode;
    BOOL m_bCaptured = FALSE;
};
