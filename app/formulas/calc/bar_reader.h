// The bar and snapshot objects of one calculation, made as every background calculation and the
// sort make them.
#pragma once

#include "base/symbol_info.h"
#include "quote/series/q_dividen.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XTAData;
class XTAMemory;
class TAF_Calculator;
class TAF_Context;
struct TAF_CompileResult;
struct TAF_StudyData;

namespace taf_calc {

// Sets `bars` up for `symbol` as a new object is set up, keeping the storage of its columns: a
// calculation of one symbol after another then reuses one object. Nothing read for the symbol
// before stays.
void SetUpBars(XTAData& bars, const symbol_info& symbol, uint16_t period, const DividenMode& mode, bool history_only);
boost::shared_ptr<XTAData> MakeBars(const symbol_info& symbol, uint16_t period, const DividenMode& mode,
                                    bool history_only);
// The same for the snapshot object: emptied, so that a failed read leaves no other symbol's values.
void SetUpSnapshot(XTAMemory& snapshot, const symbol_info& symbol);
boost::shared_ptr<XTAMemory> MakeSnapshot(const symbol_info& symbol);
// Runs the compiled formula over the bars and snapshot under the formula's name.
bool Calculate(const std::string& formula, const boost::shared_ptr<XTAData>& bars,
               const boost::shared_ptr<XTAMemory>& snapshot, const std::vector<double>& params,
               TAF_CompileResult& compiled, TAF_StudyData& out);
// The same with a calculator that the caller keeps from one calculation to the next.
bool Calculate(const std::string& formula, const boost::shared_ptr<XTAData>& bars,
               const boost::shared_ptr<XTAMemory>& snapshot, const std::vector<double>& params,
               TAF_CompileResult& compiled, TAF_StudyData& out, TAF_Calculator& calculator);

// The objects of one calculation, kept by a thread that calculates one symbol after another:
// each calculation sets them up for its symbol (SetUpBars, SetUpSnapshot) and works in the
// storage the one before left, instead of allocating and zeroing bars, registers and outputs
// anew. Nothing of a calculation is kept for the next but storage.
struct Workspace {
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    boost::shared_ptr<XTAData> bars;
    boost::shared_ptr<XTAMemory> snapshot;
    std::unique_ptr<TAF_StudyData> data;
    std::unique_ptr<TAF_Calculator> calculator;
};
// The calling thread's workspace.
Workspace& ThreadWorkspace();
// The first colour given with an output line, or `fallback` when it has none.
int32_t LineColor(const TAF_CompileResult& compiled, size_t line, int32_t fallback);
// Intraday periods: 1 to 6, 201 to 204 and 1000 to 1999.
bool IsIntradayPeriod(uint16_t period);
bool IsMinutePeriod(uint16_t period);

}  // namespace taf_calc
