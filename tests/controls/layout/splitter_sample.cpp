/*
 * Builds a sample page out of nested splitters: a chart above two lists on the left and an info
 * pane on the right. WriteSkins must first put the two scroll bar bitmaps into the folder that
 * CreateSamplePage is given. CreateSamplePage then splits the cells from the outside in, puts a
 * SampleView into each leaf cell and calls its Setup, which adds the skinned bars. From then on
 * OnSize keeps the bars at the edges and OnDraw paints fixed sample content chosen by the view's
 * kind.
 */
#include "splitter_sample.h"

#include "skin_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace splitter_sample {

IMPLEMENT_DYNCREATE(SampleView, CView)

namespace {
constexpr COLORREF kBack = RGB(0, 0, 0), kRise = RGB(255, 60, 60), kFall = RGB(0, 200, 100), kTitle = RGB(255, 255, 0),
                   kText = RGB(200, 200, 200), kHeader = RGB(130, 130, 150), kGrid = RGB(120, 0, 0);

// A skin of 16-pixel cells that looks like a dark scroll bar: arrows with a triangle, a framed
// thumb, a dark shaft and a three-line grip on white (transparent).
COLORREF skin_pixel(int x, int y, bool vertical) {
    // The column of the 5 x 4 grid selects the part and the row its state.
    const int column = x / 16, row = y / 16;
    // Working along and across the bar lets one set of shapes serve both directions; a horizontal
    // skin just swaps x and y.
    const int along = vertical ? y % 16 : x % 16, across = vertical ? x % 16 : y % 16;
    static const COLORREF faces[] = {RGB(52, 52, 62), RGB(74, 74, 96), RGB(100, 100, 140), RGB(38, 38, 40)};
    const COLORREF face = faces[row];
    const COLORREF ink = row == 3 ? RGB(80, 80, 84) : RGB(225, 225, 235);
    const COLORREF edge = RGB(18, 18, 22);
    const bool rim = along == 0 || along == 15 || across == 0 || across == 15;
    switch (column) {
        case 0:
        case 1: {
            if (rim) return edge;
            // A triangle pointing to the bar's start (first arrow) or end (second arrow).
            const int depth = column == 0 ? along - 5 : 10 - along;
            // Twice across less 15 measures from the centre line between pixels 7 and 8. At depth
            // 0 the limit is 1, which gives the two pixels 7 and 8; at depth 5 it is 11, which
            // gives 2 to 13.
            if (depth >= 0 && depth <= 5 && std::abs(2 * across - 15) <= 2 * depth + 1) return ink;
            return face;
        }
        // The brightest face channel is 140, so adding 28 at most cannot overflow a byte.
        case 2: return rim ? edge : RGB(GetRValue(face) + 20, GetGValue(face) + 20, GetBValue(face) + 28);
        case 3: return across == 0 || across == 15 ? RGB(14, 14, 16) : RGB(28, 28, 34);
        default:
            if ((along == 6 || along == 8 || along == 10) && across >= 4 && across <= 11) return RGB(170, 170, 190);
            return RGB(255, 255, 255);
    }
}

// Widens byte by byte, which suits plain ASCII paths.
std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

void draw_chart(CDC* dc, const CRect& r) {
    CPen grid(PS_DOT, 1, kGrid);
    CPen* old = dc->SelectObject(&grid);
    for (int y = r.top + 40; y < r.bottom; y += 50) dc->MoveTo(r.left, y), dc->LineTo(r.right, y);
    // The pen must be out of the device context before it is destroyed, so the old one is put
    // back; the candle and average pens follow the same rule.
    dc->SelectObject(old);
    // A swing with some noise around the middle of the chart.
    const int middle = (r.top + r.bottom) / 2, swing = r.Height() / 4;
    int close = middle;
    CPoint average[64];
    int count = 0;
    // Candles stand 14 pixels apart and stop short of the right edge. The limit of 64 is the size
    // of the average array.
    for (int i = 0; r.left + 16 + i * 14 < r.right - 10 && i < 64; ++i) {
        // Each candle opens where the one before it closed, so the row has no gaps.
        const int open = close;
        // The noise comes from i alone and lies between -11 and 11, so each repaint draws the same
        // chart.
        const int target = middle - static_cast<int>(swing * std::sin(i / 7.0)) + (i * 37) % 23 - 11;
        close = std::clamp(target, r.top + 40, r.bottom - 40);
        const int x = r.left + 16 + i * 14;
        const COLORREF c = close < open ? kRise : kFall;  // y grows downwards: a smaller y is a higher price
        CPen pen(PS_SOLID, 1, c);
        CPen* was = dc->SelectObject(&pen);
        dc->MoveTo(x + 4, std::min(open, close) - 9);
        dc->LineTo(x + 4, std::max(open, close) + 9);
        dc->SelectObject(was);
        // The extra pixel keeps a body visible when open and close are equal.
        CRect body(x, std::min(open, close), x + 9, std::max(open, close) + 1);
        CBrush brush(c);
        // Rising candles are hollow and falling ones filled. Equal prices count as falling, as in
        // the choice of colour above.
        if (close < open) dc->FrameRect(&body, &brush);
        else dc->FillSolidRect(&body, c);
        average[count++] = CPoint(x + 4, (open + close) / 2);
    }
    CPen line(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* was = dc->SelectObject(&line);
    // A line needs at least two points; a very narrow chart may have fewer.
    if (count > 1) dc->Polyline(average, count);
    dc->SelectObject(was);
    dc->SetTextColor(kTitle);
    dc->TextOut(r.left + 8, r.top + 6, L"600000 璞岑银行  日线  MA5");
}

// Writes a header and then one text line every 22 pixels, stopping at the bottom edge. With a
// count of 0 rows is never read and may be null.
void draw_rows(CDC* dc, const CRect& r, const wchar_t* header, const wchar_t* const rows[], int count) {
    dc->SetTextColor(kHeader);
    dc->TextOut(r.left + 8, r.top + 6, header);
    for (int i = 0; i < count && r.top + 30 + i * 22 < r.bottom; ++i) {
        // The colour follows the row's place in a cycle of three, not the figures in its text.
        dc->SetTextColor(i % 3 == 1 ? kFall : i % 3 == 2 ? kText : kRise);
        dc->TextOut(r.left + 8, r.top + 30 + i * 22, rows[i]);
    }
}
}  // namespace

BOOL SampleView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style &= ~WS_BORDER;  // the splitter frames its views
    cs.style |= WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

// Needs a view that already has its window, as the bars become its children. Each kind of content
// gets a vertical bar; only the chart also gets a horizontal one.
void SampleView::Setup(Content what, const std::wstring& vertical_skin, const std::wstring& horizontal_skin) {
    content = what;
    vertical.Create(WS_CHILD | WS_VISIBLE | SBS_VERT | SSBS_GRIPPER, CRect(0, 0, 16, 100), this, 1);
    vertical.SetCtrlBitmap(vertical_skin.c_str(), TRUE);
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, 199, 40, what == Content::Quotes ? 30 : 0, 0};
    vertical.SetScrollInfo(&si);
    if (what == Content::Chart) {
        horizontal.Create(WS_CHILD | WS_VISIBLE | SSBS_GRIPPER, CRect(0, 0, 100, 16), this, 2);
        horizontal.SetCtrlBitmap(horizontal_skin.c_str(), TRUE);
        // The last position is 999 - 120 + 1 = 880, so the chart starts scrolled to its right end.
        SCROLLINFO h{sizeof(h), SIF_ALL, 0, 999, 120, 880, 0};
        horizontal.SetScrollInfo(&h);
    }
    CRect client;
    GetClientRect(&client);
    // The view may have had its size before the bars existed, so the layout is run once by hand.
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
}

