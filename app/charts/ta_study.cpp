/*
 * Runs one chart pane: it takes the bars and passes them, with the visible window, the plot
 * rectangle and the colours, to a set of chart objects that do the drawing. The objects made in
 * the constructor share one label layout. SetTAData binds the bars through BindBars and has to
 * come before SetFirstIndex, which checks its index against the bar count. Layout takes the plot
 * from the axis, and DrawContent paints the objects from back to front, leaving the title to
 * DrawOverlay. A pane made without the main chart has a null K-line, which the methods test for.
 */
#include "app/charts/ta_study.h"

#include "app/charts/chart_axis.h"
#include "app/charts/chart_board.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_icon.h"
#include "app/charts/chart_kline.h"
#include "app/charts/chart_poly_line.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/chart_text.h"
#include "app/charts/chart_title.h"
#include "app/charts/chart_xdr.h"
#include "app/charts/ta_study_palette.h"
#include "app/formulas/store/formula_store.h"
#include "data/xtadata.h"

#include <algorithm>

namespace {

constexpr int kPaneFont = 18;
constexpr int kAxisStyle = 0x2F;  // no plot borders, labels right of the plot
constexpr int kAxisDigits = 2;
constexpr int kTitleHeight = 18;
constexpr int kSeparatorGap = 20;  // pixels a separator keeps from the one before
constexpr int kTowerShape = XChartKLine::kTower;

// Of the day-based types only 101 has separators; 102 to 106 are refused, as are the second types
// 201 to 204.
bool HasSeparators(uint16_t type) { return (type >= 1 && type <= 6) || type == 101 || (type >= 1000 && type <= 1999); }

}  // namespace

// The label layout is made in the initialiser list because the objects created in the body are
// given its raw pointer.
XWTAStudy::XWTAStudy(CWnd* owner, bool mainChart)
    : XWindow(owner), m_calculator(std::make_unique<TAF_Calculator>()), m_labels(std::make_unique<XLabelLayout>()) {
    m_font = XGetFont(kPaneFont);
    m_title = std::make_unique<XChartTitle>(m_labels.get());
    m_title->SetFont(m_font);
    m_axis = std::make_unique<XChartAxis>(m_labels.get());
    m_axis->ModifyStyle(0, kAxisStyle);
    m_axis->SetTextColor(XGetColor(ta_palette::kAxisText));
    m_axis->SetDigits(kAxisDigits);
    if (mainChart) {
        m_kline = std::make_unique<XChartKLine>(m_labels.get());
        for (int k = 0; k < kOverlayCount; ++k) {
            m_overlayKLines[k] = std::make_unique<XChartKLine>(m_labels.get());
            // Rising, falling and flat bars of an overlay share one colour, so each overlay is
            // told apart by its palette entry.
            const COLORREF color = XGetColor(ta_palette::kOverlay + k);
            m_overlayKLines[k]->SetUpColor(color);
            m_overlayKLines[k]->SetDownColor(color);
            m_overlayKLines[k]->SetEqualColor(color);
        }
        m_tagTexts = std::make_unique<XChartTagText>(m_labels.get());
        m_xdr = std::make_unique<XChartXdr>(m_labels.get());
        m_icons = std::make_unique<XChartIcon>(m_labels.get());
        m_texts = std::make_unique<XChartText>(m_labels.get());
    }
    m_board = std::make_unique<XChartBoard>(m_labels.get());
    m_preview = std::make_unique<XChartBoard>(m_labels.get());
}

XWTAStudy::~XWTAStudy() = default;

// Objects that this pane was made without are dropped from the list, so callers can use each
// pointer untested. The pane keeps the ownership.
std::vector<XChartObject*> XWTAStudy::BarObjects() const {
    std::vector<XChartObject*> out{m_kline.get(), m_tagTexts.get(), m_xdr.get(), m_icons.get(), m_texts.get(),
                                   m_board.get(), m_preview.get()};
    for (const auto& overlay : m_overlayKLines) out.push_back(overlay.get());
    std::erase(out, nullptr);
    return out;
}

