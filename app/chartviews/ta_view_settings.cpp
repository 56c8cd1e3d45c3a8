// The K-line view's "VIEW" element of a page layout file: period, ex-rights mode, value axis,
// K-line shape, linkage, formula-bar page, cross-period taggings, the fixed symbol, and per pane
// its weight, formulas, default formula names and overlaid formulas, with the main pane's
// tagging and quant formulas and overlay symbols. The keys, their order and forms are the file
// format that saved pages hold: formula names, the template name and the fixed code are code
// page 936 in memory and UTF-8 in the file; overlay codes are copied as they are.
#include "app/chartviews/ta_view.h"

#include "app/charts/ta_study.h"
#include "app/config/config_xml.h"
#include "data/xtadata.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cx = config_xml;

namespace {

using Node = CBaseView::SettingsNode;

std::string weight_text(double weight)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.16g", weight);
    return text;
}

// A weight that is not finite or below 0 would leave the panes without height or with a
// negative one: it reads as the default.
double read_weight(const Node& win)
{
    const auto text = cx::attribute(win, "Higth");
    const auto value = text ? cx::parse_double(*text) : std::nullopt;
    if (!value || !std::isfinite(*value) || *value < 0) return 1.0;
    return *value;
}

}  // namespace

bool CTAView::LoadSettings(const SettingsNode& node)
{
    if (!CBaseView::LoadSettings(node)) return false;
    if (node.empty()) return true;  // an element without settings (a new cell) keeps the defaults
    m_nHisType = static_cast<unsigned short>(cx::number_attribute<int64_t>(node, "HisType", 101));
    m_nDivMode = static_cast<unsigned char>(cx::number_attribute<int64_t>(node, "DivMode", 1));
    m_nAxisType = cx::number_attribute<int>(node, "AxisType", 0);
    m_bSemiLog = cx::bool_attribute(node, "SemiLog", false);
    const int shape = cx::number_attribute<int>(node, "KLineShape", 0);
    m_bLinkage = cx::bool_attribute(node, "Linkage", false);
    m_nQuickBarPage = cx::number_attribute<int>(node, "QuickBarPage", 0);

    m_vecTaggingHisType.clear();
    m_vecTaggingStudy.clear();
    if (const Node* taggings = cx::child(node, "Taggings")) {
        m_bShowLine = cx::bool_attribute(*taggings, "ShowLine", true);
        m_bShowTxt = cx::bool_attribute(*taggings, "ShowTxt", true);
        for (const auto& [tag, tagging] : *taggings) {
            if (tag != "Tagging") continue;
            const auto type = cx::number_attribute<unsigned short>(tagging, "HisType", 0);
            std::string study = cx::text_attribute(tagging, "Study");
            if (type == 0 || study.empty()) continue;
            m_vecTaggingHisType.push_back(type);
            m_vecTaggingStudy.push_back(std::move(study));
        }
    }
    SelectPeriodButton();

    if (const Node* fixed = cx::child(node, "FixedSymbol")) {
        const std::string code = cx::text_attribute(*fixed, "CODE");
        if (!code.empty()) m_symFixed = symbol_info{cx::number_attribute<uint8_t>(*fixed, "SVCID", 0), code};
    }

    // An absent "Windows" ends the reading with the tree's "No such node": the page reader
    // reports the page as not loaded.
    const Node& windows = node.get_child("Windows");
    m_nCount = cx::number_attribute<int>(windows, "Count", 3);
    m_strTemplate = cx::text_attribute(windows, "Template");
    m_vecShown.clear();
    int n = 0;
    for (const auto& [tag, win] : windows) {
        if (tag != "Win") continue;
        if (n == kMaxPanes) break;
        const auto i = static_cast<size_t>(n);
        XWTAStudy* pane = m_pStudy[i];
        m_dWeight[i] = read_weight(win);
        std::string study = cx::text_attribute(win, "Study");
        m_strDefStudy[i] = cx::text_attribute(win, "DefStudy");
        m_strDefStudy1[i] = cx::text_attribute(win, "DefStudy1");
        if (study.empty()) study = m_strDefStudy1[i];
        if (study.empty()) pane->ClearFormula();
        else pane->SetFormula(study);
        if (n == 0) {
            if (const std::string name = cx::text_attribute(win, "ColorKLine"); !name.empty()) pane->SetTaggingFormula(name);
            if (const std::string name = cx::text_attribute(win, "Order"); !name.empty()) pane->SetQuantFormula(name);
            m_nOverlapCount = 0;
            for (const auto& [key, overlap] : win) {
                // The view has three overlay slots: further symbols are dropped.
                if (key != "OverlapSymbol" || m_nOverlapCount == kMaxOverlaps) continue;
                const symbol_info symbol{cx::number_attribute<uint8_t>(overlap, "M", 0), cx::raw_attribute(overlap, "C")};
                if (symbol.market == 0 && symbol.code.empty()) continue;
                m_spOverlap[static_cast<size_t>(m_nOverlapCount++)]->m_symbol = symbol;
            }
        }
        for (const auto& [key, overlay] : win)
            if (key == "Overlap")
                if (const std::string name = cx::text_attribute(overlay, "Study"); !name.empty()) pane->AddOverlayFormula(name);
        if (n < m_nCount) m_vecShown.push_back(pane);
        ++n;
    }
    // The other operations need a window count of 1 to 12 and the main pane shown.
    m_nCount = std::clamp(m_nCount, 1, kMaxPanes);
    if (m_vecShown.empty()) m_vecShown.push_back(m_pStudy[0]);

    XWTAStudy* main = m_pStudy[0];
    main->SetTagList(m_vecTaggingHisType, m_vecTaggingStudy);
    main->SetAxisType(m_nAxisType, m_bSemiLog);
    main->SetKLineShape(shape);
    UpdateSchemeButtons(false);
    RecalcLayout();
    RebuildFormulaBar();
    return true;
}

