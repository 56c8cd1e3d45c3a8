// Shared pieces of the K-line pane tests: bars written into real analysis data, formulas added to
// the real store (pointed at a folder of the test's own), and a pane over an owner window.
#pragma once

#include "app/charts/chart_axis.h"
#include "app/charts/ta_study.h"
#include "tests/app/charts/chart_test_support.h"
#include "tests/app/formulas/formula_fixture.h"
#include "tests/formula/calc_fixture.h"

#include <string>
#include <vector>

namespace ta_study_test {

using formula_test::gbk;
using formula_test::store;

// `days` trading days from 2024-01-02 of `perDay` bars each, `minutes` apart from 09:30, closes
// rising by 0.01 a bar.
inline std::vector<taf_test::Bar> IntradayBars(int days, int perDay, int minutes) {
    std::vector<taf_test::Bar> bars;
    for (int d = 0; d < days; ++d)
        for (int k = 0; k < perDay; ++k) {
            const int m = 9 * 60 + 30 + (k + 1) * minutes;
            const double c = 10 + 0.01 * static_cast<double>(bars.size());
            bars.push_back({20240102u + static_cast<uint32_t>(d), static_cast<uint32_t>(m / 60 * 10000 + m % 60 * 100), c,
                            c + 0.05, c - 0.05, c, 100, 1000});
        }
    return bars;
}

// `count` day bars on the weekdays from Tuesday 2024-01-02 on (Mondays start the weeks).
inline std::vector<taf_test::Bar> WeekdayBars(int count) {
    std::vector<taf_test::Bar> bars;
    int32_t monday = 0;  // 2024-01-01
    qen::xdate::Jul_fromDate(monday, qen::xdate(20240101));
    for (int d = 1; static_cast<int>(bars.size()) < count; ++d) {
        if (d % 7 >= 5) continue;
        qen::xdate date;
        qen::xdate::Jul_toDate(monday + d, date);
        const double c = 10 + 0.1 * static_cast<double>(bars.size());
        bars.push_back({date.get_date(), 0, c - 0.05, c + 0.1, c - 0.1, c, 1000, 10000});
    }
    return bars;
}

// Bars of the given closes (open 0.1 below, high and low 0.2 around) on consecutive days.
inline std::vector<taf_test::Bar> ClosingAt(const std::vector<double>& closes) {
    std::vector<taf_test::Bar> bars = taf_test::DayBars(static_cast<int>(closes.size()));
    for (size_t i = 0; i < closes.size(); ++i) {
        const double c = closes[i];
        bars[i].open = c - 0.1, bars[i].high = c + 0.2, bars[i].low = c - 0.2, bars[i].close = c;
    }
    return bars;
}

class StudyPaneTest : public chart_test::ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        formula_test::fresh_store(m_store.path());
        ASSERT_TRUE(CreateTop(owner, 0, 0, 400, 300));
    }
    void TearDown() override {
        formula_test::fresh_store(m_store.path());
        owner.DestroyWindow();
        ChartTest::TearDown();
    }

    static void AddFormula(const std::string& name, const std::string& source, uint32_t flags,
                           std::vector<TAF_StudyParam> params = {}) {
        ASSERT_TRUE(store().AddStudy(formula_test::study(name, source, flags, std::move(params)))) << name;
    }
    static TAF_StudyParam Param(const char* name, int value) { return {name, 1, 1000, value}; }

    // The pane laid out over `rect`, showing `visible` bars from `first` of the data.
    static void Show(XWTAStudy& pane, const boost::shared_ptr<XTAData>& data, const CRect& rect, int visible,
                     int first) {
        pane.ApplyColors();
        pane.SetHistoryType(data->m_nType);
        pane.SetTAData(data);
        pane.SetRect(rect);
        pane.SetVisibleCount(visible);
        pane.SetFirstIndex(first);
    }

    static std::vector<double> GridValues(XWTAStudy& pane) {
        std::vector<double> out;
        for (const auto& line : pane.GetAxis()->GetValueLines()) out.push_back(line.value);
        return out;
    }

    CWnd owner;

private:
    temp_folder m_store;
};

}  // namespace ta_study_test
