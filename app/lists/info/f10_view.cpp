/*
 * Shows a symbol's information text and lets the user scroll it, jump to its sections and step to
 * other symbols. ChangeSymbol only notes the symbol; RequestData asks the server and shows what
 * the local store holds at that moment, and the recovery event loads the page again. LoadText
 * fills m_text and goes back to the first line, and drawing starts from m_first, which scrolling
 * changes through ScrollTo. RecalcLayout supplies the rectangles and the lines per page.
 * DrawSections records where each title was painted, and SectionAt relies on that for clicks and
 * the cursor.
 */
#include "app/lists/info/f10_view.h"

#include "app/lists/info/f10_quick_commands.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"
#include "app/lists/blocks/scroll_bar_skin.h"
#include "app/pages/view_manager.h"
#include "app/shell/event_man.h"
#include "app/shell/symbol_manager.h"
#include "base/common/text_codec.h"
#include "base/common/xstr.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

IMPLEMENT_DYNCREATE(CF10View, CBaseView)

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

constexpr int kBodyFont = 5, kSectionFont = 5, kTitleFont = 5, kBarFont = 16;
constexpr int kBackground = 1, kTextSlot = 9, kTitleSlot = 16, kRuleSlot = 22, kSectionSlot = 121;
constexpr int kSectionGap = 20, kQuickBarHeight = 16, kEntryPadding = 6;
constexpr uint8_t kPage = 1;
constexpr UINT kWebF10Page = 4416;

CString Text(const char* utf8) { return XStr::ASC2UNC(XStr::UTF82GBK(utf8)); }

// Measures in the font that is selected at that moment, so a caller has to select its own font
// first.
int CharHeight(CDC* dc) { return dc->GetTextExtent(CString(L"字")).cy; }

}  // namespace

F10QuickBar::F10QuickBar(CWnd* owner) : XWQuickBar(owner)
{
    // Without this font in the table, m_font keeps what the base class gave it.
    if (CFont* font = XGetFont(kBarFont)) m_font = font;
}

int F10QuickBar::ContentWidth() const
{
    // Falls back to a context without a window, so the width can be asked for before the owner's
    // window exists.
    CClientDC dc(m_owner && m_owner->GetSafeHwnd() ? m_owner : nullptr);
    XFontSelector font(&dc, m_font);
    int width = 0;
    // Two captions 60 and 50 pixels wide give 60 + 6 + 50 + 6 = 122.
    for (const XQuickBarItem& item : GetItems()) width += dc.GetTextExtent(item.caption).cx + kEntryPadding;
    return width;
}

void RegisterF10View() { single<CViewManager>().RegisterViewClass(44, RUNTIME_CLASS(CF10View)); }

CF10View::CF10View() : m_hBar(std::make_unique<CSScrollBar>()), m_vBar(std::make_unique<CSScrollBar>()), m_quickBar(this)
{
    m_quickBar.SetBkColor(XGetColor(kBackground));
    m_quickBar.SetBorder(XWindow::kBottomBorder);
}

CF10View::~CF10View() = default;

int CF10View::OnCreate(LPCREATESTRUCT cs)
{
    // The bars need this window as their parent, so nothing more is created when the base class
    // fails.
    if (CBaseView::OnCreate(cs) == -1) return -1;
    m_hBar->Create(WS_CHILD | 0x1000, CRect(0, 0, 0, 0), this, kHScrollId);
    m_hBar->ShowWindow(SW_HIDE);
    m_vBar->Create(WS_CHILD | 0x1001, CRect(0, 0, 0, 0), this, kVScrollId);
    m_vBar->ShowWindow(SW_SHOW);
    // Comes after both Create calls, because a bar without a window is skipped and would stay
    // unskinned.
    ApplySkin();
    m_quickBar.AddItem(kPrevSymbol, 0, Text("前一品种"), Text("前一品种"), false, -1);
    m_quickBar.AddItem(kNextSymbol, 0, Text("下一品种"), Text("下一品种"), false, -1);
    m_quickBar.AddItem(kWebMode, 0, Text("网页模式"), Text("切换到网页模式"), false, -1);
    return 0;
}

void CF10View::ApplySkin()
{
    for (CSScrollBar* bar : {m_hBar.get(), m_vBar.get()})
        if (bar->m_hWnd) bar->SetBorderColor(XGetColor(kBackground));
    SkinScrollBars(*m_hBar, *m_vBar);
}

void CF10View::SubscribeEvents()
{
    GetReceiver().Subscribe(105);
    GetReceiver().Subscribe(static_cast<int>(q_event_kind::F10_recovery));
    single<CEventMan>().AddReceiver(&GetReceiver());
}

// ---- the text ----

