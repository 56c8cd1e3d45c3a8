// A K-line view that records what it posts to itself ("HistoryType", "DividenMode", "Force") as
// it receives it, and lets the tests put it in states that otherwise take a server or a dialog.
#pragma once

#include "app/chartviews/ta_view.h"

#include <string>
#include <utility>
#include <vector>

namespace ta_view_test {

class ProbeView : public CTAView {
public:
    std::vector<std::string> posted;  // "type 102", "mode 2", "force 1"

    void ChangeHistoryType(unsigned short type) override
    {
        posted.push_back("type " + std::to_string(type));
        m_nHisType = type;
    }
    void ChangeDividenMode(const DividenMode& mode) override
    {
        posted.push_back("mode " + std::to_string(mode.mode));
        m_nDivMode = mode.mode;
    }
    void RequestData(bool force) override
    {
        posted.push_back(force ? "force 1" : "force 0");
        CTAView::RequestData(force);
    }

    void SetHisType(unsigned short type) { m_nHisType = type; }
    void SetDivMode(unsigned char mode) { m_nDivMode = mode; }
    void SetTaggings(std::vector<std::string> names) { m_vecTaggingStudy = std::move(names); }
    void SetSymbol(const symbol_info& symbol) { m_symbol = symbol; }
    void SetActivePane(int n) { m_pActive = GetPane(n); }
};

}  // namespace ta_view_test
