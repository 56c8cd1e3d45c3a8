/*
 * Runs a bar of one or two lines: bit 1 of m_mode gives the status line with the alert buttons,
 * bit 2 the index tickers, and mode 3 stacks both and adds rolling text. Quote events arrive as a
 * window message, refill the matching entry of m_records and invalidate the bar; OnPaint then
 * draws from those entries through the pointers in m_shown. OnSize computes the rectangles that
 * painting, the timers and the double click share, so a change of layout belongs there. What
 * OnCreate subscribes and registers, OnDestroy takes back.
 */
#include "app/pages/info_control_bar.h"

#include "app/account/notify_ids.h"
#include "app/account/notify_tip_dlg.h"
#include "app/alerts/tas_alerter.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_price.h"
#include "app/config/config.h"
#include "app/shell/event_man.h"
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "base/clock.h"
#include "base/common/xstr.h"
#include "controls/widgets/bitmap_button.h"
#include "controls/widgets/roll_subtitles_wnd.h"
#include "controls/widgets/subtitles_items.h"
#include "dmc/NetApi.h"
#include "dmc/NotifyApi.h"
#include "modules/notify/notify_events.h"
#include "dmc/QuoApi.h"
#include "dmc/SymbolRegister.h"
#include "dmc/dmc_events.h"
#include "platform/winui/memory_dc.h"
#include "platform/winui/probe.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

constexpr UINT kRotateTimer = 1, kClockTimer = 2;
// The position in this array is the button's index in m_buttons, so both must keep the same order
// and length. The ids have a gap after 104 and can't be turned into an index by subtraction.
constexpr UINT kButtonIds[6] = {101, 102, 103, 104, 107, 108};
// A step of 242 with a width of 230 leaves 12 pixels between tickers, where OnPaint draws the
// separator.
constexpr int kTickerWidth = 230, kTickerStep = 242, kPricePlace = 28;

const wchar_t kDisclaimer[] =
    L"本软件产品及相关指标具有一定局限性，诊断结果依据市场公开披露数据分析得出，回测数据仅供参考和学习使用，"
    L"不代表未来收益保证，您应自主做出投资决策，自行承担投资风险和损失。投资有风险，入市须谨慎！";

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

int button_slot(UINT id)
{
    for (int i = 0; i < 6; ++i)
        if (kButtonIds[i] == id) return i;
    return -1;
}

// Reads one item from the first row of the set. An item the set doesn't carry gives T's zero
// value, so callers can't tell a missing field from a real zero.
template <class T>
T field(const qen::rs::recordset& rs, uint16_t item)
{
    T value{};
    const int pos = rs.get_fieldinfo_pos(item);
    if (pos >= 0) rs.get_field(0, pos).get(value);
    return value;
}

// What the connection field says.
const wchar_t* connection_text() { return NetApi::IsConnected() ? L"连接正常" : L"脱机运行"; }

}  // namespace

// Fixes the five indexes and points each slot at its own record. m_shown holds pointers into
// m_records, so the records must stay where they are for the life of the bar.
CInfoControlBar::CInfoControlBar()
{
    const struct {
        uint8_t market;
        const char* code;
        const wchar_t* name;
    } indexes[5] = {{2, "000001", L"上证"}, {1, "399001", L"深证"}, {2, "000300", L"沪深"},
                    {1, "399005", L"中小"}, {1, "399006", L"创业"}};
    for (size_t i = 0; i < 5; ++i) {
        m_records[i].symbol = symbol_info{indexes[i].market, indexes[i].code};
        m_records[i].name = XStr::UNC2ASC(indexes[i].name);
        m_shown[i] = &m_records[i];
        // Takes over quotes already in memory, so the first paint can show numbers before an event
        // arrives. There is no window yet, hence no redraw.
        FillRecord(m_records[i], false);
    }
}

CInfoControlBar::~CInfoControlBar() = default;

