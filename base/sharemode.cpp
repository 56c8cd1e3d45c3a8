#include "base/sharemode.h"

#include <fcntl.h>

#include <cstdint>

namespace qen {
namespace {

// One lock byte per kind of access and per kind of denial, far beyond any data: every
// opening holds shared locks on the bytes of what it does, and asks whether another
// opening holds the byte it conflicts with. Open-file-description locks make two
// openings in one process conflict like two processes.
constexpr off_t k_base = INT64_C(0x7FFFFFFF00000000);
constexpr off_t k_reads = k_base;
constexpr off_t k_writes = k_base + 1;
constexpr off_t k_denies_read = k_base + 2;
constexpr off_t k_denies_write = k_base + 3;

struct flock lock_byte(short type, off_t at)
{
    struct flock lk {};
    lk.l_type = type;
    lk.l_whence = SEEK_SET;
    lk.l_start = at;
    lk.l_len = 1;
    return lk;
}

bool hold_shared(int fd, off_t at)
{
    struct flock lk = lock_byte(F_RDLCK, at);
    return fcntl(fd, F_OFD_SETLK, &lk) == 0;
}

bool held_by_another(int fd, off_t at)
{
    struct flock lk = lock_byte(F_WRLCK, at);
    return fcntl(fd, F_OFD_GETLK, &lk) == 0 && lk.l_type != F_UNLCK;
}

}  // namespace

bool acquire_share_mode(int fd, bool may_write, bool deny_write, bool deny_read)
{
    if (!hold_shared(fd, k_reads) || (may_write && !hold_shared(fd, k_writes)) ||
        (deny_write && !hold_shared(fd, k_denies_write)) || (deny_read && !hold_shared(fd, k_denies_read)))
        return false;
    // Registered first, checked second: two openings racing both see each other and both
    // fail, never both succeed.
    return !held_by_another(fd, k_denies_read) && !(may_write && held_by_another(fd, k_denies_write)) &&
           !(deny_write && held_by_another(fd, k_writes)) && !(deny_read && held_by_another(fd, k_reads));
}

}  // namespace qen
