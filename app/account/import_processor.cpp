/*
 * Goes through the files of one folder and merges those that hold an exported history. Run takes
 * the entries in directory order and hands each file to ImportOne, which trusts neither name nor
 * contents: the name must parse into market, code and period, and the record set must load and
 * hold the date item. A file that fails a check is passed over without a message, and the pass
 * goes on.
 */
#include "app/account/import_processor.h"

#include "base/recordset.h"
#include "dmc/QuoApi.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// The item that holds a bar's date: history without it is no history.
constexpr uint16_t kDateItem = 102;
constexpr std::size_t kMaxCodeLength = 32;

bool IsPlainCode(std::string_view code)
{
    return !code.empty() && code.size() <= kMaxCodeLength &&
           std::all_of(code.begin(), code.end(), [](char c) {
               // The cast matters: isalnum is undefined for a negative char, which a byte of a
               // Chinese file name can be.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
           });
}

bool IsExportedPeriod(unsigned period) { return period == 1 || period == 2 || (period >= 101 && period <= 103); }

}  // namespace

std::optional<import_file_name> ParseImportFileName(std::string_view name)
{
    // The outer two marks split the name: "01#600000#101" gives market 01, code 600000 and period
    // 101. With a third mark, as in "01#A#B#1", the code would be "A#B", which the plain code
    // check turns down.
    const auto first = name.find('#');
    const auto last = name.rfind('#');
    if (first == std::string_view::npos || first == last)
        return std::nullopt;
    const std::string_view market = name.substr(0, first);
    const std::string_view code = name.substr(first + 1, last - first - 1);
    const std::string_view type = name.substr(last + 1);
    if (market.empty() || market.size() > 2 ||
        !std::all_of(market.begin(), market.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    // Five digits at most keep stoul from overflowing and throwing; the period check below then
    // bounds the value before it is narrowed to 16 bits.
    if (type.empty() || type.size() > 5 ||
        !std::all_of(type.begin(), type.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const unsigned period = static_cast<unsigned>(std::stoul(std::string(type)));
    if (!IsExportedPeriod(period) || !IsPlainCode(code))
        return std::nullopt;
    import_file_name out;
    // Two hex digits reach at most FF, or 255, so the market fits in one byte.
    out.symbol.market = static_cast<uint8_t>(std::stoul(std::string(market), nullptr, 16));
    out.symbol.code = std::string(code);
    out.period = static_cast<uint16_t>(period);
    return out;
}

int IMP_Processor::CountFiles(const std::string& folder)
{
    std::error_code ec;
    int count = 0;
    // The error code versions do not throw: a folder that cannot be opened gives 0, and an error
    // on the way ends the count early.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (!it->is_directory(type_ec))
            ++count;
    }
    return count;
}

bool IMP_Processor::Run()
{
    if (m_folder.empty())
        return false;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (it->is_directory(type_ec))
            continue;
        // Checked before a file is begun, so a merge is never cut short. A stopped pass leaves
        // without the closing message.
        if (StopRequested())
            return false;
        CountProgress();
        ImportOne(it->path().string(), it->path().filename().string());
    }
    PushMessage(ToGbk("导入完毕"));
    return true;
}

void IMP_Processor::ImportOne(const std::string& path, const std::string& name)
{
    const auto parsed = ParseImportFileName(name);
    if (!parsed)
        return;
    qen::rs::recordset records;
    if (!records.load(path.c_str()) || records.get_fieldinfo_pos(kDateItem) < 0)
        return;
    const int merged = m_long_ago ? QuoApi::ImportLongAgoHistory(parsed->symbol, records, parsed->period)
                                  : QuoApi::ImportHistory(parsed->symbol, records, parsed->period);
    // Zero is the result that counts as merged; any other leaves no message, though the file has
    // been counted as progress.
    if (merged == 0)
        PushMessage(parsed->symbol.code + " " + QuoApi::GetSymbolName(parsed->symbol) + ToGbk(" 已经导入"));
}