// m_mode has to be set before this call: it decides here whether the rolling text object exists,
// and in OnCreate which buttons and events the bar gets. The CBRS bits are kept in m_dwStyle and
// the remaining bits go to the window.
BOOL CInfoControlBar::Create(LPCTSTR title, CWnd* parent, UINT id, DWORD style)
{
    if (m_mode & 2) m_subtitles = std::make_unique<CSRollSubtitlesWnd>();
    m_dwStyle = style & CBRS_ALL;
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
    // The window starts empty and gets its size from the layout calls. WS_CLIPCHILDREN keeps
    // OnPaint from drawing over the buttons and the rolling text.
    return CWnd::Create(cls, title, (style & ~CBRS_ALL) | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), parent, id);
}

// Creates the button on the first call and restyles it on later ones, so start-up, a skin change
// and a change of caption share one path. The id must be one of kButtonIds. A null tip leaves the
// present tip as it is.
void CInfoControlBar::StyleButton(UINT id, const wchar_t* caption, const wchar_t* tip)
{
    const int slot = button_slot(id);
    auto& button = m_buttons[static_cast<size_t>(slot)];
    if (!button) button = std::make_unique<CSBitmapButton>();
    if (!button->GetSafeHwnd()) button->Create(caption, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, id);
    else button->SetWindowText(caption);
    button->SetFont(XGetFont(16));
    if (tip) button->SetTip(tip);
    button->SetBkColor(XGetColor(111), XGetColor(111), XGetColor(111), XGetColor(111));
    button->SetTextColor(XGetColor(113), XGetColor(115), XGetColor(115), XGetColor(115));
    button->Invalidate();
}

int CInfoControlBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CControlBar::OnCreate(cs) == -1) return -1;
    if (m_mode & 1) {
        StyleButton(101, L"启动", L"启动预警");
        StyleButton(102, L"设置", L"预警设置");
        StyleButton(103, L"列表", L"预警列表");
        StyleButton(104, L"下载", L"盘后数据下载");
        StyleButton(107, L"选股", L"云选股");
        StyleButton(108, L"盯盘", L"云盯盘");
    }
    // Create also makes the object in mode 2, but it gets a window only in mode 3. That is why
    // other methods test its handle and not just the pointer.
    if (m_mode == 3 && m_subtitles) {
        m_subtitles->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 106);
        m_subtitles->SetBkColor(XGetColor(112));
        m_subtitles->SetFont(XGetFont(16));
        AddSubtitle(kDisclaimer);
        m_subtitles->Start();
    }
    m_receiver = std::make_unique<CEventReceiver>(this);
    // The kinds are subscribed before the receiver is added to the event manager, so it is
    // complete when events can first reach it.
    for (const int kind : {1106, 1107, 1132}) m_receiver->Subscribe(kind);
    if (m_mode & 2) m_receiver->Subscribe(3001);
    single<CEventMan>().AddReceiver(m_receiver.get());
    m_register = std::make_unique<SymbolRegister>();
    // Asks for updates on all five indexes, including those not on show, so that a record is
    // current when the rotation brings it up.
    std::vector<symbol_info> symbols;
    for (const auto& r : m_records) symbols.push_back(r.symbol);
    m_register->RequestRegisterSymbol(symbols);
    // The third ticker changes every 5 seconds; the clock and the alert state are refreshed every
    // second.
    SetTimer(kRotateTimer, 5000, nullptr);
    SetTimer(kClockTimer, 1000, nullptr);
    return 0;
}

void CInfoControlBar::OnDestroy()
{
    if (m_register) {
        // Built from the same records as in OnCreate, whose symbols are set in the constructor and
        // not changed afterwards, so exactly the registered set is given back.
        std::vector<symbol_info> symbols;
        for (const auto& r : m_records) symbols.push_back(r.symbol);
        m_register->RequestUnregisterSymbol(symbols);
    }
    // The event manager was given a raw pointer, so the receiver must be taken out before
    // m_receiver frees it.
    if (m_receiver) single<CEventMan>().RemoveReceiver(m_receiver.get());
    if (m_tip && m_tip->GetSafeHwnd()) m_tip->DestroyWindow();
    KillTimer(kRotateTimer);
    KillTimer(kClockTimer);
    CControlBar::OnDestroy();
}

void CInfoControlBar::AddSubtitle(const CString& text)
{
    // Does nothing unless the rolling text has a window, which means mode 3. The item takes its
    // colours now; a later skin change has to recolour it.
    if (m_subtitles && m_subtitles->GetSafeHwnd())
        m_subtitles->AddItem(new CSTextSubtitlesItem(text, XGetColor(114), XGetColor(115)));
}

