/*
 * Draws the cards of the first configured group and, while painting, records the rectangle and
 * parameters of each clickable cell. A click copies the parameters of the cell hit and starts a
 * worker thread, which runs RunTacticsSelection for each and posts kRunDone; the UI thread then
 * joins the worker and hands the outcomes to Apply. m_runParams and m_outcomes carry no lock:
 * starting the thread and joining it order the accesses, and m_running keeps a second click from
 * touching them in between.
 */
#include "app/alerts/views/tactics_select_view.h"

#include "app/account/cloud_failure.h"
#include "app/account/cloud_http.h"
#include "app/alerts/result_block.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/config/config.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "platform/winui/dialog.h"

#include <boost/serialization/singleton.hpp>

#include <cstdlib>

IMPLEMENT_DYNCREATE(CTacticsSelectView, CBaseView)

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

constexpr int kBackgroundSlot = 1, kTitleFont = 5, kBodyFont = 6;

CString Message(const char* utf8_pattern, const std::string& gbk_text)
{
    CString text;
    // The conversion to wide text starts from GBK, so the UTF-8 pattern goes through GBK first; it
    // must hold exactly one %s for the text.
    text.Format(XStr::ASC2UNC(XStr::UTF82GBK(utf8_pattern)), XStr::ASC2UNC(gbk_text).GetString());
    return text;
}

std::vector<std::string> Pieces(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // Empty pieces are dropped: "a,,b," gives a and b. After a closing comma start equals the
    // length, so the last search finds nothing and the loop ends; empty text gives no pieces.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!piece.empty()) pieces.push_back(piece);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return pieces;
}

// The code of the service's answer that carries the picks.
constexpr int32_t kRunAnswered = 200;

}  // namespace

TacticsOutcome RunTacticsSelection(const TacticsParam& param)
{
    TacticsOutcome out;
    // Strategies and periods are paired by position: Study "A,B" with Types "2,101" puts 2 beside
    // the id of A and 101 beside that of B. An early return leaves ok false and no symbols.
    const std::vector<std::string> names = Pieces(param.Study);
    if (names.empty()) {
        out.message = L"选股策略的配置有误：这张卡片没有给出策略名称。";
        return out;
    }
    CCloudHttp http;
    std::vector<uint64_t> ids;
    for (const std::string& name : names) {
        uint64_t id = 0;
        TacticsSelectInfo info;
        // The service answers an unknown name with an error code and no id.
        if (!http.FindSelectionID(name, id) || id == 0 || !http.FindSelectionInfo(name, info)) {
            out.message = SelectionLookupFailure(http, name).c_str();
            return out;
        }
        ids.push_back(id);
    }
    std::vector<int16_t> periods;
    for (const std::string& piece : Pieces(param.Types))
        periods.push_back(static_cast<int16_t>(static_cast<uint16_t>(std::atoi(piece.c_str()))));
    // One period a strategy: the configuration is wrong before the service is asked.
    if (periods.size() != ids.size()) {
        out.message = Message("选股策略的配置有误：策略“%s”与其分析周期的个数不符。", param.Study);
        return out;
    }
    // A run the service answers with a code of its own (a refused user, a strategy it could not
    // run) is read without symbols: it failed, and is not an empty pick.
    if (!http.SelectSymbols(ids, periods, param.AndOr == 1 ? 1 : 0, out.symbols) || http.GetServiceCode() != kRunAnswered) {
        out.symbols.clear();
        out.message = SelectionRunFailure(http, param.Study).c_str();
        return out;
    }
    out.ok = true;
    return out;
}

CTacticsSelectView::CTacticsSelectView() = default;

CTacticsSelectView::~CTacticsSelectView() { JoinWorker(); }

void CTacticsSelectView::JoinWorker()
{
    // Destroying or assigning over a joinable std::thread ends the program, hence the calls before
    // both. The join blocks until the run is over, and a repeated call does nothing.
    if (m_worker.joinable()) m_worker.join();
}

int CTacticsSelectView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    const CTacticsSelectConfig& config = single<CConfig>().GetTacticsSelectConfig();
    config.GetGroupNames(m_groupNames);
    // Only the first group is shown; without one m_group keeps its initial state.
    if (!m_groupNames.empty()) config.FindGroup(m_groupNames.front(), m_group);
    ReadColours();
    return 0;
}

void CTacticsSelectView::OnDestroy()
{
    JoinWorker();
    CBaseView::OnDestroy();
}

void CTacticsSelectView::ReadColours()
{
    m_colour9 = XGetColor(9);
    m_colour18 = XGetColor(18);
    m_colour74 = XGetColor(74);
}

// Code 2 gives colour 18, 3 gives 74, and other codes, 0 included, give 9. For a background,
// DrawContent takes 0 as no fill before it asks here.
COLORREF CTacticsSelectView::RowColour(int32_t code) const { return code == 2 ? m_colour18 : code == 3 ? m_colour74 : m_colour9; }

COLORREF CTacticsSelectView::TextColour(int32_t code) const { return RowColour(code); }

void CTacticsSelectView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    InvalidateClient();
}

void CTacticsSelectView::Redraw()
{
    ReadColours();
    InvalidateClient();
}

