// The market's work on the service thread: the periodic real-time check, the day's history
// save after the close and the removal of outdated day folders.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/clock.h"
#include "base/logfile.h"
#include "base/strutil.h"
#include "quote/module/q_log.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/module/q_task.h"

namespace fs = std::filesystem;

namespace {
constexpr int64_t active_write_interval_s = 300;
constexpr size_t bar_folders_kept = 10;
}  // namespace

// Queues one check task per symbol instead of checking here, then uses the same call to decide
// about the active snapshot files. Both parts are skipped while the flag is off or the trade date
// is unusable.
void q_market::check_rt_data()
{
    q_logfile().Debug("check rt data %02X", m_id);
    // recv_new_market_action turns the flag off while it clears the symbols for a new day, so a
    // check that comes in between queues nothing.
    if (!m_rt_check_flag.load()) {
        q_logfile().Error("check rt data flag is false %02X", m_id);
        return;
    }
    const qen::xdate trade_date = get_trade_date();
    if (trade_date.isempty() || !trade_date.isvalid()) {
        q_logfile().Error("check rt data trade date error %02X", m_id);
        return;
    }
    std::vector<std::string> codes;
    get_symbol_codes(codes);
    q_logfile().Debug("check rt data %02X symbol are %d", m_id, static_cast<int>(codes.size()));
    for (std::string& code : codes) {
        auto task = std::make_shared<q_task_symbol_check_rt_data>(m_module);
        task->set_symbol(symbol_info{m_id, std::move(code)});
        m_module->push_task(task);
    }

    // The active snapshot files are rewritten at most every 300 s while the market trades.
    const int64_t now = qen::clock::wall_seconds();
    const int64_t last = m_last_active_write.load();
    // Status 0 resets the timer, and the first check after that only starts it. Started at 1000, a
    // check at 1299 writes nothing, and one at 1300 writes and restarts the interval.
    if (get_status() == 0) {
        m_last_active_write.store(0);
    } else if (last == 0) {
        m_last_active_write.store(now);
    } else if (now - last >= active_write_interval_s) {
        save_active_memory_files();
        m_last_active_write.store(now);
    }
}

// Takes only symbols whose own close_market equals the given time, which lets save_history handle
// two closing times in separate passes.
void q_market::close_symbols(const qen::xtime& close_market)
{
    std::vector<std::shared_ptr<q_symbol>> symbols = symbols_of_section(0);
    for (const auto& symbol : symbols) {
        if (symbol->get_market_time().close_market != close_market)
            continue;
        q_logfile().Event("close %02X %s", m_id, symbol->get_code().c_str());
        qen_printf("close %02X %s\n", m_id, symbol->get_code().c_str());
        symbol->close_history();
        symbol->close_ta_history();
    }
}

namespace {

// Whether the local wall clock has reached today's given time.
bool reached(const std::tm& now, const qen::xtime& time)
{
    // Packs the time as decimal HHMMSS so that integer comparison follows the clock: 15:30:05
    // becomes 153005.
    const uint32_t clock = static_cast<uint32_t>(now.tm_hour * 10000 + now.tm_min * 100 + now.tm_sec);
    return clock >= time.get_time();
}

}  // namespace

// The market's own close is handled first, then the differing section close, each with its own
// saved date so that repeated calls do not repeat the work that day. With force, the saved dates
// and the holiday test are ignored, but the closing times must still have been reached.
void q_market::save_history(bool force)
{
    // This market's histories are closed in recv_new_market_action when the new day arrives.
    if (m_id == q_overseas_market)
        return;
    const qen::xdate trade_date = get_trade_date();
    q_logfile().Event("check save history %02X %08d %d", m_id, trade_date.get_date(), get_status());
    if (trade_date.isempty() || !m_module->SVR_MODE() || !m_module->get_proc_history_flag())
        return;

    const std::tm now = qen::clock::local_now();
    const qen::xdate today(static_cast<uint16_t>(now.tm_year + 1900), static_cast<uint8_t>(now.tm_mon + 1),
                           static_cast<uint8_t>(now.tm_mday));
    bool first_stage_done = false;
    if (!force) {
        if ((get_close_save_date() == today && get_close_save_date2() == today) || is_holiday(today, true))
            return;
        first_stage_done = get_close_save_date() == today;
    }
    if (!first_stage_done) {
        if (!reached(now, m_times.close_market))
            return;
        close_symbols(m_times.close_market);
        // The date is set only after the symbols are closed, and save_status writes it for
        // load_status, so an unforced call after a restart the same day can skip this stage.
        m_close_save_date.store(today.get_date());
        save_status();
    }

    const market_time_t other = get_other_section_time();
    if (other.close_market.isempty() || (!force && get_close_save_date2() == today) || !reached(now, other.close_market))
        return;
    close_symbols(other.close_market);
    m_close_save_date2.store(today.get_date());
    save_status();
}

void q_market::cleanup_market_files()
{
    if (!m_module->SVR_MODE())
        return;
    remove_old_folders(get_tmk_path(), bar_folders_kept);
    if (m_tick_keep_days > 0)
        remove_old_folders(get_tick_path(), m_tick_keep_days);
}

void q_market::remove_old_folders(const std::string& folder, size_t keep) const
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return;
    std::vector<std::string> folders;
    // Paths are collected before this function deletes anything, so its own removals do not
    // disturb the iterator; the error_code forms end the walk on failure instead of throwing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec))
            folders.push_back(it->path().string());
    }
    // Also keeps the unsigned subtraction below from wrapping. With 12 folders and keep 10, the
    // loop removes indexes 0 and 1.
    if (folders.size() <= keep)
        return;
    // Day folders are named by date, so the oldest sort first.
    std::sort(folders.begin(), folders.end());
    for (size_t i = 0; i < folders.size() - keep; ++i) {
        qen_printf("remove file %s\n", folders[i].c_str());
        std::error_code ignored;
        fs::remove_all(folders[i], ignored);
    }
}