void CInfoControlBar::UpdateSkin()
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i] && m_buttons[i]->GetSafeHwnd()) {
            CString caption;
            // The caption is read back and passed in again, so button 101 keeps its start or stop
            // wording through a skin change. The null tip keeps the matching tip too.
            m_buttons[i]->GetWindowText(caption);
            StyleButton(kButtonIds[i], caption, nullptr);
        }
    if (m_subtitles && m_subtitles->GetSafeHwnd()) {
        m_subtitles->SetBkColor(XGetColor(112));
        // Items already queued still carry the colours of the skin they were added under.
        m_subtitles->SetItemsColor(XGetColor(114), XGetColor(115));
    }
    if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

const CInfoControlBar::IndexRecord* CInfoControlBar::GetShownRecord(int slot) const
{
    // Covers all five slots, even those beyond the ticker count. The pointer for slot 2 changes
    // with the rotation, so ask again instead of keeping it.
    return slot >= 0 && slot < 5 ? m_shown[static_cast<size_t>(slot)] : nullptr;
}

CSBitmapButton* CInfoControlBar::GetButton(UINT id) const
{
    const int slot = button_slot(id);
    return slot < 0 ? nullptr : m_buttons[static_cast<size_t>(slot)].get();
}

CRect CInfoControlBar::GetTickerRect(int slot) const
{
    return slot >= 0 && slot < GetTickerCount() ? m_tickerRects[static_cast<size_t>(slot)] : CRect(0, 0, 0, 0);
}

// As wide as the parent's client area and of fixed height, whatever the arguments say. Without a
// parent the width is 0.
CSize CInfoControlBar::CalcFixedLayout(BOOL, BOOL)
{
    CRect r(0, 0, 0, 0);
    if (CWnd* parent = GetParent()) parent->GetClientRect(&r);
    return CSize(r.Width(), GetBarHeight());
}

CSize CInfoControlBar::CalcDynamicLayout(int, DWORD) { return CalcFixedLayout(TRUE, TRUE); }

void CInfoControlBar::FillRecord(IndexRecord& record, bool redraw)
{
    qen::rs::recordset rs;
    // When the query fails or finds no row the record keeps its former values, so the bar goes on
    // showing the last known quote.
    if (QuoApi::GetMemoryRecordsetByItemno(rs, record.symbol, {106, 103, 201, 202, 216}) != 0 || rs.get_reccount() == 0)
        return;
    record.prevClose = field<float>(rs, 106);
    record.last = field<float>(rs, 103);
    record.change = field<float>(rs, 201);
    record.changeRatio = field<float>(rs, 202);
    record.amount = field<double>(rs, 216);
    if (redraw && GetSafeHwnd()) Invalidate(FALSE);
}