bool CTAView::SaveSettings(SettingsNode& node)
{
    if (!CBaseView::SaveSettings(node)) return false;
    XWTAStudy* main = m_pStudy[0];
    cx::set_attribute(node, "HisType", cx::format_int(m_nHisType));
    cx::set_attribute(node, "DivMode", cx::format_int(m_nDivMode));
    cx::set_attribute(node, "AxisType", cx::format_int(m_nAxisType));
    cx::set_attribute(node, "SemiLog", cx::format_bool(m_bSemiLog));
    cx::set_attribute(node, "KLineShape", cx::format_int(main->GetKLineShape()));
    cx::set_attribute(node, "Linkage", m_bLinkage ? "1" : "0");
    cx::set_attribute(node, "QuickBarPage", cx::format_int(m_nQuickBarPage));

    Node& taggings = cx::add_element(node, "Taggings");
    cx::set_attribute(taggings, "ShowLine", m_bShowLine ? "1" : "0");
    cx::set_attribute(taggings, "ShowTxt", m_bShowTxt ? "1" : "0");
    for (size_t i = 0; i < m_vecTaggingHisType.size() && i < m_vecTaggingStudy.size(); ++i) {
        Node& tagging = cx::add_element(taggings, "Tagging");
        cx::set_attribute(tagging, "HisType", cx::format_int(m_vecTaggingHisType[i]));
        cx::set_attribute(tagging, "Study", cx::to_utf8(m_vecTaggingStudy[i]));
    }

    if (m_symFixed.market != 0 || !m_symFixed.code.empty()) {
        Node& fixed = cx::add_element(node, "FixedSymbol");
        cx::set_attribute(fixed, "CODE", cx::to_utf8(m_symFixed.code));
        cx::set_attribute(fixed, "SVCID", cx::format_int(m_symFixed.market));
    }

    Node& windows = cx::add_element(node, "Windows");
    cx::set_attribute(windows, "Count", cx::format_int(m_nCount));
    if (!m_strTemplate.empty()) cx::set_attribute(windows, "Template", cx::to_utf8(m_strTemplate));
    for (int n = 0; n < kMaxPanes; ++n) {
        const auto i = static_cast<size_t>(n);
        const XWTAStudy* pane = m_pStudy[i];
        Node& win = cx::add_element(windows, "Win");
        cx::set_attribute(win, "Higth", weight_text(m_dWeight[i]));
        cx::set_attribute(win, "Study", cx::to_utf8(pane->GetFormulaName(0)));
        if (!m_strDefStudy[i].empty()) cx::set_attribute(win, "DefStudy", cx::to_utf8(m_strDefStudy[i]));
        if (!m_strDefStudy1[i].empty()) cx::set_attribute(win, "DefStudy1", cx::to_utf8(m_strDefStudy1[i]));
        if (n == 0) {
            if (const std::string name = pane->GetTaggingName(); !name.empty()) cx::set_attribute(win, "ColorKLine", cx::to_utf8(name));
            if (const std::string name = pane->GetQuantName(); !name.empty()) cx::set_attribute(win, "Order", cx::to_utf8(name));
            for (int k = 0; k < std::min(m_nOverlapCount, kMaxOverlaps); ++k) {
                const symbol_info symbol = GetOverlapSymbol(k);
                if (symbol.market == 0 && symbol.code.empty()) continue;
                Node& overlap = cx::add_element(win, "OverlapSymbol");
                cx::set_attribute(overlap, "M", cx::format_int(symbol.market));
                cx::set_attribute(overlap, "C", symbol.code);
            }
        }
        std::vector<std::string> overlays;
        pane->GetOverlayFormulaNames(overlays);
        for (const std::string& name : overlays) cx::set_attribute(cx::add_element(win, "Overlap"), "Study", cx::to_utf8(name));
    }
    return true;
}
