// A push button that is not a window of its own: a pane drawn inside its owner view and fed with
// the owner's mouse events. A click (pressed and released inside) posts a message of code 1 with
// the button's command id in "Command" to the owner.
#pragma once

#include "app/charts/chart_pane.h"
#include "platform/win/cstring.h"

#include <cstdint>

class XButton : public XWindow {
public:
    enum State { kNormal = 0, kPressed = 1, kHover = 2, kDisabled = 3 };

    explicit XButton(CWnd* owner = nullptr);

    void Init(CWnd* owner, const RECT& rect, int32_t commandId, const CString& caption);
    void SetButtonRect(const RECT& rect) { m_rect = rect; }
    void SetCaption(const CString& caption) { m_caption = caption; }
    void SetEnabled(bool enabled) { m_state = enabled ? kNormal : kDisabled; }
    // Takes the scheme's text and border colours again (after a skin change).
    void ApplyColors() override;

    const CString& GetCaption() const { return m_caption; }
    int32_t GetCommandId() const { return m_commandId; }
    int GetState() const { return m_state; }
    bool IsEnabled() const { return m_state != kDisabled; }

    // The owner's client coordinates; 1 when the button must be redrawn.
    int OnMouseMove(UINT flags, int x, int y) override;
    int OnLButtonDown(UINT flags, int x, int y) override;
    int OnLButtonUp(UINT flags, int x, int y) override;
    // Drawn straight on the owner's DC: frame and centred caption, no back buffer.
    void Draw(CDC* dc) override;
    void DrawBorder(CDC* dc) override;

private:
    bool SetState(int state);
    COLORREF TextColor() const;

    CString m_caption;
    int32_t m_commandId = 0;
    int m_state = kNormal;
    COLORREF m_normalColor;
    COLORREF m_pressedColor;
    COLORREF m_hoverColor;
    COLORREF m_disabledColor;
};
