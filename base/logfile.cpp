/*
 * Turns a printf-style call into one timestamped line in a day-named folder. The public methods go
 * through the level test in _logv, the text is formatted before the lock is taken, and
 * _write_logline then holds the process-wide lock while it opens, writes and closes the file. The
 * remembered length drives rolling: at 0, _open_logfile prunes old folders and begins a new file,
 * and close_logfile stores the new length for the next call.
 */
#include "base/logfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <vector>

#include "base/lock.h"
#include "base/strutil.h"
#include "base/xdate.h"

namespace qen::log {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kMaxSizeLimitMb = 2048;
constexpr std::size_t kDateDigits = 8;

// Only values above log_debug are brought down. A negative one stays as it is and silences the
// log, because the five message levels are all greater.
log_level_e clamp_level(log_level_e level) { return level > log_debug ? log_debug : level; }

// A folder that the log names after a day: the prefix followed by a valid yyyymmdd date.
bool is_day_folder_name(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kDateDigits || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string digits = name.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    return xdate(static_cast<std::uint32_t>(std::stoul(digits))).isvalid();
}

std::string vformat(const char* format, va_list args) {
    // The arguments are walked twice, first to measure and then to write, and a va_list cannot be
    // reused after a pass, hence the copy.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return {};
    std::string text(static_cast<std::size_t>(n), '\0');
    // The extra byte is the terminator, which lands on the string's own closing null.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

}  // namespace

logfile::logfile(std::string name, log_level_e level, std::string directory, unsigned long size_limit_mb,
                 int keep_days)
    : m_directory(std::move(directory)),
      m_name(std::move(name)),
      m_level(clamp_level(level)),
      m_size_limit_mb(size_limit_mb == 0 || size_limit_mb > kMaxSizeLimitMb ? kMaxSizeLimitMb
                                                                              : static_cast<std::uint32_t>(size_limit_mb)),
      m_keep_days(keep_days) {}

// va_start needs the last named parameter, so this works only in a variadic method that calls it
// format.
#define QEN_LOG_AT(level)              \
    va_list args;                      \
    va_start(args, format);            \
    _logv(level, format, args);        \
    va_end(args)

void logfile::Error(const char* format, ...) { QEN_LOG_AT(log_error); }
void logfile::Warn(const char* format, ...) { QEN_LOG_AT(log_warning); }
void logfile::Event(const char* format, ...) { QEN_LOG_AT(log_event); }
void logfile::Detail(const char* format, ...) { QEN_LOG_AT(log_detail); }
void logfile::Debug(const char* format, ...) { QEN_LOG_AT(log_debug); }

#undef QEN_LOG_AT

void logfile::set_level(log_level_e level) { m_level = clamp_level(level); }

bool logfile::is_level_enable(log_level_e level) const { return m_level != log_off && m_level >= level; }

std::string logfile::current_path() const {
    qen::lock::scoped_lock hold(file_lock());
    return m_path;
}

const char* logfile::level_tag(int level) {
    static const char* const tags[] = {"  ", "ER", "WN", "EV", "DT", "DB"};
    return level >= 0 && level <= log_debug ? tags[level] : "XX";
}

qen::lock::lockbase& logfile::file_lock() {
    // Built on first use, so a log that writes during static initialisation finds it ready.
    static qen::lock::spin_lock lock;
    return lock;
}

void logfile::_logv(int level, const char* format, va_list args) {
    if (m_level == log_off || m_level < level || !format) return;
    try {
        const std::string text = vformat(format, args);
        _write_logline(level, text.c_str());
    } catch (const std::bad_alloc&) {
        // No memory for the text: the line is dropped.
    }
}

void logfile::_write_logline(int level, const char* text) {
    // _open_logfile takes this lock again on the same thread, so it must be one that its holder
    // can re-enter.
    qen::lock::scoped_lock hold(file_lock());
    bool is_new = false;
    FILE* file = _open_logfile(is_new);
    if (!file) return;
    if (is_new) write_banner(file);
    const xtime now = xtime::get_currtime();
    std::fprintf(file, "%02d:%02d:%02d %s> %s\n", now.get_hour(), now.get_minute(), now.get_second(),
                 level_tag(level), text);
    close_logfile(file);
}

FILE* logfile::_open_logfile(bool& is_new) {
    qen::lock::scoped_lock hold(file_lock());
    is_new = false;
    const xdatetime now = xdatetime::get_curdatetime();
    const std::uint32_t today = now.get_date().get_date();
    // The limit counts units of 1048576 bytes and is tested before writing, so a file can grow
    // past it and is left behind only on the next call.
    if (today != m_last_date || (std::uint64_t{m_size_limit_mb} << 20) < m_length) m_length = 0;
    if (m_length == 0) {
        // Pruning comes before today's folder is made, so with 7 days to keep, up to 7 older
        // folders can stand beside today's.
        remove_log_files();
        const std::string day_folder = str::format("%s%08u", m_directory.c_str(), today);
        ::mkdir(day_folder.c_str(), 0755);
        m_path = str::format("%s/%s_%06u.LOG", day_folder.c_str(), m_name.c_str(), now.get_time().get_time());
        struct stat st {};
        // A file of that name may already exist; its size then counts towards the limit, and lines
        // are appended to it after a fresh banner.
        if (::stat(m_path.c_str(), &st) == 0) m_length = static_cast<std::uint64_t>(st.st_size);
        is_new = true;
    }
    if (m_path.empty()) return nullptr;
    m_last_date = today;
    return std::fopen(m_path.c_str(), "a");
}

void logfile::write_banner(FILE* file) {
    const xdatetime now = xdatetime::get_curdatetime();
    std::fprintf(file,
                 "\n===================  Start Log  ==================\n"
                 "Date:%04d-%02d-%02d Time:%02d:%02d:%02d"
                 "\n==================================================\n",
                 now.get_year(), now.get_month(), now.get_day(), now.get_hour(), now.get_minute(),
                 now.get_second());
}

void logfile::close_logfile(FILE* file) {
    std::fflush(file);
    const long end = std::ftell(file);
    if (end >= 0) m_length = static_cast<std::uint64_t>(end);
    std::fclose(file);
}

// Deletes the oldest day folders beyond the number to keep. Only folders that this log
// names after a day are candidates, and only under an absolute directory: an empty or
// relative directory would point wherever the process happens to stand.
void logfile::remove_log_files() {
    if (m_keep_days <= 0 || m_directory.empty() || m_directory.front() != '/') return;
    // Day folders are the directory text followed directly by the date, so they live in
    // the folder of the text's last '/' and start with what follows it.
    const std::size_t slash = m_directory.rfind('/');
    // "/data/log" gives parent "/data" and prefix "log"; "/data/log/" gives parent "/data/log" and
    // an empty prefix.
    const fs::path parent = slash == 0 ? fs::path("/") : fs::path(m_directory.substr(0, slash));
    const std::string prefix = m_directory.substr(slash + 1);

    std::error_code ec;
    std::vector<std::string> days;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        // is_directory follows links, so a link to a folder has to be ruled out separately.
        if (!it->is_directory(type_ec) || it->is_symlink(type_ec)) continue;
        if (is_day_folder_name(it->path().filename().string(), prefix)) days.push_back(it->path().string());
    }
    if (days.size() <= static_cast<std::size_t>(m_keep_days)) return;
    // Parent and prefix are the same for all, and the dates have a fixed width, so text order is
    // date order.
    std::sort(days.begin(), days.end());
    // Ten folders with 7 to keep leave a surplus of 3, the first three after sorting.
    const std::size_t surplus = days.size() - static_cast<std::size_t>(m_keep_days);
    for (std::size_t i = 0; i < surplus; ++i) fs::remove_all(days[i], ec);  // a folder that resists is skipped
}

}  // namespace qen::log