std::vector<XChartObject*> XWTAStudy::StudyObjects() const {
    std::vector<XChartObject*> out;
    auto add = [&](const StudyPtr& study) {
        if (!study) return;
        for (const auto& object : study->objects)
            if (object) out.push_back(object.get());
    };
    add(m_main);
    for (const auto& study : m_overlays) add(study);
    return out;
}

// ---- Settings ----

void XWTAStudy::SetAxisType(int type, bool semiLog) {
    // An unchanged pair stops here and spares the recalculation.
    if (type == m_axisType && semiLog == m_semiLog) return;
    m_axisType = type;
    m_semiLog = semiLog;
    Recalc();
}

void XWTAStudy::ShowDrawings(bool show) { m_board->SetShown(show); }

bool XWTAStudy::IsDrawingsShown() const { return m_board->IsShown(); }

void XWTAStudy::SetKeepPen(bool keep) { m_board->SetKeepPen(keep); }

bool XWTAStudy::IsKeepPen() const { return m_board->IsKeepPen(); }

void XWTAStudy::SetKLineShape(int shape) {
    if (!m_kline) return;
    m_kline->SetStyle(shape);
    // The tower shape is for the main K-line alone: the overlays keep their earlier style, and
    // DrawContent leaves them out while it is on.
    if (shape == kTowerShape) return;
    for (const auto& overlay : m_overlayKLines) overlay->SetStyle(shape);
}

int XWTAStudy::GetKLineShape() const { return m_kline ? m_kline->GetStyle() : 0; }

bool XWTAStudy::ShowMaxMinPrice(bool show) {
    if (!m_kline) return false;
    m_kline->ShowExtremes(show);
    return true;
}

bool XWTAStudy::ShowGaps(bool show) {
    if (!m_kline) return false;
    m_kline->ShowGaps(show);
    return true;
}

bool XWTAStudy::SetStopMarks(bool on, double first, double second) {
    if (!m_kline) return false;
    m_kline->SetMarks(on, static_cast<float>(first), static_cast<float>(second));
    return true;
}

int XWTAStudy::GetKLineState() const { return m_kline ? m_kline->GetRightSpace() : -1; }

void XWTAStudy::SetActive(bool active) {
    XWindow::SetActive(active);
    BuildTitle();
}

XChartKLine* XWTAStudy::GetOverlayKLine(int n) const {
    // Null means either a number out of range or a pane without the main chart.
    return n >= 0 && n < kOverlayCount ? m_overlayKLines[n].get() : nullptr;
}

// ---- Data ----

bool XWTAStudy::SetTAData(const boost::shared_ptr<XTAData>& data) {
    // Read before m_data is replaced; -1 stands for having had no data.
    const int kindBefore = m_data ? m_data->XDataType() : -1;
    m_data = data;
    m_barCount = 0;
    m_unchangedBars = 0;
    m_firstChanged = 0;
    // With the bar count at 0, SetFirstIndex refuses every index until bars are bound again.
    if (!data) return false;
    // The caption's adjustment depends on the kind of data (a composite's has none).
    if (data->XDataType() != kindBefore) BuildTitle();
    m_symbol = data->m_symbol;
    BindBars(0);
    return true;
}

