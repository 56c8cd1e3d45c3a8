/*
 * Moves reference data between a market's files and its symbols. Record-set files are walked in
 * runs of rows sharing a code, and each run goes to the symbol the market finds for that code;
 * codes it does not know are passed over. The shareholder and ex-rights files are read as binary
 * streams instead, the latter merged per code and date before the symbols receive their lists.
 * Loading needs the market's symbols to be in place first, since nothing is kept for a code
 * without one.
 */
#include "quote/series/q_market_data.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/binstream.h"
#include "base/logfile.h"
#include "base/recordset.h"
#include "base/strutil.h"
#include "platform/codec/dm_copy.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/module/q_log.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_F10data.h"
#include "quote/series/q_day_file.h"
#include "quote/series/q_exdata.h"
#include "quote/series/q_whole_file.h"

using qen::rs::recordset;

namespace {

// The code field of a market file: item 2, else item 14; -1 without either.
int code_field(const recordset& records)
{
    const int pos = records.get_fieldinfo_pos(2);
    return pos >= 0 ? pos : records.get_fieldinfo_pos(14);
}

std::string code_at(const recordset& records, int row, int pos)
{
    std::string code;
    records.get_field(row, pos).get(code);
    return code;
}

// Hands each run of consecutive records of one code to `give` (code, first row, count).
// A record with an empty code ends the walk (false) when `stop_at_empty`, else is skipped.
template <class Give>
bool for_each_code_run(const recordset& records, int pos, bool stop_at_empty, Give give)
{
    // Only neighbouring rows are grouped. Rows coded A, A, B, A give three calls: (A, 0, 2), (B,
    // 2, 1) and (A, 3, 1), so a code whose rows are scattered reaches the callback more than once.
    const int count = static_cast<int>(records.get_reccount());
    int i = 0;
    while (i < count) {
        const std::string code = code_at(records, i, pos);
        if (code.empty()) {
            // Runs before the empty code have already been handed over when the walk stops here.
            if (stop_at_empty)
                return false;
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < count && code_at(records, j, pos) == code)
            ++j;
        give(code, i, j - i);
        i = j;
    }
    return true;
}

recordset copy_rows(const recordset& from, int first, int count)
{
    // The run gets a set of its own with the same fields, holding just its rows. A failure gives a
    // default-constructed set rather than a partly filled one.
    recordset run(from.get_fieldcount(), from.get_fieldinfo(0), static_cast<uint32_t>(count));
    if (!run.set_reccount(static_cast<uint32_t>(count)) ||
        !dm_copy_recordset(run, 0, from, static_cast<uint32_t>(first), static_cast<uint32_t>(count)))
        return recordset();
    return run;
}

// File values are whole numbers of 1/10000: 15000 becomes 1.5. The signed 64-bit parameter takes
// the unsigned 28-bit fields as well as values that may be negative.
float ten_thousandths(int64_t v)
{
    return static_cast<float>(v) / 10000.0f;
}

}  // namespace

q_market_data::q_market_data(q_market* market) : m_market(market) {}

bool q_market_data::server_mode() const
{
    return m_market->get_module()->SVR_MODE();
}

std::string q_market_data::sys_file(const std::string& name) const
{
    return m_market->get_sys_path() + "/" + name;
}

// ---- share structure ----

dmresult_t q_market_data::load_shr_stru()
{
    recordset records;
    const q_day_file_state state = q_read_day_file(sys_file(file_name(q_file_kind::shr_stru)), records);
    // A malformed file is told apart from one that could not be read, but is not removed here,
    // unlike in load_qua_fin.
    if (state != q_day_file_state::ok)
        return state == q_day_file_state::malformed ? q_result::bad_recordset : q_result::open_failed;
    if (records.get_reccount() == 0)
        return q_result::bad_recordset;
    const int pos = code_field(records);
    if (pos < 0)
        return q_result::bad_value;
    // Rows with an empty code are skipped, so one of them does not cost the symbols behind it
    // their records.
    for_each_code_run(records, pos, false, [&](const std::string& code, int first, int count) {
        std::shared_ptr<q_symbol> symbol;
        if (m_market->get_symbol(code, symbol))
            symbol->get_exdata()->set_records(copy_rows(records, first, count));
    });
    return q_result::done;
}

