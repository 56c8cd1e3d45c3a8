// Image lists: equal-sized pictures with transparency, drawn by index (also blended for
// selection), and the drag image that follows the cursor over a window.
#pragma once

#include "platform/winui/commctrl.h"
#include "platform/winui/gdi.h"

class CDC;
class CWnd;

class CImageList : public CObject {
    DECLARE_DYNAMIC(CImageList)

public:
    CImageList() = default;
    ~CImageList() override;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    static CImageList* FromHandle(HIMAGELIST list);

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // From a bitmap resource cut into images `cx` wide; `mask` pixels are transparent.
    BOOL Create(UINT bitmap_id, int cx, int grow, COLORREF mask);
    BOOL Create(LPCTSTR bitmap_name, int cx, int grow, COLORREF mask);
    BOOL DeleteImageList();
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    BOOL SetImageCount(UINT count) { return ImageList_SetImageCount(m_hImageList, count); }
    int Add(CBitmap* bitmap, CBitmap* mask);
    int Add(CBitmap* bitmap, COLORREF mask);
    int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
    BOOL Replace(int index, CBitmap* bitmap, CBitmap* mask);
    int Replace(int index, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, index, icon); }
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    BOOL Draw(CDC* dc, int index, POINT at, UINT style);
    BOOL DrawEx(CDC* dc, int index, POINT at, SIZE size, COLORREF bk, COLORREF fg, UINT style);
    COLORREF SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
    BOOL GetImageInfo(int index, IMAGEINFO* info) const { return ImageList_GetImageInfo(m_hImageList, index, info); }
    HICON ExtractIcon(int index) { return ImageList_GetIcon(m_hImageList, index, 0); }

    BOOL BeginDrag(int index, CPoint hotspot) { return ImageList_BeginDrag(m_hImageList, index, hotspot.x, hotspot.y); }
    // Positions are relative to the locked window's top-left corner (not its client area).
    static BOOL DragEnter(CWnd* lock, CPoint point);
    static BOOL DragMove(CPoint point) { return ImageList_DragMove(point.x, point.y); }
    static BOOL DragLeave(CWnd* lock);
    static BOOL DragShowNolock(BOOL show) { return ImageList_DragShowNolock(show); }
    static void EndDrag() { ImageList_EndDrag(); }

private:
    bool m_temporary = false;
};
