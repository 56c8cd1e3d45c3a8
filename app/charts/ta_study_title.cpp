// The pane's title row: the period and adjustment, the formulas and their outputs with the
// values at the cross-hair, or the live quote on a small chart in a cell; and the list of the
// special and tagging formulas in the plot's top-left corner.
#include "app/alerts/periods/period_names.h"
#include "app/charts/chart_axis.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/chart_title.h"
#include "app/charts/formula_values.h"
#include "app/charts/ta_study.h"
#include "app/charts/ta_study_palette.h"
#include "app/formulas/store/formula_store.h"
#include "app/pages/format/xformat.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"

#include <cmath>

namespace {

// Title items are addressed by these ids. The live quote of a small chart in a cell owns 201 to
// 207, while in the modes with formulas the outputs count up from 201. The two never meet, because
// BuildTitle clears the row first and returns once the quote is set.
enum TitleId {
    kCaptionId = 1,
    kOverlaySymbolId = 2,  // 2 to 4, one per overlay K-line
    kFormulaId = 101,
    kOutputId = 201,
    kLiveChangeRatioId = 202,
    kLiveArrowPriceId = 203,
    kLiveVolumeCaptionId = 204,
    kLiveVolumeId = 205,
    kLiveTurnoverCaptionId = 206,
    kLiveTurnoverId = 207,
    kThumbtackId = 300,
};
constexpr COLORREF kActiveCaptionBack = RGB(128, 128, 128);
constexpr int kInfoFont = 18;
constexpr int kInfoInset = 6;

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

CString Gbk(const std::string& text) { return XStr::ASC2UNC(text); }

const wchar_t* AdjustmentName(uint8_t mode) {
    switch (mode) {
    case 1: return L"前复权";
    case 2: return L"后复权";
    default: return L"不复权";
    }
}

CString Number(double value, int decimals, bool percent) {
    CXFormat format;
    format.SetDouble(value);
    format.SetDecimals(decimals);
    format.SetPercent(percent);
    return format.Format(L"--");
}

// NaN, DBL_MAX and DBL_MIN all count as "no value". DBL_MIN is the smallest positive normal
// double, so zero and negative values still pass.
bool ValidValue(double v) { return !std::isnan(v) && v != DBL_MAX && v != DBL_MIN; }

}  // namespace

void XWTAStudy::BuildOutputCharts() {
    BuildTitle();
    Recalc();
}