void CInfoControlBar::OnSize(UINT type, int cx, int cy)
{
    CControlBar::OnSize(type, cx, cy);
    if (cx <= 0 || cy <= 0) return;
    CRect client;
    GetClientRect(&client);
    const int L = client.left, R = client.right;
    if (m_mode == 3) {
        // In mode 3 the status line takes half the nominal bar height and the ticker line what is
        // left, so an odd pixel or extra height goes to the ticker.
        m_statusLine = CRect(L, client.top, R, client.top + GetBarHeight() / 2);
        m_tickerLine = CRect(L, m_statusLine.bottom, R, client.bottom);
    } else {
        // With a single line it fills the whole client area and the other one is empty.
        m_statusLine = (m_mode & 1) ? client : CRect(0, 0, 0, 0);
        m_tickerLine = (m_mode & 2) ? client : CRect(0, 0, 0, 0);
    }
    CRect time_line = m_statusLine;
    if (m_mode & 1) {
        const int top = m_statusLine.top + 4, bottom = m_statusLine.bottom - 4;
        // Buttons are 30 wide and x counts from the left edge: 101 covers 38 to 68 and 102 starts
        // at 72, a gap of 4. The text rectangles between them use the same fixed offsets, so
        // moving one button means moving its neighbours.
        auto place = [&](UINT id, int x) {
            if (CSBitmapButton* b = GetButton(id); b && b->GetSafeHwnd()) b->MoveWindow(L + x, top, 30, bottom - top);
        };
        place(101, 38), place(102, 72), place(103, 106);
        m_alertRect = CRect(L + 140, top, L + 380, bottom);
        place(107, 403), place(108, 437);
        m_signalRect = CRect(L + 471, top, L + 711, bottom);
        place(104, 715);
        m_statusTextRect = CRect(L + 749, top, R, bottom);
    }
    if (m_mode & 2) {
        const int n = GetTickerCount();
        // Slot i starts at 4 + 242 * i, so slot 0 covers 4 to 234 and slot 1 starts at 246. Slots
        // beyond the count are emptied, so no rectangle of an earlier layout stays behind for
        // painting or clicks.
        for (int i = 0; i < 5; ++i)
            m_tickerRects[static_cast<size_t>(i)] =
                i < n ? CRect(m_tickerLine.left + 4 + kTickerStep * i, m_tickerLine.top,
                              m_tickerLine.left + 4 + kTickerWidth + kTickerStep * i, m_tickerLine.bottom)
                      : CRect(0, 0, 0, 0);
        if (m_subtitles && m_subtitles->GetSafeHwnd())
            m_subtitles->MoveWindow(m_tickerLine.left + kTickerStep * n + 4, m_tickerLine.top + 2,
                                    std::max(0, (R - 132) - (m_tickerLine.left + kTickerStep * n + 4)),
                                    std::max(0, m_tickerLine.Height() - 4));
        // The clock and the connection field sit at the right end of the ticker line when there is
        // one, otherwise on the status line.
        time_line = m_tickerLine;
    }
    m_connectionRect = CRect(R - 124, time_line.top, R - 64, time_line.bottom);
    m_clockRect = CRect(R - 60, time_line.top, R, time_line.bottom);
    Invalidate(FALSE);
}

// Reports the background as done, since OnPaint fills the lines itself on a memory surface;
// erasing first would flicker.
BOOL CInfoControlBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CInfoControlBar::DrawTicker(CDC& dc, const IndexRecord& r, const CRect& rect) const
{
    const uint8_t digits = QuoApi::GetSymbolPriceDigit(r.symbol);
    // A last price that is zero at the symbol's number of digits counts as no price. The ticker
    // then shows the previous close in the neutral colour 14 and an amount of 0, while change and
    // percentage are still drawn as stored.
    const bool valid = XPriceToInt(r.last, digits) != 0;
    // Colour 12 is for a price above the previous close, 13 for one below, 14 for equal or
    // missing.
    const int color = valid && r.prevClose < r.last ? 12 : valid && r.prevClose > r.last ? 13 : 14;
    const UINT fmt = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    // The short name may use the 4 pixels before the price: two characters of the bar's font
    // are wider than 24 pixels on some systems.
    CRect name(rect.left, rect.top, rect.left + kPricePlace, rect.bottom);
    dc.SetTextColor(XGetColor(113));
    dc.DrawText(XStr::ASC2UNC(r.name), &name, fmt);

    // Price, change, change percentage and amount, each from its place up to the next one's.
    // When one is wider than its place (a five-digit index, an amount of thousands of 亿), the
    // four follow each other 4 pixels apart from the first place instead, so that none is cut
    // or covered; only the ticker's end may still cut the last.
    struct Value {
        CString text;
        int place, color;
    } values[4];
    values[0] = {CString(), kPricePlace, color};
    values[0].text.Format(L"%.*f", static_cast<int>(digits), static_cast<double>(valid ? r.last : r.prevClose));
    values[1] = {CString(), 88, color};
    values[1].text.Format(L"%.2f", static_cast<double>(r.change));
    values[2] = {CString(), 141, color};
    values[2].text.Format(L"%.2f%%", static_cast<double>(r.changeRatio));
    values[3] = {CString(), 194, 114};
    // One 亿 is 1e8, so an amount of 345,600,000,000 reads 3456亿.
    values[3].text.Format(L"%.0f亿", valid ? r.amount / 1e8 : 0.0);
    constexpr int kGap = 4;
    bool fit = true;
    for (int i = 0; i < 4; ++i) {
        // The room for the four values is 56, 49, 49 and 36 pixels: the price has 88 - 4 - 28 =
        // 56, and the amount has 230 - 194 = 36 up to the ticker's end. One value that is too wide
        // switches all four to the running layout.
        const int room = (i < 3 ? values[i + 1].place - kGap : rect.Width()) - values[i].place;
        fit = fit && dc.GetTextExtent(values[i].text).cx <= room;
    }
    int x = rect.left + kPricePlace;
    for (int i = 0; i < 4; ++i) {
        const int left = fit ? rect.left + values[i].place : x;
        const int right = fit && i < 3 ? rect.left + values[i + 1].place - kGap : rect.right;
        CRect area(left, rect.top, std::min<int>(right, rect.right), rect.bottom);
        dc.SetTextColor(XGetColor(values[i].color));
        dc.DrawText(values[i].text, &area, fmt);
        // Matters only in the running layout, where it is the next value's left edge; in the fixed
        // layout left comes from the value's place.
        x = left + dc.GetTextExtent(values[i].text).cx + kGap;
    }
}

