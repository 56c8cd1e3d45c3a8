#include "base/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/strutil.h"

namespace {

bool write_all(int fd, const std::string& contents)
{
    size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool replace_with_mode(const std::string& path, const std::string& contents, const unsigned* mode)
{
    const std::string tmp = qen::str::format("%s.tmp", path.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode ? *mode : 0644);
    if (fd < 0)
        return false;
    // Set before the first byte goes in, so the contents are never readable more widely.
    const bool permitted = !mode || ::fchmod(fd, static_cast<mode_t>(*mode)) == 0;
    const bool written = permitted && write_all(fd, contents) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // rename replaces the old file in one step: there is never a moment without a copy on disk.
    if (written && closed && ::rename(tmp.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(tmp.c_str());
    return false;
}

}  // namespace

bool qen::replace_file(const std::string& path, const std::string& contents)
{
    return replace_with_mode(path, contents, nullptr);
}

bool qen::replace_file(const std::string& path, const std::string& contents, unsigned mode)
{
    return replace_with_mode(path, contents, &mode);
}
