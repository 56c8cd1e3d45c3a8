/*
 * Carries out one background calculation and turns the formula's output columns into chart tags or
 * matrix cells. Run decides whether a task is due and calls its Calc, which finds the compiled
 * formula, reads bars and snapshot, calculates, and translates each output line by its draw style.
 * The finished list replaces the old one under the result lock, and Announce then records the run
 * and raises the result event. A failed run keeps the earlier results and leaves the task dirty
 * for a later try.
 */
#include "app/formulas/calc/calc_tasks.h"

#include "app/charts/chart_color.h"
#include "app/formulas/calc/bar_reader.h"
#include "app/formulas/store/formula_store.h"
#include "base/clock.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "dmc/DmcApi.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "formula/calc/study_data.h"
#include "formula/compiler/compile_result.h"

#include <algorithm>
#include <cmath>

namespace {

// Output draw types read here.
constexpr int32_t kDrawText = 10;
constexpr int32_t kDrawIcon = 12;
constexpr int32_t kPolyline = 14;
constexpr int32_t kTagText = 17;
constexpr int32_t kTagTextN = 18;
constexpr int32_t kDrawMatrix = 19;

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

// A column value as an index: truncated, -1 for what is no number an index can be.
int64_t AsIndex(double v)
{
    // Examples: 3.9 gives 3, while NaN, infinity and -7 give -1. The range is tested before the
    // cast because converting a double that does not fit is undefined.
    if (!std::isfinite(v) || v < -1 || v > 2147483647.0) return -1;
    return static_cast<int64_t>(v);
}

// A column value truncated to an integer; 0 for a value no integer can hold.
int64_t Truncated(double v)
{
    // The bound lies just under the largest 64-bit value, about 9.22e18, so the cast stays
    // defined.
    if (!std::isfinite(v) || std::fabs(v) > 9.0e18) return 0;
    return static_cast<int64_t>(v);
}

// The study data's column `column` (one value per row); null when it is not there.
const double* Column(const TAF_StudyData& data, int column)
{
    // Callers ask for columns one or two past a line's first, which may lie beyond the last one;
    // they test for null.
    return column >= 0 && column < data.m_nLineCount ? data.Line(column) : nullptr;
}

bool FindFormula(const std::string& name, TAF_StudyPtr& study, TAF_CompileResultPtr& compiled)
{
    return Store().FindStudy(name, study) && Store().GetCompileResult(name, compiled) && compiled;
}

}  // namespace

TAF_CalcOutcome TAF_Calcbase::Run()
{
    if (!m_enabled || !m_dirty) return TAF_CalcOutcome::skipped;
    const int64_t now = qen::clock::wall_seconds();
    const int64_t last = m_lastRun;
    // With an interval of 20 and a last run at second 100, second 119 is skipped and second 120
    // runs. A skipped task stays dirty, so RunTasks can queue it again. Zero means never run or
    // forced.
    if (last != 0 && now - last < m_minInterval) return TAF_CalcOutcome::skipped;
    // Cleared before the bars are read, so that data arriving during the run mark it again.
    m_dirty = 0;
    // On success m_lastRun is set by Announce, so the interval counts from the end of the run;
    // after a failure it counts from the start.
    if (Calc()) return TAF_CalcOutcome::done;
    // A failure waits its interval like a run, instead of being tried at every pass.
    m_lastRun = now;
    m_dirty = 1;
    return TAF_CalcOutcome::failed;
}

// Called with the result lock held and the new results in place, so a view that reacts to the
// event at once does not read the old ones.
void TAF_Calcbase::Announce(bool with_params)
{
    ++m_runCount;
    m_lastRun = qen::clock::wall_seconds();
    auto evt = std::make_shared<app_evt_asyn_calc_result>();
    evt->symbol = m_request.symbol;
    evt->formula = m_request.formula;
    evt->kind = m_request.kind;
    evt->period = m_request.period;
    evt->divMode = m_request.divMode;
    // Matrix tasks send the request's parameters, which may be empty. Tagging tasks calculate with
    // the stored ones and send none.
    if (with_params) evt->params = m_request.params;
    DmcApi::PushEvent(evt);
}

