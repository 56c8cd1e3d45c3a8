#include "base/dbf.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qen::dbf {
namespace {

constexpr uint64_t kSpare = 4096;

// A shared lock over the first `len` bytes, taken (waiting while another holder has an
// exclusive lock there) for the life of the object. Open-file-description locks conflict
// with classic record locks of other processes and are not dropped when another descriptor
// of the same file is closed.
class shared_range_lock {
public:
    shared_range_lock(int fd, off_t len) : m_fd(fd), m_len(len) { m_held = set(F_RDLCK); }
    ~shared_range_lock() {
        if (m_held) set(F_UNLCK);
    }
    bool held() const { return m_held; }

private:
    bool set(short type) {
        struct flock fl {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = m_len;
        int rc;
        while ((rc = ::fcntl(m_fd, F_OFD_SETLKW, &fl)) != 0 && errno == EINTR) {
        }
        return rc == 0;
    }
    int m_fd;
    off_t m_len;
    bool m_held = false;
};

bool read_all(int fd, unsigned char* dst, uint64_t len) {
    uint64_t done = 0;
    while (done < len) {
        const ssize_t n = ::pread(fd, dst + done, len - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<uint64_t>(n);
    }
    return true;
}

}  // namespace

dbf_file::~dbf_file() { close(); }

bool dbf_file::open(const std::string& path) {
    if (m_fd >= 0) return true;
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return m_fd >= 0;
}

void dbf_file::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool dbf_file::load(dbf_buffer& buffer) {
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return false;
    const uint64_t len = static_cast<uint64_t>(st.st_size);
    // The table is handed on with an int length and kept with its spare bytes in a 32-bit buffer.
    if (len < sizeof(dbf_header_t) || len + kSpare > INT_MAX) return false;
    if (m_read.size() < len && !m_read.resize(static_cast<uint32_t>(len + kSpare))) return false;
    {
        shared_range_lock lock(m_fd, static_cast<off_t>(len));
        if (!lock.held() || !read_all(m_fd, m_read.data(), len)) return false;
    }
    buffer.reset(m_read.data(), static_cast<int>(len));
    return true;
}

}  // namespace qen::dbf
