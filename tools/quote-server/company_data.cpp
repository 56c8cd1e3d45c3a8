#include "tools/quote-server/company_data.h"
#include "tools/quote-server/linked_files.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/binstream.h"
#include "base/common/xstr.h"
#include "base/replace_file.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/module/q_market.h"
#include "quote/series/q_F10data.h"
#include "quote/series/q_day_file.h"
#include "quote/series/q_market_data.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_F10file.h"
#include "tools/quote-server/company_pages.h"
#include "tools/quote-server/parallel_jobs.h"
#include "tools/quote-server/record_builder.h"
#include "tools/quote-server/server_module.h"

namespace quote_server {

namespace {

// Financials: the code, the quarter end, the earnings a share of the report period (growing
// through the year) and the period in quarters.
bool write_financials(q_market& market, const std::vector<company_sheet>& sheets)
{
    const auto listed = market.get_qua_fin_rec_info();
    if (!listed || listed->empty())
        return true;
    uint32_t count = 0;
    for (const company_sheet& sheet : sheets)
        count += static_cast<uint32_t>(sheet.reports.size());
    qen::rs::recordset rs = blank_records(with_code_first(*listed), count);
    int row = 0;
    for (const company_sheet& sheet : sheets) {
        for (const quarter_report& report : sheet.reports) {
            put_text(rs, row, 2, sheet.code);
            put_date(rs, row, 102, report.end);
            // As the pages print it, so that the terminal's figure and the page's agree.
            put_number(rs, row, 265, std::round(report.earnings_per_share() * 1000) / 1000);
            put_number(rs, row, 270, report.period);
            ++row;
        }
    }
    const std::string path = market.get_sys_path() + "/" + q_market_data(&market).file_name(q_file_kind::qua_fin);
    return q_write_day_file(path, rs);
}

// One shareholder list entry: the holder's dictionary key, the list date, and in the rest
// the shares held (unsigned 64-bit) and the percentage of the total (32-bit float).
shareholder_info_t holder_entry(const shareholder& holder, const qen::xdate& date)
{
    shareholder_info_t entry;
    entry.key = holder.holder->key;
    entry.date = date;
    const auto shares = static_cast<uint64_t>(holder.shares);
    const auto percent = static_cast<float>(holder.percent);
    std::memcpy(entry.rest, &shares, sizeof shares);
    std::memcpy(entry.rest + sizeof shares, &percent, sizeof percent);
    return entry;
}

// The shareholder file: a head word, the count, then per entry the code, the list kind
// (1 main, 2 tradable) and the 45-byte entry.
bool write_shareholders(q_market& market, const std::vector<company_sheet>& sheets)
{
    qen::binwriter entries;
    uint32_t count = 0;
    for (const company_sheet& sheet : sheets) {
        const shareholder_lists& lists = sheet.holders;
        for (const auto& [kind, list] : {std::pair{uint8_t{1}, &lists.main}, std::pair{uint8_t{2}, &lists.tradable}}) {
            for (const shareholder& holder : *list) {
                const shareholder_info_t entry = holder_entry(holder, lists.date);
                entries.write(sheet.code);
                entries.write(kind);
                entries.write(&entry, sizeof entry);
                ++count;
            }
        }
    }
    qen::binwriter out;
    out.write(uint32_t{1});
    out.write(count);
    out.write(entries.buffer(), entries.len());
    const std::string path =
        market.get_sys_path() + "/" + q_market_data(&market).file_name(q_file_kind::shareholders);
    return qen::replace_file(path, std::string(reinterpret_cast<const char*>(out.buffer()), out.len()));
}

// The terminal asks for page 1 only: it holds every section.
bool write_pages(server_module& module, const std::vector<company_sheet>& sheets)
{
    // Each company's page is its own file: they are written side by side.
    return for_each_in_parallel(sheets.size(), [&](size_t i) {
        const company_sheet& sheet = sheets[i];
        const auto symbol = module.find_symbol(symbol_info{sheet.market, sheet.code});
        const auto file = symbol ? symbol->get_F10file(1) : nullptr;
        if (!file)
            return true;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(file->get_path()).parent_path(), ec);
        // A plain write: the tree's stamp, written last, vouches for the whole tree, and a flush
        // to disk of every page would hold a full market's start for a minute.
        const std::string text = company_page_text(sheet);
        unlink_if_shared(file->get_path());
        std::ofstream out(file->get_path(), std::ios::binary | std::ios::trunc);
        return static_cast<bool>(out.write(text.data(), static_cast<std::streamsize>(text.size())));
    });
}

}  // namespace

std::vector<quote_fixture::profile> shareholder_profiles()
{
    std::vector<quote_fixture::profile> profiles;
    uint32_t value = 0;
    for (const holder_name& holder : holder_roll())
        profiles.push_back({holder.key, XStr::UTF82GBK(holder.name), value++});
    return profiles;
}

void add_company_snapshot_items(quote_fixture::market_spec& market)
{
    if (market.id != 0x01 && market.id != 0x02 && market.id != 0x0A)
        return;
    for (auto& [name, items] : market.item_lists) {
        if (name != "STATIC_MEMORY")
            continue;
        const std::string listed = "," + items + ",";
        for (const char* item : {"257", "259", "265", "270", "276", "348"})
            if (listed.find(std::string(",") + item + ",") == std::string::npos)
                items += std::string(",") + item;
    }
}

void put_company_snapshot(qen::rs::recordset& rs, int row, const company_sheet& sheet)
{
    put_number(rs, row, 257, sheet.tradable_shares);
    put_number(rs, row, 259, sheet.total_shares);
    if (sheet.reports.empty())
        return;
    const quarter_report& last = sheet.reports.back();
    put_number(rs, row, 265, std::round(last.earnings_per_share() * 1000) / 1000);
    put_number(rs, row, 276, std::round(last.assets_per_share() * 1000) / 1000);
    put_number(rs, row, 270, last.period);
    put_number(rs, row, 348, last.net_profit);
}

bool write_company_files(server_module& module, uint8_t market, const std::vector<company_sheet>& sheets)
{
    std::vector<company_sheet> listed;
    std::copy_if(sheets.begin(), sheets.end(), std::back_inserter(listed),
                 [&](const company_sheet& sheet) { return sheet.market == market; });
    const auto found = module.find_market(market);
    if (!found || listed.empty())
        return true;
    std::error_code ec;
    std::filesystem::create_directories(found->get_sys_path(), ec);
    // Each is written even when one before failed.
    const bool financials = write_financials(*found, listed);
    const bool holders = write_shareholders(*found, listed);
    const bool pages = write_pages(module, listed);
    return financials && holders && pages;
}

}  // namespace quote_server
