// The K-line pane's mouse and key handlers, its title and bar hit tests and opening a day from
// the day K-line. The drawing steps they start live with the drawing state machine.
#include "app/charts/chart_axis.h"
#include "app/charts/chart_board.h"
#include "app/charts/chart_kline.h"
#include "app/charts/chart_title.h"
#include "app/charts/chart_xdr.h"
#include "app/charts/ta_study.h"
#include "app/shell/xmessage.h"
#include "data/xtadata.h"
#include "platform/winui/winuser.h"

#include <algorithm>

namespace {

constexpr int kOnBar = 3;
constexpr int kOnMark1 = 5;
constexpr int kOnMark2 = 6;
// The same number as kOnBar, but answered by the board's hit test rather than the K-line's.
constexpr int kOnDrawing = 3;
constexpr UINT kEnter = 13;
constexpr int kOpenDayCode = 16;

}  // namespace

// Kind 1 is the title, with the number of the item hit or 0; kind 2 is the plot, with the bar's
// offset from the first visible one. Elsewhere in the pane the answer is true but kind and value
// stay untouched, so callers must set them first.
bool XWTAStudy::HitTitle(POINT point, int& kind, int& value) {
    if (!m_rect.PtInRect(point)) return false;
    if (m_titleRect.PtInRect(point)) {
        int user = 0;
        m_title->HitItem(point, &user);
        kind = 1, value = user;
    } else if (m_plotRect.PtInRect(point)) {
        kind = 2, value = IndexFromPoint(&point);
    }
    return true;
}

bool XWTAStudy::HitKLine(POINT point) {
    if (!m_kline) return false;
    ClientToLocal(&point);
    return m_kline->HitTest(&point) == kOnBar;
}

// A drawing in progress is tracked before the base handler runs, so it follows the mouse even when
// that handler answers 0. The point is clamped to the pane for this. Price marks win over drawings
// in choosing the cursor.
int XWTAStudy::OnMouseMove(UINT flags, int x, int y) {
    m_crossByKey = false;
    POINT local{x, y};
    ClientToLocal(&local);
    const int klineHit = m_kline ? m_kline->HitTest(&local) : 0;
    if (klineHit == kOnMark1 || klineHit == kOnMark2) ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
    else if (m_board->HitTest(&local) == kOnDrawing) ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    TrackDrawing(ClampToPane(POINT{x, y}));
    if (XWindow::OnMouseMove(flags, x, y) == 0) return 0;
    UpdateHoveredXdr(local);
    if (m_crossShown) ShowTitleValues(m_crossIndex);
    return 1;
}

void XWTAStudy::UpdateHoveredXdr(POINT local) {
    // Cleared first, so that leaving a mark forgets its record.
    m_hoveredXdr = XdrData{};
    if (!m_xdrShown || !m_data || !m_xdr || m_historyType != 101) return;
    // The answer is the mark's date as a number, 0 for no mark, and the dividend record is looked
    // up by that date.
    const int mark = m_xdr->GetMarkAt(local);
    if (mark == 0) return;
    const qen::xdate date(static_cast<uint32_t>(mark));
    const auto& records = m_data->m_vDividend;
    const auto found = std::find_if(records.begin(), records.end(), [&](const XdrData& r) { return r.date == date; });
    if (found != records.end()) m_hoveredXdr = *found;
}

int XWTAStudy::OnLButtonDown(UINT flags, int x, int y) {
    m_crossByKey = false;
    if (XWindow::OnLButtonDown(flags, x, y) == 0) return 0;
    // With a drawing tool chosen the click places a point and must not change the selection.
    if (m_drawTool == 0) {
        POINT local{x, y};
        ClientToLocal(&local);
        m_board->SelectAt(&local);
    }
    BeginDrawing(POINT{x, y});
    return 1;
}

int XWTAStudy::OnLButtonUp(UINT flags, int x, int y) {
    m_crossByKey = false;
    // Ends the drawing step whatever the base handler answers.
    EndDrawing(POINT{x, y});
    return XWindow::OnLButtonUp(flags, x, y);
}

int XWTAStudy::OnLButtonDblClk(UINT flags, int x, int y) {
    m_crossByKey = false;
    return XWindow::OnLButtonDblClk(flags, x, y) == 1 && OpenDayBar() ? 1 : 0;
}

int XWTAStudy::OnRButtonUp(UINT flags, int x, int y) {
    m_crossByKey = false;
    if (XWindow::OnRButtonUp(flags, x, y) == 0) return 0;
    POINT local{x, y};
    ClientToLocal(&local);
    // Unlike the left button, this selects even while a drawing tool is chosen.
    m_board->SelectAt(&local);
    return 1;
}

int XWTAStudy::OnKeyDown(UINT key) { return key == kEnter && OpenDayBar() ? 1 : 0; }

// Opens a bar of the day K-line by posting its symbol and date to the owner. The mouse must last
// have rested on a bar, even when the cross-hair picks the day or Enter was pressed.
bool XWTAStudy::OpenDayBar() {
    if (!m_kline || m_historyType != 101 || !m_data || !m_hasLastMove) return false;
    POINT local = m_lastMove;
    ClientToLocal(&local);
    if (m_kline->HitTest(&local) != kOnBar) return false;
    // Without the cross-hair the cross index stays where the cross last was (or at 0): the
    // day opened is the one of the bar the mouse rests on.
    POINT mouse = m_lastMove;
    // Both offsets count from the first visible bar: with that at 100, offset 7 is bar 107.
    const int index = m_firstIndex + (m_crossShown ? m_crossIndex : IndexFromPoint(&mouse));
    if (index < 0 || index >= static_cast<int>(m_data->m_vDatetime.size())) return false;
    auto* msg = new XMessage(kOpenDayCode);
    msg->AddParam(std::make_shared<XMsgParamSymbol>("Symbol", m_symbol));
    msg->AddParam(std::make_shared<XMsgParamDate>("Date", m_data->m_vDatetime[static_cast<size_t>(index)].get_date()));
    XMsgSender(m_owner).Post(msg);
    // Gives up this function's hold on the message, which must not be used afterwards.
    msg->Release();
    return true;
}