// Rebuilds the row from nothing, adding parts by mode: kSmall stops after the caption,
// kSmallInCell adds the live quote, and the rest go on to formulas and outputs. On that last path
// it also fills each shown study's titleIds, which UpdateTitleValues later uses to find the item
// of an output.
void XWTAStudy::BuildTitle() {
    m_title->Clear();
    if (m_miniMode < kNormal || m_miniMode > kSmallInCell) return;
    if (m_thumbtack) m_title->SetImage(kThumbtackId, Gbk(XPath::GetResPath() + "/thumbtack.png"), 0);
    if (!m_caption.empty()) {
        CString caption = Gbk(m_caption) + L"(" + Gbk(GetHisTypeName(m_historyType)) + L"线";
        // A composite's bars are computed once, whatever the view's mode: none applies to them.
        const bool composite = m_data && m_data->XDataType() == 3;
        // With mode 1 the brackets end in "线,前复权)". A composite passes 0 and so reads 不复权, and a
        // chart in a cell leaves the adjustment out.
        if (m_miniMode != kSmallInCell) caption += CString(L",") + AdjustmentName(composite ? 0 : m_divMode.mode);
        caption += L")";
        m_title->SetText(kCaptionId, caption, XGetColor(ta_palette::kText), 0);
        if (IsActive()) m_title->SetItemBkColor(kCaptionId, kActiveCaptionBack);
    }
    if (m_miniMode == kSmall) return;
    if (m_miniMode == kSmallInCell) {
        // Without a live record the cell keeps just the thumbtack and caption set above.
        if (!m_memory) return;
        const XTAMemory& live = *m_memory;
        const int digits = m_data ? static_cast<int>(m_data->m_nPriceDigit) : 2;
        // An unchanged price matches neither test below and keeps this colour and an empty arrow.
        // A price of 12.30 against a previous close of 12.00 takes the rise colour and ▲.
        int colorSlot = ta_palette::kEqual;
        const wchar_t* arrow = L"";
        if (live.m_dPrice > live.m_dPreClose) colorSlot = ta_palette::kRise, arrow = L"▲";
        if (live.m_dPrice < live.m_dPreClose) colorSlot = ta_palette::kFall, arrow = L"▼";
        const COLORREF color = XGetColor(colorSlot);
        const CString price = Number(live.m_dPrice, digits, false);
        m_title->SetText(kOutputId, price, color, 0);
        m_title->SetText(kLiveChangeRatioId, Number(live.m_dChangeRatio, 2, true), color, 0);
        // The arrow leads the change (the snapshot's item 201), as on the intraday title.
        m_title->SetText(kLiveArrowPriceId, CString(arrow) + Number(live.m_dChange, digits, false), color, 0);
        m_title->SetText(kLiveVolumeCaptionId, L"现量", XGetColor(ta_palette::kText), 0);
        // The fallback of 1 keeps the division below defined when there is no data or the unit is
        // not positive. With a unit of 100, 1200 shows as 12.
        const double unit = m_data && m_data->m_nVolUnit > 0 ? m_data->m_nVolUnit : 1;
        m_title->SetText(kLiveVolumeId, Number(live.m_dItem213 / unit, 0, false), XGetColor(ta_palette::kVolume), 0);
        m_title->SetText(kLiveTurnoverCaptionId, L"换手", XGetColor(ta_palette::kText), 0);
        m_title->SetText(kLiveTurnoverId, Number(live.m_dTurnover, 2, true), XGetColor(ta_palette::kText), 0);
        return;
    }
    // Both counters run on across the main formula and all overlays, so no two studies share an
    // item id.
    int formulaId = kFormulaId;
    int outputId = kOutputId;
    // Gives each visible output of a study a title item and records its id by output index. The
    // text is the bare name for now; UpdateTitleValues adds the value.
    auto addOutputs = [&](XWSTUDY& study, int userValue) {
        std::vector<int32_t> hidden;
        Store().GetDrawHide(study.name, hidden);
        for (size_t i = 0; i < study.titleIds.size(); ++i) {
            // A skipped output keeps 0, which is below kOutputId, so UpdateTitleValues passes over
            // it. Three outputs with the second hidden get 201, 0 and 202 when they are the first
            // in the row.
            study.titleIds[i] = 0;
            // The conditional yields a temporary string whose life the const reference extends. An
            // index past the names gives an empty name, which still gets an item.
            const std::string& name = i < study.names.size() ? study.names[i] : std::string();
            // Searching backwards from position 0 can match only the first character, so this
            // tests for a leading '@'.
            if (name.rfind('@', 0) == 0) continue;
            if (std::find(hidden.begin(), hidden.end(), static_cast<int32_t>(i)) != hidden.end()) continue;
            study.titleIds[i] = outputId;
            const COLORREF color = i < study.colors.size() ? study.colors[i] : XGetColor(ta_palette::kText);
            m_title->SetText(outputId++, Gbk(name), color, userValue);
        }
    };
    if (m_main && m_main->info && m_main->compiled) {
        m_title->SetText(formulaId++, Gbk(m_main->title), XGetColor(ta_palette::kText), 1);
        // These titles draw on the same id counter, so the overlays' formula ids follow them.
        // Their user value is 0, not the main formula's 1.
        for (const std::string& text : m_extraTitles) m_title->SetText(formulaId++, Gbk(text), XGetColor(ta_palette::kText), 0);
        addOutputs(*m_main, 1);
    }
    for (size_t k = 0; k < m_overlays.size(); ++k) {
        XWSTUDY& study = *m_overlays[k];
        if (!study.info || !study.compiled) continue;
        // The main formula has user value 1, so overlays start at 2. The number follows the
        // position in m_overlays: when overlay 0 is skipped, overlay 1 still gets 3.
        const int userValue = static_cast<int>(k) + 2;
        m_title->SetText(formulaId++, Gbk(study.title), XGetColor(ta_palette::kText), userValue);
        addOutputs(study, userValue);
    }
    if (!m_kline) return;
    for (int k = 0; k < kOverlayCount; ++k) {
        // An empty text leaves its own id and colour slot unused and does not shift the others.
        if (m_overlayTexts[k].empty()) continue;
        m_title->SetText(kOverlaySymbolId + k, L"[" + Gbk(m_overlayTexts[k]) + L"]", XGetColor(ta_palette::kOverlay + k), 0);
    }
}

