// CSRollSubtitlesWnd: a one-line marquee through which items scroll from right to left in an
// endless loop. Scrolling pauses under the mouse; a click on an item with an id reports the id
// to the parent. Items may be added from any thread: those from other threads are handed to the
// window's thread, which measures and appends them.
#pragma once

#include "controls/widgets/subtitles_items.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class CSRollSubtitlesWnd : public CWnd {
    DECLARE_DYNCREATE(CSRollSubtitlesWnd)

public:
    CSRollSubtitlesWnd();
    ~CSRollSubtitlesWnd() override;

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Takes ownership of the item. Does not repaint: the next tick shows it.
    void AddItem(CSBaseSubtitlesItem* item);
    void ClearAllItems();
    void Start();
    void Pause();
    void Stop();
    void Restart();

    void SetOption(int time_span, int step_pixels, int separator_pixels);
    void SetStep(int s) { step = s; }
    int GetStep() const { return step; }
    // Takes effect at the next Start.
    void SetTimeSpan(int ms) { timeSpan = ms; }
    int GetTimeSpan() const { return timeSpan; }
    void SetSeparator(int s) { separator = s; }
    int GetSeparator() const { return separator; }
    void SetSpace(int left, int top, int right, int bottom);
    // Bit 0: a 1-pixel border around the client area.
    void SetStyleEx(WORD style) { styleEx = style; }
    void SetBkColor(COLORREF c) { bkColor = c; }
    void SetBorderColor(COLORREF c) { borderColor = c; }
    void SetFont(CFont* f) { font = f; }
    // Every text item gets the two colours and loses its coloured segments.
    void SetItemsColor(COLORREF normal, COLORREF hover);

protected:
    virtual void Draw(CDC* dc);
    void ReCalcLayout();
    // The item under a point of the client area, or null.
    CSBaseSubtitlesItem* PtInItem(CPoint pt);
    // Measures and appends items on the window's thread.
    void Append(CSBaseSubtitlesItem* item);
    void TakePendingItems();

    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnTimer(UINT_PTR id) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMouseLeave() override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnDestroy() override;

    WORD styleEx = 0;
    std::vector<CSBaseSubtitlesItem*> items;
    int offset = 0;
    int totalWidth = 0;  // kept under `lock`
    int step = 4;
    int timeSpan = 100;
    int separator = 50;
    int spaceLeft = 0, spaceTop = 0, spaceRight = 0, spaceBottom = 0;
    COLORREF bkColor;
    COLORREF borderColor;
    CDC memDC;
    CBitmap memBitmap;
    CFont* font = nullptr;
    CRect drawRect;
    CRect invalidRect;
    bool tracking = false;
    bool running = false;
    CSBaseSubtitlesItem* hoverItem = nullptr;
    std::recursive_mutex lock;

private:
    template <class Fn> void ForEachPlaced(Fn&& fn);
    std::vector<CSBaseSubtitlesItem*> pending;  // added on other threads, not yet measured; under `lock`
    std::atomic<HWND> postTarget{nullptr};
    const std::thread::id uiThread;
};