void SampleView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    // WM_SIZE can come before Setup has made the bars; one without a window counts as 0 wide.
    const int across = vertical.m_hWnd ? vertical.GetCtrlBreadth() : 0;
    const int below = horizontal.m_hWnd ? horizontal.GetCtrlBreadth() : 0;
    // Both bars stop short of the corner they would share. In a 300 x 200 view with 16 pixel bars
    // the vertical one is 184 high and the horizontal one 284 wide.
    if (vertical.m_hWnd) vertical.MoveWindow(cx - across, 0, across, std::max(0, cy - below));
    if (horizontal.m_hWnd) horizontal.MoveWindow(0, cy - below, std::max(0, cx - across), below);
}

void SampleView::OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view) {
    // The parent gets a nonzero value only when this very view is being activated. A view losing
    // activation, or told of another one's, sends 0.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_SPLITTER_VIEW_ACTIVE, activate && activate_view == this, reinterpret_cast<LPARAM>(this));
    CView::OnActivateView(activate, activate_view, deactive_view);
}

void SampleView::OnDraw(CDC* dc) {
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, kBack);
    dc->SetBkMode(TRANSPARENT);
    switch (content) {
        case Content::Chart: draw_chart(dc, r); break;
        case Content::Quotes: {
            static const wchar_t* const rows[] = {
                L"600000 璞岑银行   10.25   +0.12   +1.18%", L"600036 茗棠银行   35.60   -0.44   -1.22%",
                L"600519 栖霭酒业 1689.00   +0.00    0.00%", L"601318 弥砾保险   48.31   +0.95   +2.01%",
                L"000001 珀岚银行   11.02   -0.08   -0.72%", L"000858 芷醴坊    152.40   +0.00    0.00%",
                L"300750 蔺苔新能  201.88   +3.50   +1.76%", L"002594 峦骁车    245.10   -2.30   -0.93%",
            };
            draw_rows(dc, r, L"代码   名称       最新    涨跌    涨幅", rows, 8);
            break;
        }
        case Content::Ticks: {
            static const wchar_t* const rows[] = {
                L"14:56:51  10.25   312", L"14:56:54  10.24   88", L"14:56:57  10.24   1024", L"14:57:00  10.25   45",
                L"14:57:03  10.26   230", L"14:57:06  10.25   17", L"14:57:09  10.25   600", L"14:57:12  10.24   96",
            };
            draw_rows(dc, r, L"时间      价格    现量", rows, 8);
            break;
        }
        case Content::Info: draw_rows(dc, r, L"F10 资料", nullptr, 0); break;
    }
}

