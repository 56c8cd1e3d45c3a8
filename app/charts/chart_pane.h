// The base of every chart pane. A pane is not a window: it is a rectangle inside a chart view,
// which owns it, places it, forwards its paint, mouse and key events to it and frees it. The slow
// content is drawn into a back buffer of the pane's size only when something changed, and copied
// to the screen on every paint; the quick parts (overlay, cross-hair, info, border) are drawn on
// the screen DC after the copy.
//
// Two coordinate spaces: the owner's client coordinates (the rectangle, the mouse point) and
// pane-local ones whose origin is the rectangle's top-left corner (the back buffer and the chart
// objects).
#pragma once

#include "platform/winui/dc.h"

#include <cstdint>
#include <memory>

class CWnd;

class XWindow {
public:
    enum Border { kLeftBorder = 1, kTopBorder = 2, kRightBorder = 4, kBottomBorder = 8 };
    static constexpr COLORREF kNoColor = 0xFFFFFFFF;

    explicit XWindow(CWnd* owner);
    virtual ~XWindow();
    XWindow(const XWindow&) = delete;
    XWindow& operator=(const XWindow&) = delete;

    const RECT* GetRect() const { return &m_rect; }
    // A different rectangle is stored and laid out; an equal one changes nothing.
    void SetRect(const RECT& rect);
    void SetBkColor(COLORREF color) { m_bkColor = color; }
    void SetBorder(uint32_t flags) { m_border = flags; }
    void Show(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }
    bool IsCrossShown() const { return m_crossShown; }
    POINT GetMousePoint() const { return m_mouse; }
    int GetCrossIndex() const { return m_crossIndex; }
    void ClientToLocal(RECT* rect) const;
    void ClientToLocal(POINT* point) const;
    void LocalToClient(RECT* rect) const;
    void LocalToClient(POINT* point) const;

    // In the rectangle (left and top inclusive, right and bottom exclusive).
    virtual bool HitTest(POINT client);
    virtual void SetDigits(int) {}
    // 2 while a user drawing is selected (panes that hold drawings).
    virtual int GetSelectState() { return 0; }
    virtual void DeleteSelected() {}
    virtual void Clear() {}
    virtual void SetParams(int32_t, int32_t) {}
    virtual void SetVisibleCount(int) {}
    virtual int GetVisibleCount() { return 0; }
    virtual void SetFirstIndex(int) {}
    virtual int GetFirstIndex() { return 0; }
    // Panes compute the value range of their charts here.
    virtual void Recalc() {}
    // Panes place their chart objects inside the rectangle here (and mark the content dirty).
    virtual void Layout() {}
    // Background and border from the palette; the owner calls it after a colour-scheme change.
    virtual void ApplyColors();
    // The paint: the content (redrawn into the back buffer when dirty) copied to the rectangle,
    // then overlay, cross-hair while shown, info and border on the screen DC. A hidden pane draws
    // nothing.
    virtual void Draw(CDC* screen);
    // The back buffer is redrawn at the next Draw; nothing repaints by itself.
    virtual void Invalidate() { m_dirty = true; }
    // Only the pane-local columns from `left` to `right` are drawn again at the next Draw (merged
    // with those marked before), when the pane says everything else of its picture is as it was
    // painted; otherwise, or when the pane is marked whole, the whole content.
    void InvalidateColumns(int left, int right);
    virtual void ShowCross(bool show);
    // The bar (from the first visible one) under a client point; the base keeps the cross index.
    virtual int IndexFromPoint(const POINT*) { return m_crossIndex; }
    virtual void SetCrossIndex(int index) { m_crossIndex = index; }
    virtual bool GetCursorValue(double*) { return false; }
    // 1 when the event fell on the pane, 0 to leave it to the owner.
    virtual int OnMouseMove(UINT flags, int x, int y);
    virtual int OnLButtonDown(UINT flags, int x, int y);
    virtual int OnLButtonUp(UINT flags, int x, int y);
    virtual int OnLButtonDblClk(UINT flags, int x, int y);
    virtual int OnRButtonUp(UINT flags, int x, int y);
    virtual int OnKeyDown(UINT) { return 0; }
    // Whether the picture kept in the back buffer is right but for the marked columns.
    virtual bool KeepsPictureBesideColumns() { return false; }
    // Makes sure a back buffer at least the pane's size is selected into the memory DC.
    virtual void PrepareBackBuffer(CDC* screen);
    // Whether the next Draw on `screen` copies the back buffer over the whole rectangle (the
    // buffer is made ready here), so nothing painted under the rectangle before it would show.
    bool CoversRect(CDC* screen);
    virtual void ReleaseBackBuffer();
    // Pane-local: the base fills the pane with the background colour unless it is none.
    virtual void DrawContent(CDC* dc);
    virtual void DrawOverlay(CDC*) {}
    virtual void DrawCross(CDC*) {}
    virtual void DrawInfo(CDC*) {}
    // The flagged border lines in the border colour, end points left out.
    virtual void DrawBorder(CDC* screen);

protected:
    CWnd* m_owner;
    CRect m_rect;
    bool m_visible = true;
    bool m_active = false;
    uint32_t m_border = 0;
    COLORREF m_bkColor = kNoColor;
    COLORREF m_borderColor;
    CFont* m_font;
    bool m_crossShown = false;
    std::unique_ptr<CBitmap> m_bitmap;
    CBitmap* m_previousBitmap = nullptr;
    std::unique_ptr<CDC> m_memDC;
    bool m_dirty = false;
    CRect m_dirtyColumns;  // pane-local; empty when none are marked
    POINT m_mouse{-1, -1};
    bool m_hasLastMove = false;
    POINT m_lastMove{};
    int m_crossIndex = 0;
};
