/*
 * Builds a small main frame with a menu bar, a tool bar, two panel bars holding a child control
 * each, and a chart view, so that layout, docking and command routing can be tried on real
 * windows. CreateSampleFrame registers the resources and then creates the frame; during that call
 * OnCreate lets the base class make the view, then adds the menu and docks the bars. The
 * constructor maps the commands, and the frame's chart field links the chart commands to the
 * checked button.
 */
#include "frame_sample.h"

#include "platform/winui/commonctrls.h"
#include "platform/winui/resource.h"
#include "platform/winui/stdctrls.h"

#include <algorithm>

namespace frame_sample {

IMPLEMENT_DYNCREATE(ChartView, CView)
IMPLEMENT_DYNCREATE(SampleFrame, CFrameWnd)

BOOL PanelBar::Create(CFrameWnd* frame, DWORD align, UINT id) {
    // The empty rectangle is enough, since the layout sizes the bar later from CalcFixedLayout.
    // WS_CLIPCHILDREN keeps the background fill in DoPaint off the content control.
    if (!CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), frame, id)) return FALSE;
    SetBarStyle(align | CBRS_SIZE_FIXED);
    return TRUE;
}

// Only the breadth is the bar's own; 32767 asks for as much length as the dock can give. A
// stretched vertical bar of breadth 150 answers 150 x 32767.
CSize PanelBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    if (horz) return CSize(stretch ? 32767 : breadth_, breadth_);
    return CSize(breadth_, stretch ? 32767 : breadth_);
}

void PanelBar::DoPaint(CDC* dc) {
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    CRect title(r.left, r.top, r.right, r.top + 18);
    dc->FillSolidRect(&title, RGB(0, 70, 140));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(255, 255, 255));
    title.left += 4;
    dc->DrawText(caption_, &title, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

void PanelBar::OnSize(UINT type, int cx, int cy) {
    CControlBar::OnSize(type, cx, cy);
    // Leaves 2 pixels at the sides and bottom and 20 at the top, clear of the 18 pixel caption: a
    // bar of 150 x 400 gives its content 146 x 378. The content is set after the bar is created,
    // so it can still be null here, and the clamp keeps a tiny bar from asking for a negative
    // size.
    if (content && content->m_hWnd) content->MoveWindow(2, 20, std::max(0, cx - 4), std::max(0, cy - 22));
}

void ChartView::OnDraw(CDC* dc) {
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, RGB(0, 0, 0));
    CPen grid(PS_DOT, 1, RGB(120, 0, 0));
    CPen* old = dc->SelectObject(&grid);
    for (int y = r.top + 30; y < r.bottom; y += 40) dc->MoveTo(r.left, y), dc->LineTo(r.right, y);
    // The pen must be out of the device context before its destructor deletes it; the candle pens
    // below follow the same rule.
    dc->SelectObject(old);
    // A few candles, hollow red and solid green.
    for (int i = 0; i < 12; ++i) {
        // These are y coordinates, which grow downwards, so close < open is a rise. For i = 3,
        // open is 120 + 111 % 60 = 171 and close is 120 + 159 % 60 = 159: a hollow red candle.
        const int x = 20 + i * 22, open = 120 + (i * 37) % 60, close = 120 + (i * 53) % 60;
        const COLORREF c = close < open ? RGB(255, 60, 60) : RGB(0, 200, 100);
        CPen pen(PS_SOLID, 1, c);
        CPen* was = dc->SelectObject(&pen);
        dc->MoveTo(x + 5, std::min(open, close) - 12);
        dc->LineTo(x + 5, std::max(open, close) + 12);
        dc->SelectObject(was);
        // The extra pixel keeps a body visible when both values are equal, as for i = 0, where
        // open and close are 120.
        CRect body(x, std::min(open, close), x + 11, std::max(open, close) + 1);
        CBrush outline(c);
        if (close < open) dc->FrameRect(&body, &outline);
        else dc->FillSolidRect(&body, c);
    }
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(255, 255, 0));
    dc->TextOut(8, 6, L"600000 璞岑银行  日线");
}

SampleFrame::SampleFrame() {
    MapCommand(kOpen, &SampleFrame::OnOpen);
    // Both ranges rely on the three chart ids being consecutive, so an id placed between them
    // would reach the chart handlers too.
    MapCommandRange(kDayChart, kMonthChart, &SampleFrame::OnChart);
    MapUpdateCommandUIRange(kDayChart, kMonthChart, &SampleFrame::OnUpdateChart);
    MapCommand(kAbout, &SampleFrame::OnAbout);
}

namespace {
// A 16 x 15 tool bar picture: a coloured square with a darker frame.
void add_image(CImageList& list, COLORREF color) {
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 16, 15);
    CBitmap* old = dc.SelectObject(&bitmap);
    // Magenta is the mask colour passed to Add below, so the 2 pixel border around the square
    // becomes transparent.
    dc.FillSolidRect(0, 0, 16, 15, RGB(255, 0, 255));
    dc.FillSolidRect(2, 2, 12, 11, color);
    dc.Draw3dRect(2, 2, 12, 11, RGB(0, 0, 0), RGB(0, 0, 0));
    // The bitmap has to be deselected before the image list can read it.
    dc.SelectObject(old);
    list.Add(&bitmap, RGB(255, 0, 255));
}
}  // namespace