SamplePage::~SamplePage() {
    // Destroying the window also deletes the frame object, so frame must not be used after this.
    // The splitter object is freed second, when its window has gone with the frame.
    if (frame && frame->m_hWnd) frame->DestroyWindow();
    splitter.reset();
}

void WriteSkins(const std::string& folder) {
    // 80 x 64 pixels are five columns and four rows of 16 pixel cells, the grid that skin_pixel
    // divides by.
    layout_test::WriteBitmapFile(folder + "/scroll_v.bmp", 80, 64, [](int x, int y) { return skin_pixel(x, y, true); });
    layout_test::WriteBitmapFile(folder + "/scroll_h.bmp", 80, 64, [](int x, int y) { return skin_pixel(x, y, false); });
}

std::unique_ptr<SamplePage> CreateSamplePage(const CRect& where, const std::string& folder) {
    auto page = std::make_unique<SamplePage>();
    page->frame = new CFrameWnd;
    // A null result means that a window could not be created.
    if (!page->frame->Create(nullptr, L"版面 - 分割窗口", WS_POPUP | WS_VISIBLE, where)) return nullptr;
    page->splitter = std::make_unique<CSSplitterWnd>();
    CRect client;
    page->frame->GetClientRect(&client);
    CSSplitterWnd& s = *page->splitter;
    if (!s.Create(page->frame, client, nullptr, WS_CHILD | WS_VISIBLE)) return nullptr;
    s.SetSpace(2);
    s.SetBkColor(RGB(24, 24, 30));
    s.SetSelectedBorderColor(RGB(255, 200, 0));

    // Two columns, 7 : 2; the left one holds the chart above a row of two lists.
    CSSplitter* root = s.GetSplitter();
    // One row of two columns; the widths of 700 and 200 below set the share of 7 to 2.
    root->Split(1, 2);
    root->SetFoldTypeMask(2);
    root->SetColumnWidth(0, 700);
    root->SetColumnWidth(1, 200);
    root->AdjustLayout();
    // Splits cell (0, 0) into two rows. The cell has a child table to fetch only after this call,
    // and the same holds for the lists below.
    root->Split(0, 0, 2, 1);
    auto* left = static_cast<CSSplitter*>(root->GetGrid(0, 0)->GetChildTable());
    left->SetRowHeight(0, 320);
    left->SetRowHeight(1, 200);
    left->AdjustLayout();
    left->Split(1, 0, 1, 2);
    auto* lists = static_cast<CSSplitter*>(left->GetGrid(1, 0)->GetChildTable());
    lists->SetColumnWidth(0, 60);
    lists->SetColumnWidth(1, 40);
    lists->AdjustLayout();

    const std::wstring vskin = wide(folder + "/scroll_v.bmp"), hskin = wide(folder + "/scroll_h.bmp");
    auto place = [&](CSSplitter* table, int row, int column, Content what) {
        auto* view = static_cast<SampleView*>(s.CreateView(RUNTIME_CLASS(SampleView), nullptr));
        static_cast<CSSplitterGrid*>(table->GetGrid(row, column))->SetView(view);
        // Setup comes after SetView, so the view is already in its cell when the bars are made and
        // first laid out.
        view->Setup(what, vskin, hskin);
        return view;
    };
    page->chart = place(left, 0, 0, Content::Chart);
    page->quotes = place(lists, 0, 0, Content::Quotes);
    page->ticks = place(lists, 0, 1, Content::Ticks);
    page->info = place(root, 0, 1, Content::Info);
    page->right_fold = root;
    // The views were added after the last AdjustLayout, so the splitter and then the frame lay
    // themselves out once more.
    s.RecalcLayout();
    page->frame->RecalcLayout();
    // The main frame's fold request, as the program passes it on.
    s.OnSplitterFold(1, 2);
    s.SetActivePane(page->chart);
    return page;
}

}  // namespace splitter_sample
