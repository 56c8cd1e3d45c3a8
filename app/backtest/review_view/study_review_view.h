// The single-indicator back-test view (type 41): the K-line pane of the last run on the left; on
// the right, 420 pixels wide, the run's sixteen figures, the buttons "重新评测" and "导出结果", and
// a sheet of the fills. It owns the run: the settings dialog opens on activation until a run has
// loaded a formula, and every started run's results replace the shown ones when it has ended.
#pragma once

#include "app/backtest/drill/xbutton.h"
#include "app/backtest/study_review_run.h"
#include "app/pages/base_view.h"
#include "app/pages/sheets/vr_sheet_wnd.h"

#include <array>
#include <vector>

class CStudyReviewTAView;
class XTAData;

class CStudyReviewView : public CBaseView, public VRSheetDelegate {
    DECLARE_DYNCREATE(CStudyReviewView)

public:
    enum : UINT { kOpenSetting = 6801, kExportResult = 6802 };
    static constexpr UINT kSheetId = 532;
    static constexpr int kRightWidth = 420;
    static constexpr int kPanelHeight = 180;
    static constexpr int kStripBottom = 217;

    // One figure of the summary panel.
    struct SummaryEntry {
        CString label;
        CString value;
        int colour = 0;
    };

    CStudyReviewView();
    ~CStudyReviewView() override;

    uint16_t GetViewType() override { return 41; }
    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void Activate() override;
    void Deactivate() override;
    void Redraw() override;
    void ShowFormula(const std::string& name, int window) override;
    void OnFormulaChanged(const std::string& name) override;
    int OnCommands6801(UINT id) override;
    bool GetCell(UINT sheet_id, int row, int column, DWORD param, VRSheetCell* cell) override;

    // The settings dialog; on OK the settings are stored and a run follows.
    void OpenSetting();
    void ExportResult();
    // Called when a started run has ended, on the UI thread.
    void ShowChartData();
    void SyncSheetRows();

    // The sixteen figures; empty before the first run (the panel draws nothing then).
    std::vector<SummaryEntry> SummaryEntries() const;

    XStudyReviewRun& GetRun() { return m_run; }
    CStudyReviewTAView* GetPane() const { return m_pane; }
    CVRSheetWnd& GetSheet() { return m_sheet; }
    XButton& GetButton(int n) { return m_buttons[static_cast<size_t>(n)]; }
    const CRect& GetChartRect() const { return m_rcChart; }
    const CRect& GetPanelRect() const { return m_rcPanel; }
    const CRect& GetStripRect() const { return m_rcStrip; }
    const CRect& GetSheetRect() const { return m_rcSheet; }
    // The data object the pane was last bound to (the replay's own, or its part from the start date).
    const boost::shared_ptr<XTAData>& GetShownData() const { return m_shownData; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    // Answers the inspection socket (study_review_view_probe.cpp).
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    bool CreateSheet();
    void CreateButtons();
    bool CreateChart();
    void ApplySheetColours();
    void ApplyButtonColours();
    void InitColumns();
    void LayoutButtons();
    void DrawSummary(CDC* dc);
    void DrawFrame(CDC* dc);
    // Forwards a mouse event to the buttons; true when one of them asked for a redraw.
    bool ForwardMouse(int (XButton::*handler)(UINT, int, int), UINT flags, CPoint point);
    void OnRunFinished();

    XStudyReviewRun m_run;
    // The settings of the shown run: a later start that fails does not change what is shown.
    StudyReviewSetting m_shownSetting;
    bool m_hasShownRun = false;
    double m_shownDrawdown = 0;
    boost::shared_ptr<XTAData> m_shownData;
    // A child window: it frees itself with its window.
    CStudyReviewTAView* m_pane = nullptr;
    CVRSheetWnd m_sheet;
    std::array<XButton, 2> m_buttons;
    std::vector<XButton*> m_mousePanes;
    CRect m_rcChart, m_rcPanel, m_rcStrip, m_rcSheet;
};

// Makes the back-test view the view factory's class of view type 41.
void RegisterStudyReviewViews();