dmresult_t q_market_data::save_shr_stru()
{
    if (server_mode())
        return q_result::local_suffices;
    const auto market_list = m_market->get_shr_stru_rec_info();
    if (!market_list || market_list->empty())
        return q_result::local_suffices;
    // The code field is added to a local copy, so the market's own description stays as it is.
    dm_rec_info list = *market_list;
    if (!list.get_fieldinfo_by_item(14))
        list.append(14);
    std::vector<std::string> codes;
    m_market->get_symbol_codes(codes);
    recordset all(list.fieldinfo_count(), list.get_fieldinfo(), static_cast<uint32_t>(codes.size()));
    if (!all.is_valid())
        return q_result::create_failed;
    const int code_pos = all.get_fieldinfo_pos(14);
    if (code_pos < 0)
        return q_result::bad_value;
    for (const std::string& code : codes) {
        std::shared_ptr<q_symbol> symbol;
        recordset held;
        // A symbol without share structure is left out and the others are still written.
        if (!m_market->get_symbol(code, symbol) || symbol->get_exdata()->get_shr_stru(held) != q_result::done)
            continue;
        // Each symbol's rows go behind those already gathered, which keeps a code's rows together
        // as for_each_code_run needs when the file is loaded.
        const uint32_t at = all.get_reccount();
        const uint32_t n = held.get_reccount();
        if (n == 0 || !all.set_reccount(at + n) || !dm_copy_recordset(all, at, held, 0, n))
            continue;
        // The code is written into every row after the copy, because it is what ties the row to
        // its symbol on loading.
        for (uint32_t i = 0; i < n; ++i)
            all.get_field(static_cast<int>(at + i), code_pos).set(code);
    }
    return q_write_day_file(sys_file(file_name(q_file_kind::shr_stru)), all) ? q_result::done
                                                                              : q_result::write_failed;
}

// ---- shareholders and financials (server mode) ----

dmresult_t q_market_data::load_shareholder()
{
    if (!server_mode())
        return q_result::local_suffices;
    qen_printf("loading shearholder file %02X\n", m_market->get_id());
    qen::binbuffer bytes;
    if (!q_read_whole_file(sys_file(file_name(q_file_kind::shareholders)), bytes))
        return q_result::open_failed;
    qen::binreader reader(bytes.data(), bytes.size());
    uint32_t head = 0, count = 0;
    if (!reader.read(head) || !reader.read(count))
        return q_result::bad_file;
    // Symbols set before a short entry keep their records even though the result is bad_file.
    for (uint32_t i = 0; i < count; ++i) {
        std::string code;
        uint8_t kind = 0;
        shareholder_info_t record;
        // The record is read as raw bytes in the struct's memory layout, so changing
        // shareholder_info_t changes the file format.
        if (!reader.read(code) || !reader.read(kind) || !reader.read(&record, sizeof record))
            return q_result::bad_file;
        std::shared_ptr<q_symbol> symbol;
        // The whole entry has been read by now, so an unknown kind or code is skipped without
        // losing the place in the stream.
        if ((kind == 1 || kind == 2) && m_market->get_symbol(code, symbol))
            symbol->set_shareholder(kind, record);
    }
    return q_result::done;
}

