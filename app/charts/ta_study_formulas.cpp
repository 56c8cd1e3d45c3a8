// The pane's formulas: preparing one (names, colours and chart objects of its outputs),
// attaching and removing them, and calculating them into their chart objects.
#include "app/charts/chart_axis.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_icon.h"
#include "app/charts/chart_kline.h"
#include "app/charts/chart_text.h"
#include "app/charts/formula_values.h"
#include "app/charts/ta_study.h"
#include "app/charts/ta_study_outputs.h"
#include "app/charts/ta_study_palette.h"
#include "app/formulas/store/formula_store.h"
#include "data/xtadata.h"
#include "formula/calc/context.h"
#include "formula/calc/last_bar_calc.h"
#include "formula/compiler/compile_result.h"

#include <algorithm>

namespace {

// The same process-wide store serves every pane; formulas are looked up in it by name.
TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

// Outputs of this name and the plain line style carry values for other outputs only.
constexpr char kSideOutputPrefix[] = "@_S_@N";

// Limiting rfind to position 0 tests the start alone instead of searching the whole text.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

COLORREF Complement(COLORREF c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); }

}  // namespace

// The decimals field is a code, not a count: 5 means three digits, 3 means one and 2 means none.
// Code 1 follows the price digits of the bars, so its answer can change once bars arrive. A null
// info counts as code 0 and gives two.
int XWTAStudy::GetStudyDigits(const TAF_StudyInfo* info) const {
    switch (info ? info->decimals : 0) {
    case 1: return m_data ? static_cast<int>(m_data->m_nPriceDigit) : 2;
    case 2: return 0;
    case 3: return 1;
    case 5: return 3;
    default: return 2;
    }
}

// Builds a formula ready to attach but attaches nothing; null means the store has no such formula
// or no compile result for it. The names, titleIds, colors and objects lists each get one entry
// per compiled output, because RunStudy pairs outputs and objects by index.
XWTAStudy::StudyPtr XWTAStudy::PrepareStudy(const std::string& name) {
    auto study = std::make_shared<XWSTUDY>();
    if (!Store().FindStudy(name, study->info) || !study->info) return nullptr;
    if (!Store().GetCompileResult(name, study->compiled) || !study->compiled) return nullptr;
    study->name = name;
    study->title = study->info->name;
    std::vector<double> params;
    Store().GetStudyParams(name, m_paramUsage, params, m_historyType);
    // Parameters 5 and 10 add "(5,10)" to the title; a formula without parameters gets no
    // brackets.
    if (!params.empty()) {
        study->title += "(";
        for (size_t i = 0; i < params.size(); ++i)
            study->title += (i ? "," : "") + std::to_string(XFormulaIntOr(params[i], 0));
        study->title += ")";
    }
    const COLORREF background = m_bkColor != kNoColor ? m_bkColor : XGetColor(ta_palette::kBackground);
    const int digits = GetStudyDigits(study->info.get());
    const CRect plot(*m_axis->GetPlotRect());
    const auto& lines = study->compiled->line_infos;
    for (size_t i = 0; i < lines.size(); ++i) {
        TAF_DrawInfo line = lines[i];
        // MA outputs are named after their parameters: 5, 10 and 20 give MA5, MA10 and MA20.
        // Outputs beyond the last parameter keep their compiled names.
        if (name == "MA" && i < params.size()) line.name = "MA" + std::to_string(XFormulaIntOr(params[i], 0));
        study->names.push_back(line.name);
        study->titleIds.push_back(0);
        // A side output keeps its place in every list, so that names, colours and objects of
        // the outputs after it still pair up by index.
        if (StartsWith(line.name, kSideOutputPrefix) && line.draw_style == kStyleLine) {
            study->objects.emplace_back();
            study->colors.push_back(kNoColor);
            continue;
        }
        COLORREF color;
        if (!line.colors.empty())
            color = static_cast<COLORREF>(line.colors.front());
        else if (line.draw_style == kStyleText || line.draw_style == kStyleTextAt || line.draw_style == kStyleTitleText)
            color = XGetColor(ta_palette::kText);
        else
            color = XGetColor(ta_palette::kFirstOutput + static_cast<int>(i % ta_palette::kOutputSlots));
        // A line in exactly the background colour could not be seen, so it takes the opposite one:
        // black on black becomes white.
        if (color == background) color = Complement(color);
        study->colors.push_back(color);
        auto object = XMakeOutputObject(line, color, m_labels.get());
        if (object) {
            object->SetRect(plot);
            object->SetVisibleCount(m_visibleCount);
            object->SetDigits(digits);
            object->SetFirstIndex(m_firstIndex);
        }
        // A null object is stored as well, to hold the index; RunStudy passes over it.
        study->objects.push_back(std::move(object));
    }
    // On an indicator pane the value axis takes over the digits of the formula just prepared, even
    // before the caller attaches it. A K-line pane's axis is left alone.
    if (!m_kline) m_axis->SetDigits(digits);
    return study;
}

