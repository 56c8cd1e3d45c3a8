// An analysis history whose records come from a local simulation file instead of the server,
// replayed up to a moving time. The file of a symbol and minute period lies under the main
// path as Dat/TA/Simulate/<code>.m5 (m15, m30, m60, m120); it holds one-minute analysis
// records (date 102 and time 101 among their items) in ascending order. The simulation state is
// the process's: one file loaded, one run combined so far. It takes no lock, so only one thread
// may run simulations.
#pragma once

#include <string>

#include "data/xtayun_history.h"

class XTAYunHistorySimulated : public XTAYunHistory {
public:
    XTAYunHistorySimulated() = default;
    XTAYunHistorySimulated(const XTAYunHistorySimulated&) = default;
    XTAYunHistorySimulated& operator=(const XTAYunHistorySimulated&) = default;
    ~XTAYunHistorySimulated() override = default;

    // Loads the symbol's simulation file when another one is loaded (count and mode have no
    // effect). False for a period without files, a code that names no file, or a file that
    // cannot be read; the simulation loaded before is then kept.
    bool ReadTAHistoryData(int count, int mode) override;
    bool ReadTAHistoryDataByDate(const qen::xdate& date, int mode) override;
    // The records of the run up to `to`, one-minute records combined into the period; records
    // before `from` are passed over. A `to` that moves forward continues the run; one that moves
    // back before the next record starts it again.
    bool MakeTAHistoryData(const qen::xdatetime& from, const qen::xdatetime& to) override;

    static qen::rs::recordset m_rsSimulate;  // the file last loaded
    static std::string m_csSimulatePath;     // its path
    static qen::rs::recordset m_rsCombine;   // the records of the current run
    static unsigned int m_nSimulatePos;      // the next record of the file to walk

private:
    // The simulation file of a code and period; empty when there is none.
    static std::string SimulatePath(const std::string& code, uint16_t type);
};
