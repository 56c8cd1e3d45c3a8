// A sample main frame as the terminal builds one: a menu bar made at run time, a tool bar of
// check-group buttons, a list docked on the left, a message pane docked at the bottom, a chart
// view in the rest, and a modeless dialog over it. Used by the frame tests and the screenshot.
#pragma once

#include "platform/winui/app.h"
#include "platform/winui/dialog.h"
#include "platform/winui/imagelist.h"
#include "platform/winui/menu.h"
#include "platform/winui/toolbar.h"

#include <memory>
#include <vector>

namespace frame_sample {

constexpr UINT kFrameResource = 30100;
constexpr UINT kOpen = 32771, kExit = 32772, kDayChart = 32773, kWeekChart = 32774, kMonthChart = 32775,
               kLocked = 32776, kAbout = 32777;
constexpr UINT kLeftBar = AFX_IDW_CONTROLBAR_FIRST + 0x40, kBottomBar = AFX_IDW_CONTROLBAR_FIRST + 0x41;
constexpr UINT kFinderDialog = 30200;
constexpr int kLeftWidth = 150, kBottomHeight = 90;

// A bar of a fixed breadth docked along an edge, with a caption strip and one child control
// filling the rest.
class PanelBar : public CControlBar {
public:
    PanelBar(LPCTSTR caption, int breadth) : caption_(caption), breadth_(breadth) { m_bAutoDelete = TRUE; }
    BOOL Create(CFrameWnd* frame, DWORD align, UINT id);
    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    void DoPaint(CDC* dc) override;
    std::unique_ptr<CWnd> content;

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    CString caption_;
    int breadth_;
};

class ChartView : public CView {
    DECLARE_DYNCREATE(ChartView)

public:
    void OnDraw(CDC* dc) override;
};

class SampleFrame : public CFrameWnd {
    DECLARE_DYNCREATE(SampleFrame)

public:
    SampleFrame();
    std::vector<UINT> commands;  // the commands the frame has handled, in order
    UINT chart = kDayChart;
    CToolBar toolbar;
    PanelBar* left = nullptr;
    PanelBar* bottom = nullptr;
    CMenu menu;
    CImageList images;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;

private:
    void OnOpen() { commands.push_back(kOpen); }
    void OnChart(UINT id) {
        commands.push_back(id);
        chart = id;
    }
    void OnUpdateChart(CCmdUI* ui) { ui->SetRadio(ui->m_nID == chart); }
    void OnAbout() { commands.push_back(kAbout); }
};

// Registers the frame's strings and the dialog's template (once).
void RegisterResources();
// The frame with its view, shown at `where`.
SampleFrame* CreateSampleFrame(const CRect& where);

}  // namespace frame_sample