void CF10View::LoadText()
{
    qen::binbuffer page;
    std::wstring text;
    if (QuoApi::GetF10Content(m_symbol, kPage, page) != 0) {
        // The notice takes the same way as a real page: the leading line feed makes an empty line
        // that Split drops, which leaves one line that starts with a tab and no sections.
        text = Text("\n\t暂无此产品F10资料!").GetString();
    } else {
        // Converted straight into the text the page keeps (up to a NUL, as every page text):
        // a megabyte page is not copied again on its way.
        const std::string bytes = page.to_string();
        text = qen::text::gbk_to_wide(std::string_view(bytes.c_str()));
    }
    m_text.Split(std::move(text));
    // The old position could lie behind the end of a shorter text. The scroll bar is not told
    // here; both callers do that next.
    m_first = 0;
}

void CF10View::ChangeSymbol(const symbol_info& symbol)
{
    // Market 0 with an empty code stands for no symbol: the present one stays, and so does a
    // request still pending for it.
    if (symbol.market == 0 && symbol.code.empty()) return;
    m_symbol = symbol;
    // Loading waits for RequestData, so several changes in a row lead to a single request for the
    // last symbol.
    m_dataRequested = true;
}

void CF10View::RequestData(bool force)
{
    // Unless forced, this runs once for each change of symbol, since the mark is cleared right
    // after.
    if (!force && !m_dataRequested) return;
    m_dataRequested = false;
    NetApi::RequestF10(m_symbol, kPage);
    // Does not wait for the server: the store's present content, or the notice, is shown until the
    // recovery event comes.
    LoadText();
    UpdateScrollBar();
    InvalidateRect(m_rcBody);
    InvalidateRect(m_rcHeader);
}

void CF10View::OnF10RecoveryEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const dm_evt_F10_recovery*>(evt.get());
    // News about another symbol must not reload this page, because a reload also throws the reader
    // back to the first line.
    if (!e || e->symbol.market != m_symbol.market || e->symbol.code != m_symbol.code) return;
    LoadText();
    UpdateScrollBar();
    InvalidateRect(m_rcBody);
    InvalidateRect(m_rcHeader);
}

void CF10View::Activate()
{
    // Set before the base class runs, so that a data request made from there already finds the
    // screen's current symbol.
    ChangeSymbol(single<CSymbolManager>().GetCurrentSymbol(GetScreenIndex()));
    CBaseView::Activate();
}

void CF10View::Redraw()
{
    ApplySkin();
    m_quickBar.SetBkColor(XGetColor(kBackground));
    m_quickBar.ApplyColors();
    InvalidateRect(m_rcBody);
    InvalidateRect(m_rcHeader);
}

// ---- layout and drawing ----

void CF10View::RecalcLayout()
{
    CBaseView::RecalcLayout();
    const CRect& c = m_rcClient;
    m_rcHeader = CRect(c.left, c.top, c.right, c.top + kHeaderHeight);
    m_rcTitle = CRect(c.left + 5, c.top, c.left + 5 + kTitleWidth, c.top + kHeaderHeight);
    const int width = m_quickBar.ContentWidth();
    m_rcBar = CRect(c.right - width, c.top, c.right, c.top + kQuickBarHeight);
    m_quickBar.SetRect(m_rcBar);
    InvalidateBar();
    // With a client area from 0 to 800 and a bar 200 wide, the name takes 5 to 185, the section
    // titles 185 to 600 and the bar the rest. In a narrow window the right edge can fall left of
    // the left one; then no title fits and none is drawn.
    m_rcSections = CRect(c.left + 5 + kTitleWidth, c.top, c.right - width, c.top + kHeaderHeight);
    m_rcBody = CRect(c.left, c.top + kHeaderHeight, c.right, c.bottom);
    // IsWindowVisible is also false while a parent window is hidden; the body then keeps its full
    // width until the next layout.
    if (m_vBar->m_hWnd && m_vBar->IsWindowVisible()) {
        m_vBar->MoveWindow(c.right - kScrollWidth, c.top + kHeaderHeight, kScrollWidth, c.bottom - (c.top + kHeaderHeight));
        m_rcBody.right = c.right - kScrollWidth;
    }
    // Only whole lines count: a body 500 pixels high holds 22 lines of 22 pixels, and 16 pixels
    // stay empty. UpdateScrollBar uses the result as its page size, so it has to follow.
    m_linesPerPage = std::max(0, m_rcBody.Height()) / kLineHeight;
    UpdateScrollBar();
    InvalidateRect(m_rcHeader);
}

void CF10View::InvalidateBar()
{
    m_quickBar.Invalidate();
    InvalidateRect(m_rcBar);
}

