// Named instance locks over lock files: one file per name in the user's runtime folder, held
// with an exclusive advisory lock for as long as its owner's handle is open.
#include "platform/winui/system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QString>

#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_set>

namespace qen::winui {
namespace {
struct Lock {
    int fd = -1;
    bool owned = false;
};

std::mutex& lock_mutex() {
    static std::mutex m;
    return m;
}
std::unordered_set<Lock*>& locks() {
    static std::unordered_set<Lock*> s;
    return s;
}
std::string& lock_folder_override() {
    static std::string s;
    return s;
}

std::string lock_folder() {
    if (!lock_folder_override().empty()) return lock_folder_override();
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) return run;
    return "/tmp";
}

// The name may hold any character: the file is named by a 64-bit FNV-1a hash of its UTF-8 bytes.
std::string file_of(const std::wstring& name) {
    const QByteArray bytes = QString::fromStdWString(name).toUtf8();
    uint64_t h = 1469598103934665603ULL;
    for (char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ULL;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return lock_folder() + "/qen-instance-" + buf + ".lock";
}
}  // namespace

void set_lock_folder(const std::wstring& folder) { lock_folder_override() = QString::fromStdWString(folder).toStdString(); }

}  // namespace qen::winui

using namespace qen::winui;

HANDLE CreateMutex(SECURITY_ATTRIBUTES*, BOOL, LPCTSTR name) {
    auto* lock = new Lock;
    SetLastError(ERROR_SUCCESS);
    if (name && *name) {
        const std::string path = file_of(name);
        lock->fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock->fd < 0) {
            delete lock;
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        // Another holder (this process included, through another handle) means the name exists.
        if (::flock(lock->fd, LOCK_EX | LOCK_NB) == 0) lock->owned = true;
        else SetLastError(ERROR_ALREADY_EXISTS);
    } else {
        lock->owned = true;
    }
    std::lock_guard guard(lock_mutex());
    locks().insert(lock);
    return lock;
}

BOOL ReleaseMutex(HANDLE mutex) {
    std::lock_guard guard(lock_mutex());
    auto* lock = static_cast<Lock*>(mutex);
    if (!locks().count(lock) || !lock->owned) return FALSE;
    if (lock->fd >= 0) ::flock(lock->fd, LOCK_UN);
    lock->owned = false;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    std::lock_guard guard(lock_mutex());
    auto* lock = static_cast<Lock*>(handle);
    if (!locks().erase(lock)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Closing the file ends its lock; the file itself stays for the next holder.
    if (lock->fd >= 0) ::close(lock->fd);
    delete lock;
    return TRUE;
}
