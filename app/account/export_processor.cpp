/*
 * Walks the chosen periods and, within each, the chosen symbols, and turns each pair into one file
 * in the target folder. Run resets the counters and looks for a stop request between pairs;
 * ExportOne reads the history, writes it and settles the pair as exported, failed or empty. The
 * counters are atomic, so GetSummary can read them from another thread while the pass runs.
 */
#include "app/account/export_processor.h"

#include "base/recordset.h"
#include "base/strutil.h"
#include "dmc/QuoApi.h"
#include "quote/series/q_dividen.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr int kWholeHistory = 1000000;

}  // namespace

uint16_t EXP_Processor::PeriodOfType(uint8_t type)
{
    switch (type) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 101;
    case 4: return 102;
    case 5: return 103;
    default: return 0;
    }
}

std::string EXP_Processor::FileName(const symbol_info& symbol, uint16_t period)
{
    // Market 1, code 600000 and the day period 101 give "01#600000#101".
    return qen::str::format("%02X#%s#%d", symbol.market, symbol.code.c_str(), period);
}

bool EXP_Processor::Run()
{
    // Two periods and three symbols plan six files.
    m_planned = static_cast<int>(m_job.types.size() * m_job.symbols.size());
    m_exported = 0;
    m_failed = 0;
    m_empty = 0;
    if (m_job.types.empty() || m_job.symbols.empty())
        return false;
    for (const uint8_t type : m_job.types) {
        const uint16_t period = PeriodOfType(type);
        for (const symbol_info& symbol : m_job.symbols) {
            if (StopRequested())
                return false;
            CountProgress();
            // A blank entry still counts as progress and as empty, so after a complete pass
            // exported, failed and empty add up to the planned number.
            if (symbol.market == 0 && symbol.code.empty()) {
                ++m_empty;
                continue;
            }
            ExportOne(symbol, period);
        }
    }
    PushMessage(ToGbk("导出完毕"));
    return true;
}

bool EXP_Processor::ExportOne(const symbol_info& symbol, uint16_t period)
{
    qen::rs::recordset records;
    // One date is enough to choose the read by date; the read by position needs both to be empty.
    const dmresult_t read = m_job.begin.isempty() && m_job.end.isempty()
                                ? QuoApi::GetHistoryByPos(records, symbol, period, 0, kWholeHistory, DividenMode{})
                                : QuoApi::GetHistoryByDate(records, symbol, period, m_job.begin, m_job.end, DividenMode{});
    // A result of 100 or more counts as a failed read: anything already in the set is dropped, and
    // the pair ends as empty below.
    if (read >= 100)
        records = qen::rs::recordset();
    const std::string name = FileName(symbol, period);
    const std::string path = m_job.folder + "/" + name;
    // An older export of the same name never outlives this one, even without data now.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (!records.is_valid() || records.get_reccount() == 0) {
        Log("Export " + name + ",empty recordset");
        ++m_empty;
        return false;
    }
    // Written whole beside the target, then renamed: a reader never sees half a file.
    const std::string tmp = path + ".tmp";
    // The temporary file lies in the same folder, so the rename stays on one volume. If either
    // step fails, it is removed.
    if (!records.save(tmp.c_str()) || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::filesystem::remove(tmp, ec);
        Log("Export " + name + ",save file error");
        ++m_failed;
        return false;
    }
    ++m_exported;
    PushMessage(symbol.code + " " + QuoApi::GetSymbolName(symbol) + ToGbk(" 已经导出"));
    return true;
}

std::string EXP_Processor::GetSummary() const
{
    // The last figure joins failed writes and pairs without data.
    return ToGbk(qen::str::format("计划导出:%d 实际导出:%d 失败:%d", m_planned.load(), m_exported.load(),
                                  m_failed.load() + m_empty.load())
                     .c_str());
}

void EXP_Processor::Log(const std::string& line) const
{
    if (m_log)
        m_log(line);
}

bool CreateFolderIfMissing(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return true;
    return std::filesystem::create_directory(path, ec);
}
