/*
 * Replays one-minute analysis records from a file and combines them into longer bars.
 * ReadTAHistoryData loads the file into static state, and MakeTAHistoryData walks it up to the
 * given time, collects bars in the combined set and copies them into the object's own history. A
 * read must succeed before the first replay. Because the position and the combined set are shared
 * by all objects, loading another file ends the run in progress.
 */
#include "data/xtayun_history_simulated.h"

#include <algorithm>

#include "base/common/xpath.h"
#include "data/record_copy.h"
#include "data/ta_period.h"
#include "dmc/QuoApi.h"

qen::rs::recordset XTAYunHistorySimulated::m_rsSimulate;
std::string XTAYunHistorySimulated::m_csSimulatePath;
qen::rs::recordset XTAYunHistorySimulated::m_rsCombine;
unsigned int XTAYunHistorySimulated::m_nSimulatePos = 0;

namespace {

// A code names a file only when it stays one plain name: no separator, no "..", no control
// character.
bool names_a_file(const std::string& code)
{
    if (code.empty() || code.find("..") != std::string::npos)
        return false;
    return std::none_of(code.begin(), code.end(), [](unsigned char c) {
        return c == '/' || c == '\\' || c < 0x20 || c == 0x7F;
    });
}

const char* file_ending(uint16_t type)
{
    // Other periods have no file; SimulatePath turns the null into an empty path, which makes the
    // read fail.
    switch (type) {
    case 2: return "m5";
    case 3: return "m15";
    case 4: return "m30";
    case 5: return "m60";
    case 6: return "m120";
    default: return nullptr;
    }
}

qen::xdatetime time_of(const qen::rs::recordset& rs, int row, int date_at, int time_at)
{
    qen::xdate date;
    qen::xtime time;
    rs.get_field(row, date_at).get(date);
    rs.get_field(row, time_at).get(time);
    return qen::xdatetime(date, time);
}

}  // namespace

std::string XTAYunHistorySimulated::SimulatePath(const std::string& code, uint16_t type)
{
    const char* ending = file_ending(type);
    if (!ending || !names_a_file(code))
        return std::string();
    return XPath::GetMainPath() + "/Dat/TA/Simulate/" + code + "." + ending;
}

bool XTAYunHistorySimulated::ReadTAHistoryData(int, int)
{
    Clear();
    const std::string path = SimulatePath(m_symbol.code, m_nType);
    if (path.empty())
        return false;
    // Reading the same file again keeps the position, so a run goes on across repeated reads. A
    // new file is loaded into a local set first and taken over only on success.
    if (path != m_csSimulatePath) {
        qen::rs::recordset loaded;
        if (!loaded.load(path.c_str()))
            return false;
        m_csSimulatePath = path;
        m_rsSimulate = loaded;
        m_nSimulatePos = 0;
    }
    return true;
}

bool XTAYunHistorySimulated::ReadTAHistoryDataByDate(const qen::xdate&, int mode)
{
    return ReadTAHistoryData(0, mode);
}

bool XTAYunHistorySimulated::MakeTAHistoryData(const qen::xdatetime& from, const qen::xdatetime& to)
{
    Clear();
    const int date_at = m_rsSimulate.get_fieldinfo_pos(102);
    const int time_at = m_rsSimulate.get_fieldinfo_pos(101);
    const unsigned int records = m_rsSimulate.get_reccount();
    if (!m_rsSimulate.is_valid() || records == 0 || date_at < 0 || time_at < 0)
        return false;

    bool restart = m_nSimulatePos == 0;
    // The end is tested first, as there is no record at that position to compare. If the next
    // record is at 10:05, a time of 10:03 restarts the run and 10:05 continues it.
    if (m_nSimulatePos >= records || to < time_of(m_rsSimulate, static_cast<int>(m_nSimulatePos), date_at, time_at)) {
        m_nSimulatePos = 0;
        restart = true;
    }
    qen::xdate last_date;
    // A continued run has a position of at least 1, so the record before it exists and supplies
    // the date that day changes are judged by.
    if (restart)
        m_rsCombine = records_like(m_rsSimulate, records);
    else
        last_date = time_of(m_rsSimulate, static_cast<int>(m_nSimulatePos - 1), date_at, time_at).get_date();

    // Used as a divisor below, so it must not be 0; a successful read admits only types 2 to 6.
    const int per_bar = ta_period::minutes_per_bar(m_nType);
    for (; m_nSimulatePos < records; ++m_nSimulatePos) {
        const int row = static_cast<int>(m_nSimulatePos);
        const qen::xdatetime when = time_of(m_rsSimulate, row, date_at, time_at);
        // The position stays on this record, so the next call starts with it.
        if (to < when)
            break;
        if (when < from)
            continue;  // passed over, and not walked again by a continued run
        const uint32_t held = m_rsCombine.get_reccount();
        // The position is looked up for the minute before the record's time. With 5 minutes per
        // bar, positions 0, 5 and 10 start bars while 1 to 4 join the first. A new date starts one
        // at any position.
        const bool starts_bar =
            held == 0 || when.get_date() != last_date ||
            QuoApi::GetMinPosByTradeTime(m_symbol, ta_period::minute_before(when.get_time())) % per_bar == 0;
        const uint32_t at = starts_bar ? held : held - 1;
        if (starts_bar)
            m_rsCombine.set_reccount(held + 1);
        // Joining overwrites the bar's row, so a bar shows its latest minute's record rather than
        // a sum. With 3 bars held, a new one goes to row 3 and a joining record to row 2.
        copy_records_into(m_rsCombine, at, m_rsSimulate, m_nSimulatePos, 1);
        last_date = when.get_date();
    }
    // Copied rather than handed over, because the next call extends the combined set.
    copy_records(m_rsHistory, m_rsCombine, 0, m_rsCombine.get_reccount());
    MakeDatetime();
    return true;
}
