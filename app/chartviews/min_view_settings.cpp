// The intraday view's settings in its VIEW element: the days and the sub-pane formula ("Min"),
// the overlays ("Overlap"), the pinned symbol ("FixedSymbol") and the bottom-bar entry
// ("StudyQuickID"). "Min" and "Overlap" must be there: a VIEW without them fails the load of
// the page with the property tree's missing-path error.
#include "app/chartviews/min_view.h"

#include "app/charts/pane_quick_bar.h"
#include "app/charts/ta_study.h"
#include "app/config/config_xml.h"
#include "data/xmincontext.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>

namespace cx = config_xml;

namespace {

// The work-mode flag of a view that offers no period bar.
constexpr int kNoPeriodBarMode = 2;

}  // namespace

bool CMinView::LoadSettings(const SettingsNode& node)
{
    if (!CBaseView::LoadSettings(node)) return false;
    // Both required elements are fetched before this class changes its own members, so a missing
    // one throws while the days and overlays are still as they were.
    const SettingsNode& min = node.get_child("Min");
    const SettingsNode& overlap = node.get_child("Overlap");

    // A missing count becomes 1, and a stored one is forced into 1 to kMaxDays: 0 gives 1.
    m_nDays = std::clamp(cx::number_attribute<int>(min, "Days", 1), 1, kMaxDays);
    if (const std::string study = cx::text_attribute(min, "Study"); !study.empty()) {
        // Clearing first makes the stored formula the pane's only one; SaveSettings writes formula
        // 0 alone. An empty name keeps the present formula.
        m_wndIndicator->ClearFormula();
        m_wndIndicator->SetFormula(study);
    }

    m_nOverlays = 0;
    m_overlayKind.fill(kNoOverlay);
    for (const auto& [tag, child] : overlap) {
        if (tag != "Symbol" || m_nOverlays == kMaxOverlays) continue;
        const auto* kind = cx::child(child, "Ty");
        const uint8_t ty = kind ? cx::number_value<uint8_t>(*kind, 0) : 0;
        // An unknown kind is dropped before a slot is taken, so the used slots stay without gaps
        // from 0 to m_nOverlays - 1.
        if (ty < kChosen || ty > kIndustryIndex) continue;
        const size_t slot = static_cast<size_t>(m_nOverlays++);
        m_overlayKind[slot] = ty;
        symbol_info symbol;
        if (ty == kChosen) {
            const auto* market = cx::child(child, "S");
            symbol.market = market ? cx::number_value<uint8_t>(*market, 0) : 0;
            symbol.code = child.get<std::string>("C", "");
        }
        // Only a chosen overlay has a stored symbol. The index kinds get an empty one here, which
        // also wipes what the slot held before.
        m_overlay[slot]->m_symbol = symbol;
    }

    if (const auto* fixed = cx::child(node, "FixedSymbol")) {
        const std::string code = cx::text_attribute(*fixed, "CODE");
        if (!code.empty()) m_pinned = symbol_info{cx::number_attribute<uint8_t>(*fixed, "SVCID", 0), code};
    }
    if (const auto* quick = cx::child(node, "StudyQuickID")) {
        const int id = cx::number_value<int>(*quick, 0);
        // Ids outside the known range are ignored, and the kind already shown isn't selected
        // again. The rest take the path of a click on the bar.
        if (id >= kVolume && id <= kAdvanceDecline && id != m_nStudyKind) OnQuickBarCommand(static_cast<unsigned long>(id));
    }
    // Emptied before Layout, so that the panes are placed with the bar already cleared.
    if ((GetWorkMode() & kNoPeriodBarMode) != 0) m_barPeriod->Clear();
    Layout();
    return true;
}

bool CMinView::SaveSettings(SettingsNode& node)
{
    CBaseView::SaveSettings(node);
    SettingsNode& min = cx::add_element(node, "Min");
    cx::set_attribute(min, "Days", std::to_string(m_nDays));
    cx::set_attribute(min, "Study", cx::to_utf8(m_wndIndicator->GetFormulaName(0)));
    SettingsNode& overlap = cx::add_element(node, "Overlap");
    // Slots are written in order, so loading puts each overlay back in the same slot.
    for (int i = 0; i < m_nOverlays; ++i) {
        const size_t slot = static_cast<size_t>(i);
        SettingsNode& symbol = cx::add_element(overlap, "Symbol");
        cx::add_value(symbol, "Ty", std::to_string(m_overlayKind[slot]));
        // For the index kinds the kind alone is enough; market and code follow only for a chosen
        // symbol.
        if (m_overlayKind[slot] != kChosen) continue;
        cx::add_value(symbol, "S", std::to_string(m_overlay[slot]->m_symbol.market));
        cx::add_value(symbol, "C", m_overlay[slot]->m_symbol.code);
    }
    // No element is written when nothing is pinned, and loading leaves m_pinned alone when it
    // finds none.
    if (!(m_pinned == symbol_info{})) {
        SettingsNode& fixed = cx::add_element(node, "FixedSymbol");
        cx::set_attribute(fixed, "CODE", cx::to_utf8(m_pinned.code));
        cx::set_attribute(fixed, "SVCID", std::to_string(m_pinned.market));
    }
    cx::add_value(node, "StudyQuickID", std::to_string(m_nStudyKind));
    return true;
}