void CTacticsSelectView::DrawContent(CDC* dc)
{
    const int saved = dc->SaveDC();
    dc->FillSolidRect(&m_rcClient, XGetColor(kBackgroundSlot));
    dc->SelectObject(XGetFont(kBodyFont));
    dc->SetTextColor(m_colour9);
    dc->SetBkMode(TRANSPARENT);
    // Both lists describe the last paint only, so a click is tested against what is on screen.
    m_hits.clear();
    m_drawnTexts.Clear();
    int y = m_rcClient.top + 2;
    if (!m_groupNames.empty()) {
        dc->SelectObject(XGetFont(kTitleFont));
        const CString title = XStr::ASC2UNC(m_groupNames.front());
        const CSize size = dc->GetTextExtent(title);
        // The box is 10 pixels wider than the title and twice its height: with the client at 0,0,
        // a title of 60 by 16 gets a box from 8 to 78 across and 2 to 34 down.
        CRect box(m_rcClient.left + 8, y, m_rcClient.left + size.cx + 18, y + 2 * size.cy);
        dc->FillSolidRect(&box, m_colour74);
        dc->SetTextColor(m_colour18);
        m_drawnTexts.Draw(dc, title, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        y = box.bottom;
    }
    for (const TacticsRow& row : m_group.rows) {
        dc->SelectObject(XGetFont(row.Font == 0 ? 1 : row.Font));
        // Measured in the row's own font, since it gives both the height of a row without one and
        // the gap after each cell.
        const CSize glyph = dc->GetTextExtent(L"字");
        CRect box(m_rcClient.left + 8, y, m_rcClient.right, y + row.Height);
        // Without a height the row is two characters high and set in a little further.
        if (row.Height == 0) {
            box.bottom = y + 2 * glyph.cy;
            box.left = m_rcClient.left + 12;
        }
        if (row.BkColor != 0) {
            CRect fill(box.left - 4, box.top, box.right, box.bottom);
            dc->FillSolidRect(&fill, RowColour(row.BkColor));
        }
        int x = box.left;
        for (const TacticsCell& cell : row.cells) {
            dc->SetTextColor(TextColour(cell.Color));
            if (!cell.Txt.empty()) {
                const CString text = XStr::ASC2UNC(cell.Txt);
                const int width = dc->GetTextExtent(text).cx;
                CRect rect(x, box.top, x + width, box.bottom);
                m_drawnTexts.Draw(dc, text, rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
                // Only cells with Action 1 react, over the text's width and the full row height.
                if (cell.Action == 1) m_hits.push_back({rect, cell.params});
                x += width;
            }
            // An empty cell still moves on by one character and so works as a spacer.
            x += glyph.cx;
        }
        y += box.Height();
    }
    dc->RestoreDC(saved);
}

void CTacticsSelectView::OnMouseMove(UINT flags, CPoint point)
{
    bool over = false;
    for (const Hit& hit : m_hits) over = over || hit.rect.PtInRect(point);
    ::SetCursor(::LoadCursor(nullptr, m_running ? IDC_WAIT : over ? IDC_HAND : IDC_ARROW));
    CBaseView::OnMouseMove(flags, point);
}

void CTacticsSelectView::OnLButtonDown(UINT flags, CPoint point)
{
    // One run at a time: a click during a run is ignored.
    if (!m_running) {
        for (const Hit& hit : m_hits) {
            if (!hit.rect.PtInRect(point)) continue;
            JoinWorker();
            // Copied, because a paint during the run rebuilds m_hits.
            m_runParams = hit.params;
            m_outcomes.clear();
            m_running = true;
            ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
            const HWND target = m_hWnd;
            m_worker = std::thread([this, target] {
                std::vector<TacticsOutcome> outcomes;
                // One outcome per parameter set, failures included, so Apply can pair the two
                // lists by index.
                for (const TacticsParam& param : m_runParams) outcomes.push_back(RunTacticsSelection(param));
                m_outcomes = std::move(outcomes);
                ::PostMessage(target, kRunDone, 0, 0);
            });
            break;
        }
    }
    CBaseView::OnLButtonDown(flags, point);
}

LRESULT CTacticsSelectView::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == kRunDone) {
        // The worker posts this message as its last step, so the join is short; it must come
        // before m_outcomes is read and before a new click is let in.
        JoinWorker();
        m_running = false;
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        Apply(m_runParams, m_outcomes);
        return 0;
    }
    if (qen::winui::ProbeLines* lines = DrawnItemsQuestion(message, wp, lp)) {
        m_drawnTexts.AppendTo(ScreenOrigin(*this), L"cards", *lines);
        return 1;
    }
    return CBaseView::WindowProc(message, wp, lp);
}

void CTacticsSelectView::Apply(const std::vector<TacticsParam>& params, const std::vector<TacticsOutcome>& outcomes)
{
    for (size_t i = 0; i < params.size() && i < outcomes.size(); ++i) {
        const TacticsOutcome& outcome = outcomes[i];
        // A failed selection shows its message and the next ones still go ahead; a run that picked
        // nothing is ok and fills its block with an empty list.
        if (!outcome.ok) {
            AfxMessageBox(outcome.message);
            continue;
        }
        const block_info block(XStr::UTF82GBK("云选股"), params[i].Block);
        FillResultBlock(block, outcome.symbols);
        const int id = GetBlockCmdId(block);
        CSymbolManager& lists = single<CSymbolManager>();
        lists.ResetSymbolList(id);
        lists.SetCurrentPage(id, GetScreenIndex());
        if (GetOwnerFrame()) XMsgSender(GetOwnerFrame()).PostBlock(block);
    }
}