// Replaces the main formula; on any refusal the old one stays. A K-line pane takes only formulas
// flagged for the main chart. Without bars the formula is attached uncalculated, and true says it
// was attached, not that its calculation succeeded.
bool XWTAStudy::SetFormula(const std::string& name) {
    if (name.empty() || (m_main && m_main->name == name)) return false;
    StudyPtr study = PrepareStudy(name);
    if (!study) return false;
    if (m_kline && !(study->info->flags & kStudyMainChart)) {
        BuildTitle();
        return false;
    }
    m_main = study;
    BuildTitle();
    if (m_data) {
        RunStudy(m_main, true);
        Recalc();
        UpdateTitleValues(TitleOffset(), m_main);
    }
    return true;
}

bool XWTAStudy::HasOverlayFormula(const std::string& name) const {
    return std::any_of(m_overlays.begin(), m_overlays.end(), [&](const StudyPtr& s) { return s->name == name; });
}

// Each name can be overlaid once. Unlike SetFormula this does not look at the main chart flag.
bool XWTAStudy::AddOverlayFormula(const std::string& name) {
    if (name.empty() || HasOverlayFormula(name)) return false;
    StudyPtr study = PrepareStudy(name);
    if (!study) return false;
    m_overlays.push_back(study);
    BuildTitle();
    if (m_data) {
        RunStudy(study, false);
        Recalc();
        UpdateTitleValues(TitleOffset(), study);
    }
    return true;
}

// Only attaches the formula, and only on a K-line pane when it is flagged to colour bars;
// Calculate runs it later through RunTagging. A refused name leaves the previous formula in place.
bool XWTAStudy::SetTaggingFormula(const std::string& name) {
    if (!m_kline || name.empty() || (m_tagging && m_tagging->name == name)) return false;
    StudyPtr study = PrepareStudy(name);
    if (!study || !(study->info->flags & kStudyColorKLine)) return false;
    m_tagging = study;
    return true;
}

// Works like SetTaggingFormula, but asks for the trade flag and is run through RunQuant.
bool XWTAStudy::SetQuantFormula(const std::string& name) {
    if (!m_kline || name.empty() || (m_quant && m_quant->name == name)) return false;
    StudyPtr study = PrepareStudy(name);
    if (!study || !(study->info->flags & kStudyTrade)) return false;
    m_quant = study;
    return true;
}

// Drops the main formula alone; overlays, tagging and quant stay attached and Calculate still runs
// them.
void XWTAStudy::ClearFormula() {
    m_main.reset();
    BuildTitle();
    Recalc();
}

void XWTAStudy::ClearOverlayFormulas() {
    m_overlays.clear();
    BuildTitle();
    Recalc();
}

// Number 0 is the main formula and overlays count from 1 in the order they were added: with
// overlays A and B, 2 gives B. Any other number gives an empty name.
std::string XWTAStudy::GetFormulaName(int n) const {
    if (n == 0) return m_main ? m_main->name : std::string();
    std::vector<std::string> names;
    GetOverlayFormulaNames(names);
    return n >= 1 && n <= static_cast<int>(names.size()) ? names[static_cast<size_t>(n - 1)] : std::string();
}

void XWTAStudy::GetOverlayFormulaNames(std::vector<std::string>& out) const {
    out.clear();
    for (const auto& study : m_overlays)
        if (study->info) out.push_back(study->name);
}

// Calculates over all bars into m_output, which the pane's formulas share. The result must be used
// before the next call, which clears it.
bool XWTAStudy::CalcInto(const StudyPtr& study) {
    if (!study || !study->info || !study->compiled || !m_data) return false;
    std::vector<double> params;
    Store().GetStudyParams(study->name, m_paramUsage, params, m_historyType);
    TAF_Context context;
    context.m_strName = study->name;
    context.m_pSymbolData = m_data;
    context.m_pSymbolMemory = m_memory;
    m_output.Clear();
    return m_calculator->CalcStudyFormula(&context, params, study->compiled.get(), &m_output);
}

