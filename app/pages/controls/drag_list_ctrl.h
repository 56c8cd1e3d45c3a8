// A report list whose selected rows the user drags to another place. The list only shows the
// drag and says where the rows were dropped; its owner (the parent when it has none) moves them
// when it gets the drop notification.
#pragma once

#include "platform/winui/imagelist.h"
#include "platform/winui/listctrl.h"

#include <array>
#include <memory>

class CDragListCtrl : public CListCtrl {
public:
    // WM_NOTIFY code of a drop: an NMLISTVIEW whose iItem is the row dropped on and whose lParam
    // points to the dragged rows (ascending, ended by -1).
    static constexpr UINT kDropNotify = static_cast<UINT>(-311);
    static constexpr int kTableSize = 128;
    // At most this many rows are dragged, so that the table always ends with -1.
    static constexpr int kMaxDragged = kTableSize - 1;
    // The drag image of a taller selection is cut to a circle of this radius around the cursor.
    static constexpr int kImageRadius = 64;
    // Drawn behind the dragged rows and left out of the image.
    static constexpr COLORREF kTransparent = RGB(250, 255, 250);

    const std::array<int, kTableSize>& DraggedRows() const { return m_dragged; }
    int DropTarget() const { return m_dropTarget; }
    bool IsDragging() const { return m_dragImage != nullptr; }
    // The image that follows the cursor; null when no drag runs.
    CImageList* DragImage() const { return m_dragImage.get(); }

protected:
    BOOL OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

private:
    void BeginDrag(CPoint point);
    // Fills the table with the selected rows and draws them into an image; null without a selection.
    std::unique_ptr<CImageList> CreateDragImage(CPoint point);
    void SetDropTarget(int row);
    void EndDrag();
    void NotifyDrop() const;

    std::unique_ptr<CImageList> m_dragImage;
    int m_dropTarget = -1;
    std::array<int, kTableSize> m_dragged{};
};