dmresult_t q_market_data::load_qua_fin()
{
    if (!server_mode())
        return q_result::local_suffices;
    const auto list = m_market->get_qua_fin_rec_info();
    if (!list || list->empty())
        return q_result::local_suffices;
    qen_printf("loading qua fin file %02X\n", m_market->get_id());
    const std::string path = sys_file(file_name(q_file_kind::qua_fin));
    recordset records;
    const q_day_file_state state = q_read_day_file(path, records);
    // Only a malformed file is removed; one that is missing or unreadable for now is left alone.
    // Both cases return open_failed.
    if (state == q_day_file_state::malformed)
        q_remove_bad_day_file(path, "malformed financials file");
    if (state != q_day_file_state::ok)
        return q_result::open_failed;
    const int pos = code_field(records);
    if (pos < 0)
        return q_result::missing_items;
    // An empty code stops this walk, and the result is then missing_items, though the symbols of
    // earlier runs already have their financials.
    const bool whole = for_each_code_run(records, pos, true, [&](const std::string& code, int first, int count) {
        std::shared_ptr<q_symbol> symbol;
        if (m_market->get_symbol(code, symbol))
            symbol->set_qua_fin(records, static_cast<uint32_t>(first), static_cast<uint32_t>(count));
    });
    return whole ? q_result::done : q_result::missing_items;
}

// ---- ex-rights ----

std::map<std::string, xdr_list> q_market_data::read_xdr_file(const qen::binbuffer& bytes)
{
    std::map<std::string, xdr_list> lists;
    qen::binreader reader(bytes.data(), bytes.size());
    // A record is seven 4-byte words. Checking for all 28 bytes at once lets the reads below go
    // unchecked, and a shorter tail is ignored: 60 bytes give two records and leave 4 bytes.
    while (reader.unread_size() >= 28) {
        uint32_t code = 0, date = 0, bonus = 0, rights = 0, unused = 0;
        int32_t cash = 0, price = 0;
        reader.read(code);
        reader.read(date);
        reader.read(cash);
        reader.read(bonus);
        reader.read(rights);
        reader.read(price);
        reader.read(unused);
        char text[16];
        // The number is padded to six digits to match the symbol codes: 1 becomes "000001". The
        // largest 32-bit value has ten digits and still fits the buffer.
        std::snprintf(text, sizeof text, "%06u", code);
        xdr_list& list = lists[text];
        // Records of the same code and date are merged into one entry, so a date occurs once in a
        // list.
        auto it = std::find_if(list.begin(), list.end(), [&](const XdrRecord& r) { return r.date == date; });
        const bool fresh = it == list.end();
        if (fresh) {
            list.push_back(XdrRecord{});
            it = list.end() - 1;
            it->date = date;
        }
        // The first record for a date sets the cash even when it is zero; a later zero leaves the
        // earlier value. Cash 5000 followed by 0 stays 0.5.
        if (fresh || cash != 0)
            it->cash = ten_thousandths(cash);
        // The top four bits are a tag and the lower 28 the value. Without tag 1 the bonus keeps
        // what it had.
        if (bonus >> 28 == 1)
            it->bonus = ten_thousandths(bonus & 0x0FFFFFFF);
        // Tag 1 holds the ratio itself and tag 2 the ratio plus one. 0x10000BB8 is 3000, giving
        // 0.3; 0x20003A98 is 15000, less 10000, giving 0.5. The subtraction is done in 64 bits so
        // that a value below 10000 goes negative instead of wrapping.
        if (rights >> 28 == 1)
            it->rights = ten_thousandths(rights & 0x0FFFFFFF);
        else if (rights >> 28 == 2)
            it->rights = ten_thousandths(static_cast<int64_t>(rights & 0x0FFFFFFF) - 10000);
        if (fresh || price != 0)
            it->rights_price = ten_thousandths(price);
    }
    return lists;
}

dmresult_t q_market_data::load_dividen_info()
{
    qen::binbuffer bytes;
    // The read result is not looked at: with no bytes there are no lists, no symbol is touched and
    // the load still counts as done.
    q_read_whole_file(sys_file(file_name(q_file_kind::xdr)), bytes);
    for (auto& [code, list] : read_xdr_file(bytes)) {
        std::shared_ptr<q_symbol> symbol;
        if (!m_market->get_symbol(code, symbol))
            continue;
        // The lists arrive in file order. Dates are unique after the merge, so sorting by date
        // alone settles the order.
        std::sort(list.begin(), list.end(), [](const XdrRecord& a, const XdrRecord& b) { return a.date < b.date; });
        symbol->set_dividen_info(list);
    }
    return q_result::done;
}
