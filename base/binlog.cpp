#include "base/binlog.h"

#include <sys/stat.h>
#include <unistd.h>

#include "base/binstream.h"
#include "base/strutil.h"
#include "base/xdate.h"

namespace qen::log {

namespace {

constexpr std::uint32_t kHeadSize = 12;

}  // namespace

// The record buffer reserves room for a whole record first, so a record goes in entire.
class binlogfile::record_buffer : public qen::binwriter {
public:
    bool reserve(std::uint64_t n) { return _ensure_capacity(std::uint64_t{len()} + n); }
};

binlogfile::binlogfile(std::string name, std::string directory, bool daily)
    : m_directory(std::move(directory)), m_name(std::move(name)), m_daily(daily), m_buffer(new record_buffer) {}

binlogfile::~binlogfile() { flush(); }

bool binlogfile::write(const void* data, unsigned long len) {
    if (!data || len == 0 || len > UINT32_MAX - kHeadSize) return false;
    const xdatetime now = xdatetime::get_curdatetime();
    qen::lock::scoped_lock hold(m_lock);
    if (m_daily && now.get_date().get_date() != m_day) flush();
    // The buffer holds one day's records: their day names the file they are flushed to.
    m_day = now.get_date().get_date();
    if (!m_buffer->reserve(kHeadSize + std::uint64_t{len})) return false;
    return m_buffer->write(now.get_date()) && m_buffer->write(now.get_time()) &&
           m_buffer->write(static_cast<std::uint32_t>(len)) && m_buffer->write(data, static_cast<std::uint32_t>(len));
}

unsigned long binlogfile::buffer_size() {
    qen::lock::scoped_lock hold(m_lock);
    return m_buffer->len();
}

bool binlogfile::flush() {
    qen::lock::scoped_lock hold(m_lock);
    if (m_buffer->len() == 0) return false;
    std::string path;
    if (m_daily) {
        const std::string folder = m_directory + m_name;
        ::mkdir(folder.c_str(), 0755);
        path = str::format("%s/%08u.LOG", folder.c_str(), m_day);
    } else {
        path = str::format("%s/%s.LOG", m_directory.c_str(), m_name.c_str());
    }
    m_path = path;
    FILE* file = std::fopen(path.c_str(), "ab+");
    if (!file) return false;
    std::fseek(file, 0, SEEK_END);
    const long before = std::ftell(file);
    const bool written = std::fwrite(m_buffer->buffer(), 1, m_buffer->len(), file) == m_buffer->len() &&
                         std::fflush(file) == 0;
    // A partly written buffer is cut off again, so that a later flush cannot leave half a
    // record in front of the whole one.
    if (!written && before >= 0 && ::ftruncate(fileno(file), before) != 0) {
        // The file keeps the partial bytes; nothing more can be done about them here.
    }
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) return false;
    m_buffer->clear();
    return true;
}

std::string binlogfile::get_path() {
    qen::lock::scoped_lock hold(m_lock);
    return m_path;
}

bool binlogfile_reader::open(const char* path) {
    if (!path || m_file) return false;
    m_file = std::fopen(path, "rb");
    return m_file != nullptr;
}

void binlogfile_reader::close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

std::uint64_t binlogfile_reader::bytes_left() const {
    struct stat st {};
    const long pos = std::ftell(m_file);
    if (pos < 0 || ::fstat(fileno(m_file), &st) != 0 || st.st_size < pos) return 0;
    return static_cast<std::uint64_t>(st.st_size) - static_cast<std::uint64_t>(pos);
}

unsigned long binlogfile_reader::read(std::uint32_t& date, std::uint32_t& time, qen::block<unsigned char>& data) {
    unsigned char head[kHeadSize];
    if (!m_file || std::fread(head, 1, kHeadSize, m_file) != kHeadSize) return 0;
    binreader reader(head, kHeadSize);
    std::uint32_t len = 0;
    reader.read(date);
    reader.read(time);
    reader.read(len);
    if (len == 0 || len > bytes_left() || !data.resize(len)) return 0;
    if (std::fread(data.data(), 1, len, m_file) != len) return 0;
    return len;
}

bool binlogfile_reader::bof() const { return m_file && std::ftell(m_file) == 0; }

bool binlogfile_reader::eof() const { return m_file && bytes_left() == 0; }

}  // namespace qen::log
