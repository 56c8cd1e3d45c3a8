// The data export pass: the local history of each chosen symbol and period is written, as
// stored (no price adjustment), to one record-set file "<market hex>#<code>#<period>" in the
// target folder, from which the import reads it back on another installation.
#pragma once

#include "app/account/export_pass.h"
#include "base/symbol_info.h"
#include "base/xdate.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class EXP_Processor final : public CDataPass {
public:
    struct job_t {
        std::vector<symbol_info> symbols;
        std::vector<uint8_t> types;  // 1 one-minute, 2 five-minute, 3 day, 4 week, 5 month
        std::string folder;
        qen::xdate begin;  // both empty: the whole history
        qen::xdate end;
    };

    EXP_Processor() = default;
    ~EXP_Processor() override { StopWorker(); }

    // Handed over before each start; not touched while the pass runs.
    void SetJob(job_t job) { m_job = std::move(job); }
    // Where the lines about failed files go (the program's log).
    void SetLog(std::function<void(const std::string&)> log) { m_log = std::move(log); }

    bool Run() override;
    // "计划导出:%d 实际导出:%d 失败:%d" in code page 936.
    std::string GetSummary() const;

    static uint16_t PeriodOfType(uint8_t type);
    // "%02X#%s#%d": market, code, period.
    static std::string FileName(const symbol_info& symbol, uint16_t period);

private:
    // True when the file was written.
    bool ExportOne(const symbol_info& symbol, uint16_t period);
    void Log(const std::string& line) const;

    job_t m_job;
    std::function<void(const std::string&)> m_log;
    std::atomic<int> m_planned{0};
    std::atomic<int> m_exported{0};
    std::atomic<int> m_failed{0};
    std::atomic<int> m_empty{0};
};

// True when the path is a folder; otherwise makes that one folder (not its parents).
bool CreateFolderIfMissing(const std::string& path);
