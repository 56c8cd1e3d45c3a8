/*
 * Preserves damaged files under free ".bad" names and remembers which files could not be read, so
 * that they are not written over. A damaged file is renamed or copied by set_aside, which can also
 * queue it for a later notice that take_set_aside collects. Separately, note_unreadable records a
 * path and must_not_replace has to be asked before that path is written. Both records last for the
 * process and share one mutex.
 */
#include "base/damaged_files.h"

#include "base/faultlog.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <unistd.h>

namespace qen::damaged {
namespace {

struct registry {
    std::mutex mutex;
    std::vector<set_aside_file> set_aside;
    std::set<std::string> unreadable;
};

registry& state()
{
    // Never destroyed: records save themselves at exit and ask it.
    static registry& r = *new registry;
    return r;
}

// The first name is "x.bad", the next "x.bad2", then "x.bad3".
std::string numbered(const std::string& path, int n) { return path + ".bad" + (n == 1 ? "" : std::to_string(n)); }

// Renames without ever replacing: EEXIST when the name is taken.
bool move_to(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only these two errors mean that the rename or its flag is unsupported; others, EEXIST among
    // them, go back to set_aside in errno.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a hard link never replaces either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

bool write_all(int fd, const char* data, ssize_t n)
{
    while (n > 0) {
        // A write may take only part of the block, so the loop goes on from where it stopped.
        const ssize_t w = ::write(fd, data, static_cast<size_t>(n));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= w;
    }
    return true;
}

// Copies into a name made here (O_EXCL): EEXIST when the name is taken.
bool copy_to(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        // close may change errno, and set_aside needs the value from open to tell a taken name
        // from a real failure.
        const int error = errno;
        ::close(in);
        errno = error;
        return false;
    }
    char block[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!write_all(out, block, n)) {
            ok = false;
            break;
        }
    }
    ::close(in);
    // close comes first in the condition so that it runs even after a failed copy; it can also
    // report a late write error.
    ok = ::close(out) == 0 && ok;
    if (!ok) {
        ::unlink(to.c_str());
        errno = EIO;  // not EEXIST: the next name would fail the same way
    }
    return ok;
}

}  // namespace

std::string set_aside(const std::string& path, keep how, notice told)
{
    registry& r = state();
    std::lock_guard guard(r.mutex);
    // Tries up to 9999 names under the lock. Only a taken name leads to the next one; any other
    // error ends the search.
    for (int n = 1; n < 10000; ++n) {
        const std::string kept = numbered(path, n);
        if (how == keep::move ? move_to(path, kept) : copy_to(path, kept)) {
            log::fault("damaged file %s set aside as %s", path.c_str(), kept.c_str());
            if (told == notice::after_login) r.set_aside.push_back({path, kept});
            return kept;
        }
        if (errno != EEXIST) break;
    }
    log::fault("damaged file %s could not be set aside; left as it is", path.c_str());
    return {};
}

std::vector<set_aside_file> take_set_aside()
{
    registry& r = state();
    std::lock_guard guard(r.mutex);
    std::vector<set_aside_file> out;
    // The swap empties the queue, so each entry is handed out once.
    out.swap(r.set_aside);
    return out;
}

void note_unreadable(const std::string& path)
{
    registry& r = state();
    std::lock_guard guard(r.mutex);
    // insert reports whether the path is new, so repeated notes of one path are logged once.
    if (r.unreadable.insert(path).second) log::fault("%s exists but cannot be read; it is not written this run", path.c_str());
}

bool must_not_replace(const std::string& path)
{
    registry& r = state();
    std::lock_guard guard(r.mutex);
    // Paths are compared as text: the caller has to spell the path as note_unreadable received it.
    if (r.unreadable.count(path) == 0) return false;
    log::fault("%s could not be read at its load; not written over", path.c_str());
    return true;
}

}  // namespace qen::damaged
