// A formula condition: a formula of the formula store run over the symbol's bars, asking whether
// its SELECT, ALERT or BUY/SELL output signalled within a window of recent bars (or of the bars
// of a date range). The condition owns its calculator and result record and reuses them, so one
// object must not be evaluated by two threads at once: give each thread its own Clone().
#pragma once

#include "app/alerts/tas_study.h"
#include "app/formulas/store/study_info.h"
#include "base/xdate.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TAF_CompileResult;
struct TAF_StudyData;
class TAF_Calculator;

// What the formula is asked (`TAS_TAStudy::SetCalcType`).
enum : int32_t {
    kCalcSelect = 0,  // the SELECT output
    kCalcAlert = 1,   // the ALERT output, yielding the alert's text
    kCalcTrade = 2,   // the BUY/SELL output, yielding "买" or "卖"
};

class TAS_TAStudy : public TAS_Study {
public:
    // Looks the formula up in the formula store at once; a name the store does not know (or a
    // formula that does not compile) leaves a condition that never holds.
    TAS_TAStudy(const std::string& name, int32_t type);
    ~TAS_TAStudy() override;

    int GetStudyType() const override;
    // "指标读取失败" without the formula, "指标编译失败" when it does not compile, else the
    // parameters, the period, the window and the formula's description.
    std::string Describe() const override;
    bool Evaluate(const symbol_info& symbol, std::string& text) override;
    // Fetches the compiled formula again by name; the formula record stays.
    bool Reload() override;
    TAS_StudyPtr Clone() const override;

    void SetHisType(uint16_t his_type) { m_hisType = his_type; }
    uint16_t GetHisType() const { return m_hisType; }
    void SetDays(int days) { m_days = days; }
    int GetDays() const { return m_days; }
    void SetCalcType(int calc_type) { m_calcType = calc_type; }
    int GetCalcType() const { return m_calcType; }
    void SetParams(const std::vector<double>& params) { m_params = params; }
    const std::vector<double>& GetParams() const { return m_params; }
    TAF_StudyPtr GetStudyInfo() const { return m_formula; }
    // Both dates set: the bars tested are those of the range; otherwise the last bar.
    void SetDateRange(const qen::xdate& begin, const qen::xdate& end);
    const qen::xdate& GetBeginDate() const { return m_begin; }
    const qen::xdate& GetEndDate() const { return m_end; }
    // The price-adjustment mode of the bars: 0 none, 1 adjusted.
    void SetDrvmode(int drvmode) { m_drvmode = drvmode; }
    int GetDrvmode() const { return m_drvmode; }

private:
    TAS_TAStudy(const TAS_TAStudy& other);

    uint16_t m_hisType = 101;
    int m_days = 1;
    int m_calcType = kCalcSelect;
    std::vector<double> m_params;
    TAF_StudyPtr m_formula;
    boost::shared_ptr<TAF_CompileResult> m_compiled;
    std::unique_ptr<TAF_StudyData> m_result;
    std::unique_ptr<TAF_Calculator> m_calculator;
    qen::xdate m_begin;
    qen::xdate m_end;
    int m_drvmode = 1;
};
