#include "tools/quote-server/company_data.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "base/binstream.h"
#include "base/common/xstr.h"
#include "base/replace_file.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/module/q_market.h"
#include "quote/series/q_F10data.h"
#include "quote/series/q_day_file.h"
#include "quote/series/q_market_data.h"
#include "tools/quote-server/record_builder.h"
#include "tools/quote-server/seeded_random.h"
#include "tools/quote-server/server_module.h"

namespace quote_server {

namespace {

constexpr int reported_quarters = 8;
constexpr uint32_t holders_per_list = 5;
constexpr uint64_t first_holder_key = 0x5348'0000'0001ULL;

const char* const holder_names[] = {"国家投资有限公司", "社保基金一零一组合", "城市建设投资集团", "证券金融股份公司",
                                    "香港中央结算有限公司", "人寿保险股份公司", "产业投资基金", "创始人张某",
                                    "员工持股平台", "信托计划一号"};
constexpr uint32_t holder_count = sizeof holder_names / sizeof holder_names[0];

// Financials: the code, the quarter end, the figure of the report period (earnings a share,
// growing through the year) and the period in quarters.
bool write_financials(q_market& market, const std::vector<std::string>& codes, uint64_t seed,
                      const std::vector<qen::xdate>& quarters)
{
    const auto listed = market.get_qua_fin_rec_info();
    if (!listed || listed->empty())
        return true;
    qen::rs::recordset rs =
        blank_records(with_code_first(*listed), static_cast<uint32_t>(codes.size() * quarters.size()));
    int row = 0;
    for (const auto& code : codes) {
        seeded_random random(seed, "financials" + code);
        const double yearly = random.between(0.05, 3.0);
        for (const qen::xdate& end : quarters) {
            const int period = end.get_month() / 3;
            put_text(rs, row, 2, code);
            put_date(rs, row, 102, end);
            put_number(rs, row, 265, std::round(yearly * period / 4 * random.between(0.8, 1.2) * 1000) / 1000);
            put_number(rs, row, 270, period);
            ++row;
        }
    }
    const std::string path = market.get_sys_path() + "/" + q_market_data(&market).file_name(q_file_kind::qua_fin);
    return q_write_day_file(path, rs);
}

// One shareholder list entry: the holder's dictionary key, the list date, and in the rest
// the shares held (unsigned 64-bit) and the percentage of the total (32-bit float).
shareholder_info_t holder_entry(uint64_t key, const qen::xdate& date, uint64_t shares, float percent)
{
    shareholder_info_t entry;
    entry.key = key;
    entry.date = date;
    std::memcpy(entry.rest, &shares, sizeof shares);
    std::memcpy(entry.rest + sizeof shares, &percent, sizeof percent);
    return entry;
}

// The shareholder file: a head word, the count, then per entry the code, the list kind
// (1 main, 2 circulating) and the 45-byte entry.
bool write_shareholders(q_market& market, const std::vector<std::string>& codes, uint64_t seed,
                        const qen::xdate& date)
{
    qen::binwriter entries;
    uint32_t count = 0;
    for (const auto& code : codes) {
        seeded_random random(seed, "holders" + code);
        const uint32_t first = random.below(holder_count);
        for (const uint8_t kind : {uint8_t{1}, uint8_t{2}}) {
            double percent = random.between(10, 30);
            for (uint32_t i = 0; i < holders_per_list; ++i) {
                const uint64_t key = first_holder_key + (first + i * kind) % holder_count;
                const shareholder_info_t entry = holder_entry(
                    key, date, static_cast<uint64_t>(std::floor(random.between(1e6, 1e9))), static_cast<float>(percent));
                entries.write(code);
                entries.write(kind);
                entries.write(&entry, sizeof entry);
                percent *= random.between(0.3, 0.9);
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

}  // namespace

std::vector<quote_fixture::profile> shareholder_profiles()
{
    std::vector<quote_fixture::profile> profiles;
    for (uint32_t i = 0; i < holder_count; ++i)
        profiles.push_back({first_holder_key + i, XStr::UTF82GBK(holder_names[i]), i});
    return profiles;
}

std::vector<qen::xdate> quarter_ends_before(const qen::xdate& today, int count)
{
    std::vector<qen::xdate> ends;
    int year = today.get_year();
    int quarter = (today.get_month() - 1) / 3;  // the last quarter that ended before today's
    for (; static_cast<int>(ends.size()) < count; --quarter) {
        if (quarter == 0) {
            quarter = 4;
            --year;
        }
        const uint8_t month = static_cast<uint8_t>(quarter * 3);
        ends.emplace_back(static_cast<uint16_t>(year), month, static_cast<uint8_t>(month == 3 || month == 12 ? 31 : 30));
    }
    return {ends.rbegin(), ends.rend()};
}

bool write_company_files(server_module& module, uint8_t market, const std::vector<std::string>& codes,
                         uint64_t seed, const qen::xdate& today)
{
    const auto found = module.find_market(market);
    if (!found || codes.empty())
        return true;
    const std::vector<qen::xdate> quarters = quarter_ends_before(today, reported_quarters);
    std::error_code ec;
    std::filesystem::create_directories(found->get_sys_path(), ec);
    return write_financials(*found, codes, seed, quarters) & write_shareholders(*found, codes, seed, quarters.back());
}

}  // namespace quote_server
