// Orders symbols by the value a sort formula (one that uses SORT) gives at each symbol's last
// bar. Runs on the caller's thread; one object per sort.
#pragma once

#include "app/formulas/store/study_info.h"
#include "base/recordset.h"
#include "base/symbol_info.h"
#include "formula/calc/calculator.h"
#include "formula/calc/study_data.h"
#include "quote/series/q_dividen.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

class TAF_SortValues;
class XTAData;
class XTAMemory;

// A symbol's value at its last bar; not valid when it could not be had or is no number.
struct TAF_SortValue {
    symbol_info symbol;
    double value = 0;
    bool valid = false;
};

class TAF_Sort {
public:
    TAF_Sort(const std::string& formula, uint16_t period, const DividenMode& mode);
    virtual ~TAF_Sort();

    void SetHistoryOnly(int32_t history_only) { m_historyOnly = history_only; }
    void SetParams(const std::vector<double>& params) { m_params = params; }
    // Values kept from the last sorts, taken where the symbol's bars are what they were and
    // refreshed where not (null: every symbol is calculated).
    void SetKeptValues(TAF_SortValues* kept) { m_kept = kept; }

    // On true `out` holds the input symbols in ascending order of their values, those whose value
    // could not be had (or is no number) last; on false `out` is empty.
    bool Sort(const std::vector<symbol_info>& in, std::vector<symbol_info>& out);
    // The values Sort ranks by, in the input order; false (and `out` empty) where Sort fails.
    bool Values(const std::vector<symbol_info>& in, std::vector<TAF_SortValue>& out);

private:
    // Over m_bars, set up for `symbol` before.
    bool CalcValue(const symbol_info& symbol, double& value, const std::vector<double>& params);

    std::string m_formula;
    TAF_StudyPtr m_study;
    boost::shared_ptr<TAF_CompileResult> m_compiled;
    TAF_StudyData m_data;
    TAF_Calculator m_calculator;
    // One bars and one snapshot object for the symbols of a sort, set up anew for each: their
    // columns keep their room instead of being made and grown for every symbol.
    boost::shared_ptr<XTAData> m_bars;
    boost::shared_ptr<XTAMemory> m_snapshot;
    qen::rs::recordset m_snapshotRecord;  // the snapshot's record, laid out at the first read
    uint16_t m_period;
    DividenMode m_divMode;
    int32_t m_historyOnly = 0;
    std::vector<double> m_params;
    TAF_SortValues* m_kept = nullptr;
};
