// The values a sort formula gave each symbol at its last sort, kept with what the symbol's bars
// were made from, so that the next sort of the same formula calculates again only the symbols
// whose bars may have changed. A ranking click over a whole market otherwise reads and
// calculates every stock each time, though most of them did not move.
//
// Values are kept only for formulas that read nothing but their arguments and the symbol's own
// day-or-longer bars: any other formula (a snapshot field, another symbol, the clock, an import)
// may change with nothing the record below sees. One object per view; GUI thread only.
#pragma once

#include "base/recordset.h"
#include "base/symbol_info.h"
#include "formula/compiler/compile_result.h"
#include "platform/codec/pkt/date_range.h"
#include "quote/series/q_dividen.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class XTAData;

class TAF_SortValues {
public:
    // A sort reads each symbol's last bars up to this many.
    static constexpr int kBars = 720;

    TAF_SortValues();
    ~TAF_SortValues();
    TAF_SortValues(const TAF_SortValues&) = delete;
    TAF_SortValues& operator=(const TAF_SortValues&) = delete;

    // Whether the values of `compiled` over bars of `period` may be kept.
    static bool Keepable(const TAF_CompileResult& compiled, uint16_t period);

    // Starts a sort: the kept values go when the formula, its source, parameters, period, price
    // adjustment or history-only flag differ from the last sort's.
    void Begin(const std::string& formula, const std::string& source, const std::vector<double>& params,
               uint16_t period, const DividenMode& mode, bool history_only);

    // Reads what the bars of `bars`' symbol are made from now, its settings from `bars` as set up
    // for it (taf_calc::SetUpBars); true with the kept value when it is what the last
    // calculation saw. Otherwise the record read waits for Store.
    bool Find(const XTAData& bars, bool& valid, double& value);
    // Keeps the value just calculated for `symbol` with the record the last Find read.
    void Store(const symbol_info& symbol, bool valid, double value);
    // The stored history of `symbol` was written: records corrected in place keep the range and
    // count the record holds, so the kept value goes.
    void Forget(const symbol_info& symbol) { m_kept.erase(symbol); }
    void Clear() { m_kept.clear(); }

private:
    // Everything the bars of a day-or-longer period are made from, apart from the stored
    // records themselves, which the recovery range and count stand for (as the bars' own reads
    // take them).
    struct Inputs {
        date_range_t range;
        int32_t count = 0;
        bool settled = false;
        qen::xdate settlement;
        uint32_t digits = 0;
        int32_t unit = 0;
        bool index = false;
        std::string dividends;
        std::string snapshot;
        bool operator==(const Inputs&) const = default;
    };
    struct Kept {
        Inputs inputs;
        bool valid = false;
        double value = 0;
    };

    struct SymbolHash {
        size_t operator()(const symbol_info& s) const { return std::hash<std::string>()(s.code) * 31 + s.market; }
    };

    void Read(const XTAData& bars, Inputs& out);
    void ReadSnapshot(const symbol_info& symbol, std::string& out);

    std::string m_formula, m_source;
    std::vector<double> m_params;
    uint16_t m_period = 0;
    DividenMode m_mode;
    bool m_historyOnly = false;
    std::unordered_map<symbol_info, Kept, SymbolHash> m_kept;
    Inputs m_read;                        // the record the last Find read
    std::unique_ptr<XTAData> m_reader;    // reads the snapshot, as the bars do
    qen::rs::recordset m_snapshot;        // the snapshot last read, in the bars' layout
};