void CF10View::UpdateScrollBar()
{
    if (m_vBar->m_hWnd) {
        // The range runs from 0 to the number of lines, one more than the last index. By the
        // Windows rule, 100 lines with a page of 22 let the thumb reach 100 - 21 = 79, the same
        // line that the End key goes to.
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, static_cast<int>(m_text.lines.size()),
                      static_cast<UINT>(m_linesPerPage), m_first, 0};
        m_vBar->SetScrollInfo(&si, TRUE);
    }
    InvalidateRect(m_rcBody);
}

void CF10View::DrawContent(CDC* dc)
{
    const int saved = dc->SaveDC();
    DrawBody(dc);
    DrawHeader(dc);
    // Drawn last, because DrawHeader fills the whole header, including the part where the bar
    // lies.
    m_quickBar.Draw(dc);
    dc->RestoreDC(saved);
}

void CF10View::DrawBody(CDC* dc)
{
    // OnEraseBkgnd paints nothing, so without this fill the old lines would show through the new
    // ones.
    dc->FillSolidRect(m_rcBody, XGetColor(kBackground));
    XFontSelector font(dc, XGetFont(kBodyFont));
    dc->SetTextColor(XGetColor(kTextSlot));
    dc->SetBkMode(TRANSPARENT);
    // Centres the text in its row: characters 16 pixels high start (22 - 16) / 2 = 3 pixels down.
    const int offset = (kLineHeight - CharHeight(dc)) / 2;
    std::wstring_view line;
    // Ends at a full page or at the end of the text, whichever comes first. The line is a view
    // into the text without a closing zero, so its length has to be passed along.
    for (int i = 0; i < m_linesPerPage && m_text.GetLine(m_first + i, line); ++i)
        dc->TextOut(m_rcBody.left + 5, m_rcBody.top + kLineHeight * i + offset, line.data(), static_cast<int>(line.size()));
}

void CF10View::DrawHeader(CDC* dc)
{
    dc->FillSolidRect(m_rcHeader, XGetColor(kBackground));
    {
        XFontSelector font(dc, XGetFont(kTitleFont));
        dc->SetTextColor(XGetColor(kTitleSlot));
        dc->SetBkMode(TRANSPARENT);
        CString title = XStr::ASC2UNC(QuoApi::GetSymbolName(m_symbol) + "(" + m_symbol.code + ")");
        CRect rect = m_rcTitle;
        dc->DrawText(title, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    CPen rule(PS_SOLID, 1, XGetColor(kRuleSlot));
    {
        XPenSelector pen(dc, &rule);
        // The bottom edge lies just outside the rectangle: in a header from 0 to 40 the last row
        // of pixels is 39.
        dc->MoveTo(m_rcHeader.left, m_rcHeader.bottom - 1);
        dc->LineTo(m_rcHeader.right, m_rcHeader.bottom - 1);
    }
    DrawSections(dc);
}

void CF10View::DrawSections(CDC* dc)
{
    XFontSelector font(dc, XGetFont(kSectionFont));
    const COLORREF colour = XGetColor(kSectionSlot);
    dc->SetTextColor(colour);
    dc->SetBkMode(TRANSPARENT);
    CPen underline(PS_SOLID, 1, colour);
    XPenSelector pen(dc, &underline);
    const int y = (m_rcSections.top + m_rcSections.bottom) / 2 - CharHeight(dc) / 2;
    int x = m_rcSections.left;
    size_t drawn = 0;
    for (; drawn < m_text.sections.size(); ++drawn) {
        F10Section& section = m_text.sections[drawn];
        const CString title(section.title.c_str());
        const CSize size = dc->GetTextExtent(title);
        CRect rect(x, y, x + size.cx + 1, y + size.cy + 1);
        // Stops at the first title that does not fit, even if a shorter one follows, so the strip
        // shows an unbroken run from the page's first section on.
        if (rect.right > m_rcSections.right) break;
        dc->DrawText(title, &rect, DT_CENTER | DT_SINGLELINE);
        dc->MoveTo(rect.left, rect.bottom);
        dc->LineTo(rect.right, rect.bottom);
        section.rect = rect;
        // A title 60 pixels wide at 185 ends at 185 + 60 + 1 = 246, and the next one starts at
        // 266.
        x = rect.right + kSectionGap;
    }
    // A title that is not drawn cannot be clicked: it keeps no rectangle from a wider layout.
    for (; drawn < m_text.sections.size(); ++drawn) m_text.sections[drawn].rect = RECT{};
}

// ---- scrolling ----

void CF10View::ScrollTo(int first, bool keep_bar)
{
    // Takes the line as given; keeping it in range is the callers' part.
    m_first = first;
    if (!keep_bar) UpdateScrollBar();
    InvalidateRect(m_rcBody);
}

void CF10View::LineUp()
{
    if (m_first > 0) ScrollTo(m_first - 1);
}

void CF10View::LineDown()
{
    if (static_cast<int>(m_text.lines.size()) >= m_first + m_linesPerPage) ScrollTo(m_first + 1);
}

void CF10View::PageUp()
{
    if (m_first > 0) ScrollTo(std::max(0, m_first - m_linesPerPage));
}

void CF10View::PageDown()
{
    if (static_cast<int>(m_text.lines.size()) >= m_first + m_linesPerPage) ScrollTo(m_first + m_linesPerPage);
}

// The comma runs the scroll first and then answers 1, even when the text could not move.
int CF10View::OnKeyArrowUp() { return LineUp(), 1; }
int CF10View::OnKeyArrowDown() { return LineDown(), 1; }
// The calls for the previous and next symbol turn pages in this view; stepping through symbols is
// left to the quick bar.
int CF10View::PrevSymbol() { return PageUp(), 1; }
int CF10View::NextSymbol() { return PageDown(), 1; }
int CF10View::OnKeyHome() { return ScrollTo(0), 1; }
// 100 lines with 22 to a page give 79, which leaves one empty row below the last line; a text
// shorter than a page gives 0.
int CF10View::OnKeyEnd() { return ScrollTo(std::max(0, static_cast<int>(m_text.lines.size()) - m_linesPerPage + 1)), 1; }

void CF10View::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    switch (code) {
        case SB_LINEUP: LineUp(); break;
        case SB_LINEDOWN: LineDown(); break;
        case SB_PAGEUP: PageUp(); break;
        case SB_PAGEDOWN: PageDown(); break;
        case SB_THUMBPOSITION: ScrollTo(static_cast<int>(pos)); break;
        // The user's drag already moves the thumb, so only the text follows; the bar is set when
        // the final position arrives.
        case SB_THUMBTRACK: ScrollTo(static_cast<int>(pos), true); break;
        default: break;
    }
}

BOOL CF10View::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    CPoint client = point;
    // Wheel messages carry screen coordinates, unlike the other mouse messages here, so they are
    // converted before the test against the body.
    ScreenToClient(&client);
    if (!m_rcBody.PtInRect(client)) return CBaseView::OnMouseWheel(flags, delta, point);
    if (delta / 120 > 0) LineUp();
    else LineDown();
    return TRUE;
}