int SampleFrame::OnCreate(LPCREATESTRUCT cs) {
    // The base class creates the view from the create context, so it runs first. Returning -1 here
    // or below makes the creation of the frame fail.
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    // The menu bar.
    menu.CreateMenu();
    CMenu file, chart;
    file.CreatePopupMenu();
    file.AppendMenu(MF_STRING, kOpen, L"打开(&O)");
    file.AppendMenu(MF_SEPARATOR);
    file.AppendMenu(MF_STRING, kLocked, L"锁定");
    file.AppendMenu(MF_STRING, kExit, L"退出(&X)");
    chart.CreatePopupMenu();
    chart.AppendMenu(MF_STRING, kDayChart, L"日线");
    chart.AppendMenu(MF_STRING, kWeekChart, L"周线");
    chart.AppendMenu(MF_STRING, kMonthChart, L"月线");
    // Detach hands the popup to the menu bar, which destroys it with itself. Without it the local
    // CMenu would destroy the popup when this function returns.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), L"文件(&F)");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(chart.Detach()), L"分析(&A)");
    menu.AppendMenu(MF_STRING, kAbout, L"关于");
    SetMenu(&menu);

    // The tool bar: the chart buttons form a check group.
    if (!toolbar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_GRIPPER)) return -1;
    images.Create(16, 15, ILC_COLOR32 | ILC_MASK, 6, 1);
    for (COLORREF c : {RGB(240, 200, 0), RGB(220, 40, 40), RGB(40, 160, 60), RGB(40, 90, 220), RGB(128, 128, 128)}) add_image(images, c);
    toolbar.GetToolBarCtrl().SetImageList(&images);
    // The five pictures above follow the order of the five ids that are not separators. Separators
    // do count as positions, which puts the chart buttons at 2, 3 and 4.
    const UINT ids[] = {kOpen, ID_SEPARATOR, kDayChart, kWeekChart, kMonthChart, ID_SEPARATOR, kLocked};
    toolbar.SetButtons(ids, 7);
    for (int i : {2, 3, 4}) toolbar.SetButtonStyle(i, TBBS_CHECKGROUP);

    // The bars on the left and at the bottom, each with its content.
    left = new PanelBar(L"自选股", kLeftWidth);
    bottom = new PanelBar(L"信息", kBottomHeight);
    if (!left->Create(this, CBRS_ALIGN_LEFT, kLeftBar) || !bottom->Create(this, CBRS_ALIGN_BOTTOM, kBottomBar)) return -1;
    auto list = std::make_unique<CListBox>();
    // The size is a placeholder; PanelBar::OnSize fits the control once docking gives the bar its
    // real size.
    list->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, CRect(0, 0, 10, 10), left, 1);
    for (LPCTSTR s : {L"600000 璞岑银行", L"600036 茗棠银行", L"000001 珀岚银行", L"000002 沃蓁A"}) list->AddString(s);
    left->content = std::move(list);
    auto pane = std::make_unique<CEdit>();
    pane->Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, CRect(0, 0, 10, 10), bottom, 1);
    pane->SetWindowText(L"09:30:00 开盘\r\n09:31:05 璞岑银行 成交 12.35");
    bottom->content = std::move(pane);

    // The frame has to enable docking first, as this creates the dock bars that the DockControlBar
    // calls below refer to.
    EnableDocking(CBRS_ALIGN_ANY);
    toolbar.EnableDocking(CBRS_ALIGN_ANY);
    left->EnableDocking(CBRS_ALIGN_ANY);
    bottom->EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&toolbar, AFX_IDW_DOCKBAR_TOP);
    DockControlBar(left, AFX_IDW_DOCKBAR_LEFT);
    DockControlBar(bottom, AFX_IDW_DOCKBAR_BOTTOM);
    return 0;
}

void RegisterResources() {
    // The initializer of a static local runs once, so later calls register nothing again.
    static bool done = [] {
        RegisterStringResource(kFrameResource, L"行情终端\n\n");
        RegisterStringResource(kOpen, L"打开一个板块\n打开");
        RegisterStringResource(kDayChart, L"显示日线\n日线");
        DialogTemplate t;
        t.id = kFinderDialog;
        t.caption = L"条件选股";
        t.x = 0, t.y = 0, t.cx = 200, t.cy = 96;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        t.items = {dlg::LText(L"条件:", -1, 8, 10, 30, 10),
                   dlg::ComboBox(1001, 42, 8, 150, 80, CBS_DROPDOWNLIST | WS_TABSTOP),
                   dlg::LText(L"周期:", -1, 8, 28, 30, 10),
                   dlg::EditText(1002, 42, 26, 60, 14, ES_NUMBER | WS_TABSTOP),
                   dlg::AutoCheckBox(L"剔除停牌", 1003, 110, 28, 80, 10, WS_TABSTOP),
                   dlg::DefPushButton(L"选股", IDOK, 86, 74, 50, 14, WS_TABSTOP),
                   dlg::PushButton(L"关闭", IDCANCEL, 142, 74, 50, 14, WS_TABSTOP)};
        RegisterDialogTemplate(t);
        return true;
    }();
    (void)done;
}

SampleFrame* CreateSampleFrame(const CRect& where) {
    RegisterResources();
    auto* frame = new SampleFrame;
    CCreateContext context;
    // The frame creates its view from this runtime class, which is why ChartView needs the
    // DYNCREATE macros.
    context.m_pNewViewClass = RUNTIME_CLASS(ChartView);
    if (!frame->Create(nullptr, L"行情终端", WS_OVERLAPPEDWINDOW | WS_VISIBLE, where, nullptr, nullptr, 0, &context)) return nullptr;
    // An active view is what GetActiveView answers and what commands are routed through, so it is
    // set before the frame is handed out.
    if (auto* view = dynamic_cast<CView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST))) frame->SetActiveView(view);
    frame->RecalcLayout();
    return frame;
}

}  // namespace frame_sample