// Expects m_data to be set and `from` to lie between 0 and the bar count, since their difference
// sizes the list of marks.
void XWTAStudy::BindBars(int from) {
    const XTAData& data = *m_data;
    m_barCount = data.GetSize();
    const double *high = data.GetHighBuffer(), *open = data.GetOpenBuffer(), *low = data.GetLowBuffer(),
                 *close = data.GetCloseBuffer();
    for (XChartBoard* board : {m_board.get(), m_preview.get()}) {
        board->SetSymbol(m_symbol, m_historyType);
        board->SetBarPrices(high, open, low, close, m_barCount, from);
        board->SetBarTimes(data.GetDateTimeBuffer(), m_barCount, from);
    }
    // Price digits from the data, K-line values and ex-rights marks concern the main chart only.
    if (!m_kline) return;
    m_axis->SetDigits(static_cast<int>(data.m_nPriceDigit));
    m_kline->SetDigits(static_cast<int>(data.m_nPriceDigit));
    m_kline->SetData(high, open, low, close, m_barCount, from);
    if (m_xdrShown && m_xdr && m_historyType == 101) {
        // One date a bar: the ex-rights record of that day, found walking both lists in order.
        // Only the bars from `from` on are walked; those before keep their marks.
        std::vector<int> marks(static_cast<size_t>(m_barCount - from), 0);
        const auto& records = data.m_vDividend;
        // The search resumes at the record last matched, as later bars cannot need an earlier one
        // when both lists rise by date. The matched record stays within reach, and a bar without a
        // match leaves the start where it was.
        size_t start = 0;
        for (int i = from; i < m_barCount && !records.empty(); ++i) {
            const qen::xdate day = data.m_vDatetime[static_cast<size_t>(i)].get_date();
            for (size_t r = start; r < records.size(); ++r) {
                if (records[r].date != day) continue;
                // Slots count from `from`: with `from` at 200, the mark of bar 203 goes to slot 3.
                marks[static_cast<size_t>(i - from)] = static_cast<int>(day.get_date());
                start = r;
                break;
            }
        }
        m_xdr->SetData(marks.data(), m_barCount, from);
    }
}

void XWTAStudy::SetTAMemory(const boost::shared_ptr<XTAMemory>& memory) {
    m_memory = memory;
    if (m_miniMode == kSmallInCell) BuildTitle();
}

// ---- Drawings ----

void XWTAStudy::ClearDrawRecords() { m_board->ClearRecords(); }

void XWTAStudy::ClearDrawStyles() { m_board->SetStyles({}, false); }

void XWTAStudy::SetDrawStyle(const XDrawStyle& style, int n) { m_board->SetStyle(style, n); }

void XWTAStudy::SetDrawStyles(const std::vector<XDrawStyle>& styles, bool append) { m_board->SetStyles(styles, append); }

void XWTAStudy::SetDrawRecord(const XDrawRecord& record, int n) { m_board->SetRecord(record, n); }

void XWTAStudy::SetDrawRecords(const std::vector<XDrawRecord>& records, bool append) {
    // The selection is dropped even when the records are only appended.
    m_board->ClearSelection();
    m_board->SetRecords(records, append);
    if (m_main) m_board->SetDigits(GetStudyDigits(m_main->info.get()));
}

int XWTAStudy::GetSelectedDrawRecord(XDrawRecord& out) const { return m_board->GetSelectedRecord(out); }

int XWTAStudy::GetSelectedDrawStyle(XDrawStyle& out) const { return m_board->GetSelectedStyle(out); }

// ---- Visible window ----

void XWTAStudy::Clear() {
    // The studies themselves, the symbol and the visible count survive; the bars, the memory and
    // the contents of the objects go.
    m_data.reset();
    m_memory.reset();
    m_firstIndex = 0;
    m_barCount = 0;
    m_unchangedBars = 0;
    m_firstChanged = 0;
    m_hoveredXdr.date = qen::xdate();
    m_separatorBars.Clear();
    m_axis->Clear();
    for (XChartObject* object : BarObjects()) object->Clear();
    for (XChartObject* object : StudyObjects()) object->Clear();
}

// The separators are not rebuilt here. SetFirstIndex does that from the count stored here, so it
// belongs after this call.
void XWTAStudy::SetVisibleCount(int count) {
    m_visibleCount = count;
    m_axis->SetVisibleCount(count);
    for (XChartObject* object : BarObjects()) object->SetVisibleCount(count);
    for (XChartObject* object : StudyObjects()) object->SetVisibleCount(count);
}