// The result belongs either to the formula's own last-bar state or to the shared m_output, so
// callers must not keep the pointer. The value in from is the first bar whose output may differ; 0
// means all of them.
const TAF_StudyData* XWTAStudy::CalcOutput(const StudyPtr& study, int* from) {
    *from = 0;
    if (!study || !study->info || !study->compiled || !m_data) return nullptr;
    // A whole run goes the last-bar way too, so that the next live tick goes on from it.
    if (TAF_LastBarCalc::Supports(*study->compiled)) {
        // The state lives with the formula, so each one goes on from its own earlier bars.
        if (!study->lastBars) study->lastBars = std::make_shared<TAF_LastBarCalc>();
        std::vector<double> params;
        Store().GetStudyParams(study->name, m_paramUsage, params, m_historyType);
        if (study->lastBars->Calculate(*m_calculator, *m_data, params, *study->compiled, m_unchangedBars, from))
            return &study->lastBars->Output();
    }
    // The whole calculation below bypasses the last-bar state, so that state is dropped rather
    // than continued from later.
    if (study->lastBars) study->lastBars->Reset();
    return CalcInto(study) ? &m_output : nullptr;
}

// Calculates one formula and hands each output to its chart object. Only the main formula may set
// the extra titles.
bool XWTAStudy::RunStudy(const StudyPtr& study, bool isMain) {
    int from = 0;
    const TAF_StudyData* output = CalcOutput(study, &from);
    // The smallest changed bar of all runs wins, since the redraw must cover each of them: runs
    // from 98 and 95 leave 95. A failed run counts as a change from bar 0.
    m_firstChanged = std::min(m_firstChanged, output ? from : 0);
    if (!output) return false;
    if (isMain) m_extraTitles.clear();
    const auto& lines = study->compiled->line_infos;
    bool choseText = false;
    const size_t count = std::min(lines.size(), study->objects.size());
    for (size_t i = 0; i < count; ++i) {
        XChartObject* object = study->objects[i].get();
        if (!object) continue;
        // Set again on each run because digit code 1 depends on the bars, which may have been
        // absent when the object was made.
        if (study->info->flags & kStudyMainChart) object->SetDigits(GetStudyDigits(study->info.get()));
        if (lines[i].draw_style == kStyleTitleText) {
            // For a title text the first value is an index into the output's strings, not a number
            // to draw.
            const double* values = output->Line(lines[i].output_number);
            int index = -1;
            // A formula value of DBL_MAX or NaN names no text.
            if (isMain && values && output->m_nBarCount > 0 && XFormulaToInt(values[0], &index) && index >= 0 &&
                index < static_cast<int>(output->m_vStrings.size())) {
                m_extraTitles.push_back(output->m_vStrings[static_cast<size_t>(index)]);
                choseText = true;
            }
            continue;
        }
        XPassOutputData(object, lines[i], *output, *m_data, from);
    }
    // The title is rebuilt only when a text was picked, after all of them have been collected.
    if (choseText) BuildTitle();
    return true;
}

// Counted from the first visible bar. Without the cross-hair it is one past the last visible
// column.
int XWTAStudy::TitleOffset() const { return m_crossShown ? m_crossIndex : m_visibleCount; }

// Runs every attached formula over the current bars. The answer speaks for the main formula alone;
// a failed overlay does not show in it.
bool XWTAStudy::Calculate() {
    const bool ok = m_main && RunStudy(m_main, true);
    // Tagging, quant and overlays do not depend on the main formula: they run without one too.
    // Their marks are made anew over every bar.
    if (m_tagging || m_quant) m_firstChanged = 0;
    RunTagging();
    RunQuant();
    const int offset = TitleOffset();
    // Each overlay's title values are updated straight after its run, before the next overlay can
    // overwrite m_output.
    for (const auto& study : m_overlays) {
        RunStudy(study, false);
        UpdateTitleValues(offset, study);
    }
    if (ok) UpdateTitleValues(offset, m_main);
    // Every formula now holds what these bars give.
    m_unchangedBars = m_barCount;
    return ok;
}

// Empties what the formulas have drawn but keeps them attached, and marks every bar as changed.
// The null flags take the tagging colours off the bars.
void XWTAStudy::ResetOutputs() {
    m_firstChanged = 0;
    for (XChartObject* object : StudyObjects()) object->Clear();
    if (m_kline) m_kline->SetColorFlags(nullptr, 0);
    if (m_icons) m_icons->Clear();
    if (m_texts) m_texts->Clear();
}