bool TAF_CalcTagging::Calc()
{
    TAF_StudyPtr study;
    TAF_CompileResultPtr compiled;
    if (!FindFormula(m_request.formula, study, compiled)) return false;
    std::vector<double> params;
    // Taggings use the parameters stored for this usage and period; those in the request only help
    // to form the task's key.
    Store().GetStudyParams(m_request.formula, kUsageTagging, params, m_request.period);

    auto bars = taf_calc::MakeBars(m_request.symbol, m_request.period, m_request.divMode, false);
    auto snapshot = taf_calc::MakeSnapshot(m_request.symbol);
    qen::xdate trade_date;
    if (taf_calc::IsIntradayPeriod(m_request.period) &&
        QuoApi::GetSymbolTradeDate(m_request.symbol, trade_date) < 100) {
        // Asks for the trade date's data, by minutes for minute periods and through the 5s call
        // for 201 to 204. The run goes on with the history it can read, whatever becomes of the
        // request.
        if (taf_calc::IsMinutePeriod(m_request.period)) NetApi::RequestTmk(m_request.symbol, trade_date, false);
        else NetApi::RequestTmk5s(m_request.symbol, trade_date, false);
    }
    if (!bars->ReadHistoryData(1000000, 0) || bars->GetSize() <= 0) return false;
    // The outcome is not checked: if the read fails, the formula runs over the emptied snapshot.
    snapshot->ReadMemoryData(0);

    TAF_StudyData data;
    if (!taf_calc::Calculate(m_request.formula, bars, snapshot, params, *compiled, data)) return false;
    // Bars and outputs may differ in number; with 300 bars and 280 output rows only the first 280
    // are read.
    const int rows = std::min(bars->GetSize(), data.m_nBarCount);
    const qen::xdatetime* times = bars->GetDateTimeBuffer();
    std::vector<TAF_TaggingResult> items;
    int polyline = 0;
    for (size_t k = 0; k < compiled->line_infos.size(); ++k) {
        const TAF_DrawInfo& line = compiled->line_infos[k];
        const int32_t color = taf_calc::LineColor(*compiled, k, -1);
        if (line.draw_style == kPolyline) {
            // A polyline uses two neighbouring columns: the condition, then the price. If either
            // is missing the loop does not run.
            const double* condition = Column(data, line.output_number);
            const double* price = Column(data, line.output_number + 1);
            for (int i = 0; condition && price && i < rows; ++i)
                if (condition[i] != 0)
                    items.push_back({times[i], 2, static_cast<uint8_t>(polyline), price[i], 0, {}, color});
            // Counted even when the line gave no points, so numbers follow the order of the lines:
            // if the first polyline is empty, the second still has number 1 and m_polylines is 2.
            ++polyline;
        } else if (line.draw_style == kTagText || line.draw_style == kTagTextN) {
            const double* condition = Column(data, line.output_number);
            const double* value = Column(data, line.output_number + 1);
            const double* text = Column(data, line.output_number + 2);
            for (int i = 0; condition && value && text && i < rows; ++i) {
                // The third column holds a position in m_vStrings, not text; a tag whose position
                // is out of range is left out.
                const int64_t index = AsIndex(text[i]);
                if (condition[i] == 0 || index < 0 || index >= static_cast<int64_t>(data.m_vStrings.size())) continue;
                const auto number = static_cast<uint8_t>(Truncated(value[i]));
                items.push_back({times[i], 0, number, 0, 0, data.m_vStrings[static_cast<size_t>(index)], color});
            }
        }
    }
    // Items were gathered line by line and are now put in time order. The stable sort keeps those
    // of one bar in the order of their lines.
    std::stable_sort(items.begin(), items.end(),
                     [](const TAF_TaggingResult& a, const TAF_TaggingResult& b) { return a.time < b.time; });
    // Locked only now, so views can read the old results while the calculation runs.
    qen::lock::scoped_lock hold(m_resultLock);
    m_polylines = static_cast<uint8_t>(polyline);
    m_results = std::move(items);
    Announce(false);
    return true;
}

