#include "base/common/aes_key.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/random.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>

#include "base/faultlog.h"
#include "base/replace_file.h"

#include <cryptopp/sha.h>

namespace qen::crypt {
namespace {

// A key file that others may read or write is no secret: it is made private before the key is
// used, and refused when that fails (a file of another owner).
bool keep_private(int fd, const std::string& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    if ((st.st_mode & 077) == 0) return true;
    if (::fchmod(fd, 0600) != 0) {
        qen::log::fault("Key file %s is open to others (mode %04o) and cannot be made private; refused",
                        path.c_str(), static_cast<unsigned>(st.st_mode & 07777));
        return false;
    }
    qen::log::fault("Key file %s was open to others (mode %04o); made private (0600)", path.c_str(),
                    static_cast<unsigned>(st.st_mode & 07777));
    return true;
}

bool read_key(const std::string& path, aes_key& key) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    if (!keep_private(fd, path)) {
        ::close(fd);
        return false;
    }
    uint8_t buf[sizeof(aes_key) + 1];
    size_t got = 0;
    ssize_t n = 0;
    while (got < sizeof(buf) && (n = ::read(fd, buf + got, sizeof(buf) - got)) != 0) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (n < 0 || got != sizeof(aes_key)) return false;
    std::copy(buf, buf + sizeof(aes_key), key.begin());
    return true;
}

bool random_key(aes_key& key) {
    size_t got = 0;
    while (got < key.size()) {
        const ssize_t n = ::getrandom(key.data() + got, key.size() - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

bool write_all(int fd, const uint8_t* data, size_t len) {
    while (len > 0) {
        const ssize_t n = ::write(fd, data, len);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

// Writes a new key to a private temporary file, then links it into place. link() never
// replaces an existing file, so when two processes create the key at once, both end up with
// the one that landed first.
bool create_key(const std::string& path, aes_key& key) {
    aes_key fresh;
    if (!random_key(fresh)) return false;
    std::string tmp = path + ".tmpXXXXXX";
    const int fd = ::mkstemp(tmp.data());  // mode 0600
    if (fd < 0) return false;
    const bool written = write_all(fd, fresh.data(), fresh.size()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    bool placed = false;
    if (written && closed) placed = ::link(tmp.c_str(), path.c_str()) == 0 || errno == EEXIST;
    ::unlink(tmp.c_str());
    return placed && read_key(path, key);
}

}  // namespace

bool is_published_key(const aes_key& key) {
    // Only the digest is kept: the key itself has no business in the program any more.
    static const uint8_t kPublishedDigest[CryptoPP::SHA256::DIGESTSIZE] = {
        0x80, 0xa1, 0xcf, 0xd5, 0x49, 0x17, 0x81, 0xf7, 0xb4, 0xbe, 0x08, 0x09, 0x4d, 0x5a, 0x8a, 0x28,
        0xb5, 0xf3, 0x11, 0xdc, 0x74, 0xb6, 0xd5, 0x9d, 0x59, 0x55, 0x5c, 0x28, 0x37, 0xd9, 0xaa, 0x48};
    uint8_t digest[CryptoPP::SHA256::DIGESTSIZE];
    CryptoPP::SHA256().CalculateDigest(digest, key.data(), key.size());
    return std::equal(std::begin(digest), std::end(digest), std::begin(kPublishedDigest));
}

bool renew_key(const std::string& path, aes_key& key) {
    aes_key fresh;
    if (!random_key(fresh)) return false;
    if (!qen::replace_file(path, std::string(fresh.begin(), fresh.end()), 0600)) return false;
    key = fresh;
    return true;
}

bool load_or_create_key(const std::string& path, aes_key& key) {
    if (read_key(path, key)) return true;
    if (::access(path.c_str(), F_OK) == 0 || errno != ENOENT) return false;
    return create_key(path, key);
}

}  // namespace qen::crypt