// Rewrites a study's output items for one bar, where `offset` counts from the first visible bar.
// It relies on the titleIds of the last BuildTitle.
void XWTAStudy::UpdateTitleValues(int offset, const StudyPtr& study) {
    // In a cell, ids from 201 belong to the live quote, so writing outputs there would overwrite
    // it.
    if (m_miniMode != kNormal || !study) return;
    const int index = m_firstIndex + offset;
    for (size_t i = 0; i < study->titleIds.size() && i < study->objects.size(); ++i) {
        const int id = study->titleIds[i];
        XChartObject* object = study->objects[i].get();
        if (id < kOutputId || !object || study->names[i].rfind('@', 0) == 0) continue;
        const double value = object->GetValue(index);
        const CString name = Gbk(study->names[i]);
        CString text;
        int arrow = XTitleItem::kNoArrow;
        if (ValidValue(value)) {
            text.Format(L"%s:%.*f", name.GetString(), object->GetDigits(), value);
            // The first bar has no predecessor, so it shows its value without an arrow. Equal
            // neighbours also keep kNoArrow. A value of 5.2 after 5.1, at two digits, reads
            // "name:5.20" with the rise arrow.
            const double previous = index >= 1 ? object->GetValue(index - 1) : DBL_MAX;
            if (index >= 1 && ValidValue(previous)) {
                if (value > previous) arrow = XTitleItem::kRise;
                if (value < previous) arrow = XTitleItem::kFall;
            }
        } else {
            // A bar without a value still goes through SetArrow, so the number and arrow of the
            // bar shown before do not linger.
            text = name + L":";
        }
        m_title->SetArrow(id, text, arrow);
    }
}

std::vector<CString> XWTAStudy::TaggingInfoLines() const {
    std::vector<CString> lines;
    if (m_quant) lines.push_back(L"量化:" + Gbk(m_quant->name));
    if (m_tagging) lines.push_back(L"五彩:" + Gbk(m_tagging->name));
    // Names and periods pair up by position, and the shorter list ends the loop.
    for (size_t i = 0; i < m_tagNames.size() && i < m_tagPeriods.size(); ++i)
        lines.push_back(L"标注:" + Gbk(m_tagNames[i]) + L" " + Gbk(GetHisTypeName(m_tagPeriods[i])));
    return lines;
}

void XWTAStudy::DrawTaggingInfo(CDC* dc) {
    const std::vector<CString> lines = TaggingInfoLines();
    if (lines.empty()) return;
    // The font has to be selected before the loop, because each line's measured height sets where
    // the next one starts.
    XFontSelector font(dc, XGetFont(kInfoFont));
    dc->SetTextColor(XGetColor(ta_palette::kText));
    // The previous background mode is kept so that it can be put back after the last line.
    const int mode = dc->SetBkMode(TRANSPARENT);
    const CRect plot(*m_axis->GetPlotRect());
    int y = plot.top + kInfoInset;
    for (const CString& line : lines) {
        dc->TextOut(plot.left + kInfoInset, y, line);
        y += dc->GetTextExtent(line).cy;
    }
    dc->SetBkMode(mode);
}

// Both lists are copied and must run in parallel, with periods[i] belonging to names[i]. Nothing
// is redrawn here.
void XWTAStudy::SetTagList(const std::vector<uint16_t>& periods, const std::vector<std::string>& names) {
    m_tagPeriods = periods;
    m_tagNames = names;
}