void XWTAStudy::SetFirstIndex(int index) {
    // An index outside the bars is ignored and the former window stays.
    if (index < 0 || index >= m_barCount) return;
    m_firstIndex = index;
    for (XChartObject* object : BarObjects()) object->SetFirstIndex(index);
    for (XChartObject* object : StudyObjects()) object->SetFirstIndex(index);
    BuildSeparators();
}

void XWTAStudy::BuildSeparators() {
    // Old lines go before the checks, so a type without separators does not keep those of the type
    // before.
    m_axis->ClearTimeLines();
    if (!m_data || !HasSeparators(m_historyType)) return;
    const qen::xdatetime* times = m_data->GetDateTimeBuffer();
    if (!times) return;
    const double bar = m_axis->GetBarWidth();
    // The sum is taken in 64 bits so that it cannot overflow, then cut at the last bar: start 900
    // and count 200 with 1000 bars end at 1000.
    const auto end = static_cast<int>(std::min<long long>(m_barCount, static_cast<long long>(m_firstIndex) + m_visibleCount));
    int lastX = 0;
    // On a day chart only the first bar of a week starts a new stretch.
    for (int i : m_separatorBars.Find(times, m_firstIndex, end, m_historyType == 101)) {
        const int offset = i - m_firstIndex;
        const int x = static_cast<int>((offset + 0.5) * bar);
        // The gap also counts from the left edge, as lastX starts at 0. With bars 8 wide, offset 2
        // (x 20) is skipped and offset 3 (x 28) is drawn; the next line then needs an x above 48.
        // A skipped bar does not move lastX.
        if (x - lastX <= kSeparatorGap) continue;
        m_axis->AddTimeLine(offset, 1, 1);
        lastX = x;
    }
}

// ---- Layout and colours ----

void XWTAStudy::Layout() {
    const CRect local(0, 0, m_rect.Width(), m_rect.Height());
    m_labels->SetBounds(local);
    const bool titled = m_miniMode >= kNormal && m_miniMode <= kSmallInCell;
    // Without a title the bottom lies one above the top, so that the plot, which starts one below
    // it, begins at the pane's own top. With the top at 100, a titled pane has its plot from 119
    // and an untitled one from 100.
    m_titleRect.SetRect(m_rect.left, m_rect.top, m_rect.right, titled ? m_rect.top + kTitleHeight : m_rect.top - 1);
    m_plotRect.SetRect(m_rect.left, m_titleRect.bottom + 1, m_rect.right, m_rect.bottom - 1);
    CRect axisRect(m_plotRect);
    ClientToLocal(&axisRect);
    m_axis->SetRect(axisRect);
    // The plot is read back only after the axis has its new rectangle; the other objects are
    // fitted to it.
    const CRect plot(*m_axis->GetPlotRect());
    for (XChartObject* object : BarObjects()) object->SetRect(plot);
    for (XChartObject* object : StudyObjects()) object->SetRect(plot);
    CRect clientPlot(plot);
    LocalToClient(&clientPlot);
    // The loop over BarObjects has just given the preview the local plot. It needs client
    // coordinates like the title, so this line must stay after that loop.
    m_preview->SetRect(clientPlot);
    m_title->SetRect(CRect(clientPlot.left + 1, m_titleRect.top, clientPlot.right - 1, m_titleRect.bottom));
    BuildGridLines();
    Invalidate();
}