// ---- the header's mouse ----

const F10Section* CF10View::SectionAt(CPoint point) const
{
    if (!m_rcSections.PtInRect(point)) return nullptr;
    // Titles that were not drawn hold an empty rectangle, which contains no point, so they are
    // never found.
    for (const F10Section& section : m_text.sections)
        if (CRect(section.rect).PtInRect(point)) return &section;
    return nullptr;
}

void CF10View::GotoSection(const F10Section& section)
{
    // Puts the title's line at the top without the limit that LineDown keeps, so a section near
    // the end can leave empty rows below it.
    if (section.line >= 0 && section.line < static_cast<int>(m_text.lines.size())) ScrollTo(section.line);
}

void CF10View::OnLButtonDown(UINT flags, CPoint point)
{
    // The bar is asked first. A click on a section title ends here, while clicks on the bar or
    // elsewhere go on to the base class.
    if (m_quickBar.OnLButtonDown(flags, point.x, point.y)) {
        InvalidateBar();
    } else if (const F10Section* section = SectionAt(point)) {
        GotoSection(*section);
        return;
    }
    CBaseView::OnLButtonDown(flags, point);
}

void CF10View::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_quickBar.OnLButtonUp(flags, point.x, point.y)) InvalidateBar();
    CBaseView::OnLButtonUp(flags, point);
}

void CF10View::OnMouseMove(UINT flags, CPoint point)
{
    if (m_quickBar.OnMouseMove(flags, point.x, point.y)) InvalidateBar();
    ::SetCursor(::LoadCursor(nullptr, SectionAt(point) ? IDC_HAND : IDC_ARROW));
    CBaseView::OnMouseMove(flags, point);
}

// ---- the quick bar ----

void CF10View::OnQuickBarCommand(unsigned long id)
{
    // The items act as commands, not as switches, so none stays checked after its click.
    m_quickBar.UncheckAll();
    InvalidateBar();
    switch (id) {
        case kWebMode: f10_commands::SwitchMode(*this, 0, kWebF10Page); break;
        case kPrevSymbol:
        // Both directions share one call; the id itself tells which way to step.
        case kNextSymbol: f10_commands::StepSymbol(*this, id == kNextSymbol); break;
        default: break;
    }
}
