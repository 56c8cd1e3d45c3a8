// Putting a K-line pane's drawings into the drawing store, and deleting the selected one.
#include "app/charts/chart_board.h"
#include "app/charts/draw_manager.h"
#include "app/charts/ta_study.h"
#include "app/charts/ta_study_links.h"
#include "data/xtadata.h"

#include <boost/serialization/singleton.hpp>

namespace {

// The records and their styles of one set of the store.
struct DrawingGroup {
    std::vector<XDrawRecord> records;
    std::vector<XDrawStyle> styles;
    void Add(const XDrawRecord& record, const XDrawStyle& style) {
        records.push_back(record);
        styles.push_back(style);
    }
    void ReplaceIn(XDrawData& set) const {
        set.AssignRecords(records, false);
        set.AssignStyles(styles, false);
    }
};

XDrawManager& Store() { return boost::serialization::singleton<XDrawManager>::get_mutable_instance(); }

}  // namespace

int XWTAStudy::GetSelectState() { return m_board->HasSelection() ? 2 : 0; }

void XWTAStudy::DeleteSelected() {
    if (GetSelectState() != 2 || !m_board->DeleteSelected()) return;
    Invalidate();
    StoreDrawings(true);
}

void XWTAStudy::SaveDrawings() { StoreDrawings(false); }

void XWTAStudy::StoreDrawings(bool announce) {
    // Drawings on an indicator pane belong to that indicator.
    const std::string formula = m_kline || !m_main ? std::string() : m_main->name;
    std::vector<XDrawRecord> records;
    std::vector<XDrawStyle> styles;
    m_board->GetRecords(records);
    m_board->GetStyles(styles);
    // Time lines are shared by every symbol; perspective windows and symbol time lines by every
    // period of the symbol; the rest belong to this symbol and period.
    DrawingGroup everySymbol, everyPeriod, own;
    for (size_t i = 0; i < records.size(); ++i) {
        const XDrawStyle style = i < styles.size() ? styles[i] : XDrawStyle{};
        const int32_t type = records[i].type;
        if (m_kline && type == kDrawTimeLine) everySymbol.Add(records[i], style);
        else if (m_kline && (type == kDrawPerspectiveWindow || type == kDrawSymbolTimeLine))
            everyPeriod.Add(records[i], style);
        else if (type != kDrawTimeLine && type != kDrawPerspectiveWindow && type != kDrawSymbolTimeLine)
            own.Add(records[i], style);
    }
    std::shared_ptr<XDrawData> set;
    if (Store().GetDrawData(m_symbol, m_historyType, set, formula)) {
        if (!formula.empty()) set->AssignRecords(own.records, false);
        else set->SetRecords(own.records, m_divMode.mode, m_data ? m_data->m_vDividend : std::vector<XdrData>{});
        set->AssignStyles(own.styles, false);
    }
    if (m_kline) {
        if (Store().GetAnySymbolDrawData(set)) everySymbol.ReplaceIn(*set);
        if (Store().GetDrawData(m_symbol, set)) everyPeriod.ReplaceIn(*set);
    }
    if (!announce) return;
    if (const auto& announceDrawings = GetStudyLinks().announceDrawings)
        announceDrawings(m_symbol, m_historyType, formula);
}