void XWTAStudy::ApplyColors() {
    XWindow::ApplyColors();
    m_axis->SetTextColor(XGetColor(ta_palette::kAxisText));
    m_axis->SetBackColor(XGetColor(ta_palette::kBackground));
    m_axis->SetGridColor(XGetColor(ta_palette::kGrid));
    // The constructor makes the overlays together with the K-line, so this one test covers them
    // too.
    if (m_kline) {
        m_kline->SetUpColor(XGetColor(ta_palette::kRising));
        m_kline->SetDownColor(XGetColor(ta_palette::kFalling));
        m_kline->SetEqualColor(XGetColor(ta_palette::kFlat));
        for (int k = 0; k < kOverlayCount; ++k) {
            const COLORREF color = XGetColor(ta_palette::kOverlay + k);
            m_overlayKLines[k]->SetUpColor(color);
            m_overlayKLines[k]->SetDownColor(color);
            m_overlayKLines[k]->SetEqualColor(color);
        }
    }
    BuildTitle();
    Invalidate();
}

// ---- Paint ----

void XWTAStudy::DrawContent(CDC* dc) {
    // Emptied before anything draws, because the objects share this layout and would otherwise
    // meet the entries of the last paint.
    m_labels->Clear();
    XWindow::DrawContent(dc);
    m_axis->Draw(dc);
    DrawTaggingInfo(dc);
    const bool tower = m_kline && m_kline->GetStyle() == kTowerShape;
    // Overlays are drawn first, so the main K-line lies on top of them.
    if (m_kline && !tower)
        for (const auto& overlay : m_overlayKLines) overlay->Draw(dc);
    if (m_kline) m_kline->Draw(dc);
    if (m_formulaShown) {
        DrawStudy(dc, m_main);
        for (const auto& study : m_overlays) DrawStudy(dc, study);
    }
    if (m_icons) m_icons->Draw(dc);
    if (m_texts) m_texts->Draw(dc);
    if (m_tagTexts) {
        for (const auto& line : m_tagPolylines) {
            // The polylines are in neither BarObjects nor StudyObjects, so changes of layout or
            // window do not reach them. They take the plot and value range from the axis and the
            // window from the tag texts at each paint.
            line->SetRect(*m_axis->GetPlotRect());
            line->SetValueRect(*m_axis->GetValueRect());
            line->SetVisibleCount(m_tagTexts->GetVisibleCount());
            line->SetFirstIndex(m_tagTexts->GetFirstIndex());
            line->Draw(dc);
        }
        m_tagTexts->Draw(dc);
    }
    m_board->Draw(dc);
    if (m_xdr) m_xdr->Draw(dc);
    // The plot's side edges run through the whole pane, title row included.
    CPen pen(PS_SOLID, 1, XGetColor(ta_palette::kFrame));
    // Declared after the pen and so destroyed before it, while the pen still exists.
    XPenSelector keep(dc, &pen);
    const CRect plot(*m_axis->GetPlotRect());
    for (int x : {plot.left, plot.right}) {
        dc->MoveTo(x, 0);
        dc->LineTo(x, m_rect.Height());
    }
    m_paintedFrame = PictureFrame();
    // Setting this to the bar count says that no bar has changed since this paint; SetTAData sets
    // it to 0 for newly bound bars.
    m_firstChanged = m_barCount;
}

void XWTAStudy::DrawStudy(CDC* dc, const StudyPtr& study) {
    if (!study) return;
    std::vector<int32_t> hidden;
    boost::serialization::singleton<TAF_Manager>::get_mutable_instance().GetDrawHide(study->name, hidden);
    for (size_t i = 0; i < study->objects.size(); ++i) {
        if (!study->objects[i]) continue;
        // Hidden entries are positions in the study's object list, so null slots are skipped
        // without renumbering: with 1 hidden, objects 0 and 2 are still drawn.
        if (std::find(hidden.begin(), hidden.end(), static_cast<int32_t>(i)) != hidden.end()) continue;
        study->objects[i]->Draw(dc);
    }
}

void XWTAStudy::DrawOverlay(CDC* dc) {
    // The range of modes is the one for which Layout reserves the title row, so the two must
    // change together.
    if (m_miniMode >= kNormal && m_miniMode <= kSmallInCell) m_title->Draw(dc);
}