bool TAF_CalcMatrix::Calc()
{
    TAF_StudyPtr study;
    TAF_CompileResultPtr compiled;
    if (!FindFormula(m_request.formula, study, compiled)) return false;
    // Parameters given in the request win; the stored ones fill in only when it has none.
    std::vector<double> params = m_request.params;
    if (params.empty()) Store().GetStudyParams(m_request.formula, kUsageKLine, params, m_request.period);

    // The bars are read anew at every run and not kept by the task: thousands of tasks holding
    // their bars would hold gigabytes for nothing (only the cells are read between runs). The
    // thread's workspace lends the objects, set up for this task's symbol.
    taf_calc::Workspace& work = taf_calc::ThreadWorkspace();
    const auto& bars = work.bars;
    const auto& snapshot = work.snapshot;
    TAF_StudyData& data = *work.data;
    taf_calc::SetUpBars(*bars, m_request.symbol, m_request.period, m_request.divMode, m_request.historyOnly);
    taf_calc::SetUpSnapshot(*snapshot, m_request.symbol);
    // Taken from m_fromDate and not from the request, because AddTask can move the date of an
    // existing task.
    const qen::xdate from(m_fromDate.load());
    // Without a date the latest bars are read; with one, the read is tied to that date and uses a
    // smaller count.
    const bool read = from.isempty() ? bars->ReadHistoryData(360, 1) : bars->ReadHistoryDataByDatePrev(from, 60, 1);
    if (!read || bars->GetSize() <= 0) return false;
    snapshot->ReadMemoryData(0);

    // `data` and the calculator belong to the thread's workspace, so whatever the cells need is
    // copied out of them below.
    if (!taf_calc::Calculate(m_request.formula, bars, snapshot, params, *compiled, data, *work.calculator))
        return false;
    const int rows = std::min(bars->GetSize(), data.m_nBarCount);
    const qen::xdatetime* times = bars->GetDateTimeBuffer();
    // One cell for each bar, even where the formula gave fewer rows: with 100 bars and 90 rows the
    // last ten cells have only their time and the defaults.
    std::vector<TAF_MatrixResult> cells(static_cast<size_t>(bars->GetSize()));
    for (size_t i = 0; i < cells.size(); ++i) cells[i].time = times[i];
    // Lines are applied in order, so where two of them set the same property of a cell, the later
    // one wins.
    for (size_t k = 0; k < compiled->line_infos.size(); ++k) {
        const TAF_DrawInfo& line = compiled->line_infos[k];
        const double* first = Column(data, line.output_number);
        if (!first) continue;
        if (line.draw_style == kDrawMatrix) {
            // The colour given in the formula comes first; the palette entry is used only when the
            // line has none.
            const int32_t color = taf_calc::LineColor(*compiled, k, static_cast<int32_t>(XGetColor(38)));
            for (int i = 0; i < rows; ++i)
                if (first[i] != 0) cells[i].background = color;
        } else if (line.draw_style == kDrawIcon) {
            // Icon and text lines keep the condition in their first column and the icon number or
            // string position in the third; the second is not read here.
            const double* icon = Column(data, line.output_number + 2);
            for (int i = 0; icon && i < rows; ++i)
                if (first[i] != 0) cells[i].icon = static_cast<int32_t>(AsIndex(icon[i]));
        } else if (line.draw_style == kDrawText) {
            const double* text = Column(data, line.output_number + 2);
            const int32_t color = taf_calc::LineColor(*compiled, k, static_cast<int32_t>(XGetColor(9)));
            for (int i = 0; text && i < rows; ++i) {
                if (first[i] == 0) continue;
                cells[i].textColor = color;
                const int64_t index = AsIndex(text[i]);
                // A position outside m_vStrings leaves the cell's text as it was.
                if (index >= 0 && index < static_cast<int64_t>(data.m_vStrings.size()))
                    cells[i].text = data.m_vStrings[static_cast<size_t>(index)];
            }
        }
    }
    qen::lock::scoped_lock hold(m_resultLock);
    // The whole list is replaced, so cells of bars outside the new range do not linger.
    m_results = std::move(cells);
    Announce(true);
    return true;
}
