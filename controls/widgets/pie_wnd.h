// CSPieWnd: a pie chart of weighted items with a legend of labels, percentages and swatches; flat
// and circular, or elliptical with a 3-D side; slices wide enough may carry their percentage.
#pragma once

#include "platform/winui/winui.h"

#include <vector>

// Style bits of SetStyleEx.
constexpr DWORD PWS_3D = 0x20;          // an elliptical pie with a side `solidHeight` high
constexpr DWORD PWS_RATIOTEXT = 0x40;   // percentages inside the slices wide enough for them

class CSPieWnd : public CWnd {
    DECLARE_DYNCREATE(CSPieWnd)

public:
    struct PieItem {
        double value;
        double ratio;  // value / the sum of the values; 0 when the sum is not positive
        CString label;
        COLORREF color;      // face and legend swatch
        COLORREF sideColor;  // the 3-D side
    };

    static const double PI;

    CSPieWnd();
    ~CSPieWnd() override;

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Appends an item, recomputes the ratios and the layout and repaints; answers its index.
    int AddPieItem(double value, const CString& label, COLORREF color, COLORREF sideColor);
    void RemoveAllItems();
    void RemoveItem(int index);
    int GetPieItemCount() const { return static_cast<int>(items.size()); }

    // These store only: the caller repaints.
    void SetTitle(const CString& t) { title = t; }
    CString GetTitle() const { return title; }
    void SetTitleFont(const LOGFONT* lf);
    void SetLabelFont(const LOGFONT* lf);
    void SetTitleTextColor(COLORREF c) { titleTextColor = c; }
    COLORREF GetTitleTextColor() const { return titleTextColor; }
    void SetLabelTextColor(COLORREF c) { labelTextColor = c; }
    COLORREF GetLabelTextColor() const { return labelTextColor; }
    void SetPieRatioTextColor(COLORREF c) { pieRatioTextColor = c; }
    COLORREF GetPieRatioTextColor() const { return pieRatioTextColor; }
    void SetBkColor(COLORREF c) { bkColor = c; }
    COLORREF GetBkColor() const { return bkColor; }
    void SetStyleEx(DWORD s) { styleEx = s; }
    DWORD GetStyleEx() const { return styleEx; }
    void SetSolidHeight(int h) { solidHeight = h; }

protected:
    virtual void InitMemDC(const CRect& rect);
    virtual void ClearMemDC();
    virtual void CalcClient();
    virtual void CalcPieItem();
    virtual void Draw(CDC* dc);
    virtual void DrawTitle(CDC* dc);
    virtual void DrawLabel(CDC* dc);
    virtual void DrawPie(CDC* dc);
    CRect GetPieRect() const;
    // The legend line of an item: a space after the colon marks ratios under a tenth.
    static CString LegendText(const PieItem& item);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

    DWORD styleEx = 0;
    CRect clientRect, titleRect, labelRect, pieRect;
    int solidHeight = 0;
    CString title;
    CDC memDC;
    CBitmap memBitmap;
    CBitmap* memOldBitmap = nullptr;
    CFont titleFont, labelFont;
    COLORREF bkColor;
    COLORREF titleTextColor;
    COLORREF labelTextColor;
    COLORREF pieRatioTextColor = RGB(255, 255, 255);
    std::vector<PieItem> items;

private:
    // The slices of one pass, each drawn by `slice` (rectangle, start, end, item), in the
    // rectangle R moved down by `dy`.
    template <class Fn> void ForEachSlice(const CRect& r, int dy, Fn&& slice) const;
    int LineHeight(CDC* dc) const;
};
