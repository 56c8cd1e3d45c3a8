// CSMainToolBar: the tool bar of an application's main frame. Its buttons form a check group
// that can also be switched off (a click on the checked button unchecks it and repeats its
// command), they take normal and hot image strips, the bar may paint a stretched background
// bitmap, and a row of extra lite buttons sits at its right or left end.
#pragma once

#include "controls/bars/lite_tool_button.h"
#include "platform/winui/toolbar.h"

#include <vector>

class CSMainToolBar : public CToolBar {
    DECLARE_DYNAMIC(CSMainToolBar)

public:
    // How the background bitmap is stretched over the bar: kept at the right end, kept at the
    // left end, or (any other value) split with its ends kept at both ends.
    static constexpr int kBackRight = 0, kBackLeft = 1, kBackBothEnds = 2;

    CSMainToolBar();
    ~CSMainToolBar() override;

    BOOL Create(CWnd* parent, UINT id);
    // One check-group button per id (ID_SEPARATOR for a gap).
    BOOL InitToolButtons(const UINT* ids, int count);
    // The images: `count` side by side in each bitmap; the hot ones are optional.
    BOOL SetButtonImages(CBitmap* normal, CBitmap* hot, int count);
    // `bitmap` stays the caller's and must outlive the bar's painting with it.
    BOOL SetBkBitmap(CBitmap* bitmap, int mode);
    BOOL SetButtonImageIndex(UINT id, int image);
    BOOL SetButtonCheckGroup(UINT id, BOOL enable);
    BOOL SetButtonChecked(UINT id, BOOL check);
    BOOL IsButtonChecked(UINT id) const;
    // The command ids of the buttons (not separators) and of the extra buttons, in order; the
    // count, with the ids stored when `ids` is given.
    int GetAllCommandID(CUIntArray* ids = nullptr) const;

    // An extra button with a caption and, from a bitmap file of four images, its pictures.
    BOOL AddExtraButton(UINT id, LPCTSTR caption, LPCTSTR bitmap_path);
    int FindExtraButton(UINT id) const;
    CSLiteToolButton* GetExtraButton(int index) const { return m_arrExtra[static_cast<size_t>(index)]; }
    int GetExtraButtonCount() const { return static_cast<int>(m_arrExtra.size()); }
    void SetExtraBarParam(BOOL align_right, int margin, int gap);
    void DeleteAllExtraButtons();
    // Places the extra buttons along the bar.
    void RecalcExtraBar();

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;

    void Paint();
    void DrawBackground(CDC* dc, const CRect& client);
    int ButtonAt(CPoint point) const;

    CImageList m_imgNormal, m_imgHot;
    std::vector<CSLiteToolButton*> m_arrExtra;  // owned
    CBitmap* m_pBkBitmap = nullptr;             // not owned
    int m_nBkMode = kBackRight;
    int m_nBkWidth = 0, m_nBkHeight = 0;
    BOOL m_bPressed = FALSE;
    int m_nPressedIndex = -1;
    BOOL m_bAlignRight = TRUE;
    int m_nMargin = 100;
    int m_nGap = 5;
};
