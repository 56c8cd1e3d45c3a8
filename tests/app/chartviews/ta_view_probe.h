// A K-line view that records what it posts to itself ("HistoryType", "DividenMode", "Force") as
// it receives it, and lets the tests put it in states that otherwise take a server or a dialog.
#pragma once

#include "app/chartviews/ta_view.h"
#include "tests/app/formulas/formula_fixture.h"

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

// The formulas the view's panes and the tests' templates name, put in the store for the test's
// life (those the store held already stay as they are).
class SampleFormulas {
public:
    SampleFormulas()
    {
        const char* const sub[] = {"VOL", "MACD", "KDJ", "RSI", "BOLL", "DMI", "WR", "CCI", "BIAS", "OBV", "PSY", "ROC"};
        Add("MA", "M1:MA(C,5);", kStudyMainChart | kStudySystem);
        for (const char* name : sub) Add(name, "X:C;", kStudySubChart | kStudySystem);
    }
    ~SampleFormulas()
    {
        for (const std::string& name : m_added) formula_test::store().RemoveStudy(name);
    }
    SampleFormulas(const SampleFormulas&) = delete;
    SampleFormulas& operator=(const SampleFormulas&) = delete;

private:
    void Add(const std::string& name, const std::string& source, uint32_t flags)
    {
        if (formula_test::store().HasStudy(name)) return;
        if (formula_test::store().AddStudy(formula_test::study(name, source, flags))) m_added.push_back(name);
    }
    std::vector<std::string> m_added;
};

}  // namespace ta_view_test
