// The data import pass: every file of a folder (no sub-folders) named as the export names them
// is read as a record-set file and merged into the local history, or into the long-ago history.
// A file whose name or contents are not an export of a known symbol and period is skipped.
#pragma once

#include "app/account/export_pass.h"
#include "base/symbol_info.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct import_file_name {
    symbol_info symbol;
    uint16_t period = 0;
};

// "<market: one or two hex digits>#<code>#<period>"; nothing for any other name. The code must
// be a plain symbol code and the period one that the export writes.
std::optional<import_file_name> ParseImportFileName(std::string_view name);

class IMP_Processor final : public CDataPass {
public:
    IMP_Processor() = default;
    ~IMP_Processor() override { StopWorker(); }

    // Handed over before each start; not touched while the pass runs.
    void SetFolder(std::string folder) { m_folder = std::move(folder); }
    void SetLongAgoMode(bool long_ago) { m_long_ago = long_ago; }
    bool IsLongAgoMode() const { return m_long_ago; }

    bool Run() override;

    // The number of files (not folders) directly in the folder.
    static int CountFiles(const std::string& folder);

private:
    void ImportOne(const std::string& path, const std::string& name);

    std::string m_folder;
    bool m_long_ago = false;
};
