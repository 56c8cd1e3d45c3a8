// The download records, the dialogs' symbol lists and the import file names come from the user
// folder and from folders the user picks: every reader must stay inside its bytes, keep only
// whole entries, and give back what it read when the result is written again.
#include "app/account/download_info.h"
#include "app/account/download_info_symbols.h"
#include "app/account/import_processor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {
// The writer ends a text at its first zero byte; such codes cannot come back whole.
bool WritableCodes(const std::vector<symbol_info>& symbols)
{
    for (const symbol_info& s : symbols) {
        if (s.code.find('\0') != std::string::npos)
            return false;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    _DownloadInfo::records_t records;
    std::vector<symbol_info> recorded;
    const bool whole = _DownloadInfo::Parse(data, size, records);
    for (const auto& [symbol, record] : records)
        recorded.push_back(symbol);
    if (whole && WritableCodes(recorded)) {
        _DownloadInfo::records_t again;
        const std::string bytes = _DownloadInfo::Format(records);
        if (!_DownloadInfo::Parse(bytes.data(), bytes.size(), again) || again != records)
            std::abort();
    }

    const download_symbol_list_read list = ParseSymbolList(data, size);
    if (list.complete && WritableCodes(list.list.symbols)) {
        const std::string bytes = FormatSymbolList(list.list);
        const download_symbol_list_read again = ParseSymbolList(bytes.data(), bytes.size());
        if (!again.complete || again.list.symbols != list.list.symbols)
            std::abort();
    }

    const auto name = ParseImportFileName(std::string_view(reinterpret_cast<const char*>(data), size));
    if (name && (name->symbol.code.empty() || name->symbol.code.find('/') != std::string::npos))
        std::abort();
    return 0;
}