void CInfoControlBar::DrawClockAndConnection(CDC& dc) const
{
    // The time is read while painting, so the field advances only when something invalidates it,
    // which the clock timer does each second.
    const std::tm now = qen::clock::local_now();
    CString clock;
    clock.Format(L"%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
    dc.SetTextColor(XGetColor(113));
    CRect r = m_clockRect;
    dc.DrawText(clock, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    r = m_connectionRect;
    dc.DrawText(connection_text(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The alert engine's newest hit: "hh:mm name price caption description".
void CInfoControlBar::DrawLastAlert(CDC& dc) const
{
    const TAS_AlertInfoPtr hit = single<TAS_Alerter>().GetLastAlert();
    if (!hit) return;
    CString text;
    // The %s arguments need plain pointers, hence GetString on each converted text. The
    // temporaries live until the end of this statement, long enough for Format to read them.
    text.Format(L"%02d:%02d %s %.*f %s %s", hit->time.get_hour(), hit->time.get_minute(),
                XStr::ASC2UNC(hit->name).GetString(), QuoApi::GetSymbolPriceDigit(hit->symbol),
                static_cast<double>(hit->price), XStr::ASC2UNC(hit->caption).GetString(),
                XStr::ASC2UNC(hit->description).GetString());
    dc.SetTextColor(XGetColor(114));
    CRect area = m_alertRect;
    dc.DrawText(text, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// Each line's background is filled before its text, and the clock and the dividers come last
// because they lie on top of those fills. Everything goes to the memory surface first.
void CInfoControlBar::OnPaint()
{
    CPaintDC paint(this);
    CMemDC surface(paint, this);
    CDC& mem = surface.GetDC();
    const CRect& client = surface.GetClient();
    CFont* old_font = mem.SelectObject(XGetFont(16));
    mem.SetBkMode(TRANSPARENT);
    const UINT line = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    if (m_mode & 1) {
        mem.FillSolidRect(&m_statusLine, XGetColor(112));
        mem.SetTextColor(XGetColor(113));
        CRect label(m_statusLine.left + 4, m_statusLine.top + 4, m_statusLine.left + 34, m_statusLine.bottom - 4);
        mem.DrawText(L"预警", -1, &label, line);
        DrawLastAlert(mem);
        CRect cloud(m_statusLine.left + 384, label.top, m_statusLine.left + 399, label.bottom);
        mem.DrawText(L"云", -1, &cloud, line);
        CRect signal = m_signalRect;
        // The signal text uses the tickers' colours: 12, as for a rise, when m_signalNegative is
        // set, otherwise 13.
        mem.SetTextColor(XGetColor(m_signalNegative ? 12 : 13));
        mem.DrawText(m_signalText, &signal, line);
        CRect status = m_statusTextRect;
        mem.SetTextColor(XGetColor(113));
        mem.DrawText(m_statusText, &status, line);
    }
    if (m_mode & 2) {
        mem.FillSolidRect(&m_tickerLine, XGetColor(111));
        const int n = GetTickerCount();
        for (int i = 0; i < n; ++i) {
            DrawTicker(mem, *m_shown[static_cast<size_t>(i)], m_tickerRects[static_cast<size_t>(i)]);
            // A separator goes only between two tickers, in the middle of the gap: with edges at
            // 234 and 246 it is drawn at 240.
            if (i + 1 < n) {
                const int x = (m_tickerRects[static_cast<size_t>(i)].right + m_tickerRects[static_cast<size_t>(i) + 1].left) / 2;
                mem.FillSolidRect(x, m_tickerLine.top + 4, 1, std::max(0, m_tickerLine.Height() - 8), XGetColor(4));
            }
        }
    }
    DrawClockAndConnection(mem);
    if (m_mode == 3) {
        mem.FillSolidRect(client.left, client.top, client.Width(), 1, XGetColor(4));
        mem.FillSolidRect(client.left, client.top + client.Height() / 2, client.Width(), 1, XGetColor(4));
    }
    // The former font must be back in the context before the surface is destroyed, since
    // XGetFont's font is still selected until then.
    mem.SelectObject(old_font);
}

void CInfoControlBar::OnTimer(UINT_PTR id)
{
    if (id == kRotateTimer) {
        // With fewer than five tickers the third slot takes turns: m_rotation goes 2, 3, 4 and
        // back to 2, while slots 0 and 1 keep their own records. With five, each index has its own
        // slot and nothing rotates.
        if (GetTickerCount() < 5) {
            m_rotation = m_rotation >= 4 ? 2 : m_rotation + 1;
            m_shown[2] = &m_records[static_cast<size_t>(m_rotation)];
            InvalidateRect(&m_tickerRects[2], FALSE);
        }
        return;
    }
    if (id == kClockTimer) {
        // The newest hit, the time and the connection state are all fetched while painting, so
        // this repaint each second is what brings a change onto the bar.
        InvalidateRect(&m_alertRect, FALSE);
        InvalidateRect(&m_clockRect, FALSE);
        InvalidateRect(&m_connectionRect, FALSE);
        if (CSBitmapButton* b = GetButton(101); b && b->GetSafeHwnd()) {
            // The alert engine can be started or stopped without button 101, so its real state is
            // compared with the caption. The button is restyled only on a difference, which avoids
            // a needless redraw every second.
            const bool running = single<TAS_Alerter>().IsRunning();
            CString caption;
            b->GetWindowText(caption);
            if (caption != (running ? L"停止" : L"启动"))
                StyleButton(101, running ? L"停止" : L"启动", running ? L"停止预警" : L"启动预警");
        }
        return;
    }
    CControlBar::OnTimer(id);
}

void CInfoControlBar::OnReceiveEvent()
{
    std::shared_ptr<qen::evt::evtbase> evt;
    // Takes one event for each window message; a message that finds the queue empty is ignored.
    if (!m_receiver || !m_receiver->PopEvent(evt) || !evt) return;
    if (evt->kind() == dm_evt_new_notify::KIND) {
        OnNewNotify();
        return;
    }
    symbol_info symbol;
    // Both quote events carry just the symbol that matters here; the values are read from memory
    // by FillRecord. Other kinds end here, and a symbol that is not one of the five matches no
    // record.
    if (auto* e = dynamic_cast<dm_evt_new_memory*>(evt.get())) symbol = e->symbol;
    else if (auto* e = dynamic_cast<dm_evt_memory_recovery*>(evt.get())) symbol = e->symbol;
    else return;
    for (auto& r : m_records)
        if (r.symbol == symbol) FillRecord(r, true);
}

void CInfoControlBar::OnNewNotify()
{
    // Only mode 3 has the rolling text, and the other modes ignore notifications altogether,
    // pop-up included.
    if (m_mode != 3) return;
    notify_list all;
    NotifyApi::GetNotifyList(all);
    // Only the last entry of the list is used; an empty list or a null entry shows nothing.
    if (all.empty() || !all.back()) return;
    const std::shared_ptr<notify_data> newest = all.back();
    // "show": 0 a pop-up, 1 a line in the ticker, 2 both.
    if (newest->show == 0 || newest->show == 2) {
        // Remembers whether the tip object existed before this call. An existing window is
        // refreshed with ShowNotify; a new object, or one whose window is gone, goes through
        // Create. SetNotify comes first in both cases, so the content is there when the window
        // appears.
        const bool made = m_tip != nullptr;
        if (!made) m_tip = std::make_unique<CNotifyTipDlg>(this);
        m_tip->SetNotify(newest);
        if (made && m_tip->GetSafeHwnd()) m_tip->ShowNotify();
        else m_tip->Create(notify_ids::kTipTemplate, this);
        // Shown without activation, so the pop-up doesn't take the keyboard from the window in
        // use.
        m_tip->ShowWindow(SW_SHOWNOACTIVATE);
    }
    if (newest->show == 1 || newest->show == 2) AddSubtitle(XStr::ASC2UNC(newest->content));
    // Sent for each notification that gets this far, whatever its show value.
    XMsgSender(GetParentFrame()).PostCommand(notify_ids::kNewNotifiesCommand);
}

BOOL CInfoControlBar::OnCommand(WPARAM wp, LPARAM lp)
{
    const UINT id = LOWORD(wp);
    CWnd* frame = GetParent();
    // Passes a command to the parent and waits until it is handled, with the bar's own handle as
    // the sender.
    auto send = [&](UINT command) {
        if (frame) frame->SendMessage(WM_COMMAND, command, reinterpret_cast<LPARAM>(GetSafeHwnd()));
    };
    switch (id) {
        case 101: {
            TAS_Alerter& alerter = single<TAS_Alerter>();
            if (alerter.IsRunning()) {
                alerter.Stop();
                // Restyled at once, so the user doesn't wait for the clock timer to notice the new
                // state.
                StyleButton(101, L"启动", L"启动预警");
            } else {
                alerter.Start();
                StyleButton(101, L"停止", L"停止预警");
                // Starting can also send 1104, the command behind button 103. GetSetting may
                // return null, so it is tested first.
                if (alerter.GetSetting() && alerter.GetSetting()->S == 1) send(1104);
            }
            return TRUE;
        }
        case 102: send(1103); return TRUE;
        case 103: send(1104); return TRUE;
        case 104: send(1004); return TRUE;
        case 107: send(1110); return TRUE;
        case 108: send(1109); return TRUE;
        default: return CControlBar::OnCommand(wp, lp);
    }
}

void CInfoControlBar::OnLButtonDblClk(UINT flags, CPoint point)
{
    // Without the ticker line no slot is tested, and the double click goes straight to the base
    // class.
    const int n = (m_mode & 2) ? GetTickerCount() : 0;
    for (int i = 0; i < n; ++i) {
        if (!m_tickerRects[static_cast<size_t>(i)].PtInRect(point)) continue;
        const XMsgSender to_frame(GetParentFrame());
        to_frame.PostCommand(4403);
        // The symbol is read through m_shown at the moment of the click, so the third slot opens
        // the index on show then, even if the rotation moves on before the frame acts.
        to_frame.PostSymbol(m_shown[static_cast<size_t>(i)]->symbol, 0);
        to_frame.PostForce(0);
        break;
    }
    CControlBar::OnLButtonDblClk(flags, point);
}

LRESULT CInfoControlBar::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_RECEIVE_EVENT) {
        OnReceiveEvent();
        return 0;
    }
    if (message == QEN_XWM_XMESSAGE) {
        auto* msg = reinterpret_cast<XMessage*>(lp);
        if (!msg) return 0;
        // Code 15 replaces the status text when its first parameter is a string. Other codes
        // change nothing but are still taken as handled.
        if (msg->GetCode() == 15) {
            if (const auto* info = msg->GetParamAs<XMsgParamString>(0)) {
                m_statusText = XStr::ASC2UNC(info->GetValue());
                InvalidateRect(&m_statusTextRect, FALSE);
            }
        }
        // The reference that came with the message belongs to this handler, so it is released for
        // every code, not only for the one that is used.
        msg->Release();
        return 0;
    }
    // A test driving the program from outside reads the connection field's words through the
    // inspection socket, as the user reads them on the bar.
    static const UINT probe = RegisterWindowMessage(qen::winui::kProbeRowsMessage);
    // lp is used directly as a pointer to the line list, so the message must be sent from inside
    // this process. The answer 1 tells the sender that a line was added.
    if (message == probe && lp && wp == qen::winui::kProbeShownRows) {
        reinterpret_cast<qen::winui::ProbeLines*>(lp)->push_back({connection_text()});
        return 1;
    }
    return CControlBar::WindowProc(message, wp, lp);
}
