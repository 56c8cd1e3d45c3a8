/*
 * Keeps loaded pictures in one map under a spin lock and reads the disk only when a path has no
 * entry. The map owns the images and callers borrow raw pointers, which stay valid as entries are
 * neither erased nor replaced.
 */
#include "app/charts/chart_image.h"

#include "base/common/xstr.h"
#include "base/lock.h"
#include "platform/image/ximage.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace {

class XImageCache {
public:
    CxImage* Get(const std::string& path) {
        std::lock_guard<qen::lock::spin_lock> hold(m_lock);
        auto found = m_images.find(path);
        if (found != m_images.end()) return found->second.get();
        std::unique_ptr<CxImage> image(new (std::nothrow) CxImage(CXIMAGE_FORMAT_UNKNOWN));
        // When the allocation fails nothing is stored, so a later call tries again.
        if (!image) return nullptr;
        // A file that does not load still gets its (invalid) entry, so it is not read again.
        image->Load(XStr::ASC2UNC(path).GetString(), CXIMAGE_FORMAT_UNKNOWN);
        // Taken before the move below, which leaves `image` null.
        CxImage* result = image.get();
        m_images.emplace(path, std::move(image));
        return result;
    }

private:
    qen::lock::spin_lock m_lock;
    std::map<std::string, std::unique_ptr<CxImage>> m_images;
};

XImageCache& Cache() {
    static XImageCache cache;
    return cache;
}

}  // namespace

CxImage* XGetImage(const std::string& path) {
    if (path.empty()) return nullptr;
    return Cache().Get(path);
}
