#include "tools/quote-server/linked_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace quote_server {

namespace {

bool shared(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1;
}

}  // namespace

void unlink_if_shared(const std::string& path)
{
    if (shared(path))
        ::unlink(path.c_str());
}

bool own_copy_if_shared(const std::string& path)
{
    if (!shared(path))
        return true;
    // The copy is made beside the file and renamed over its link: the folder never lacks the file.
    const std::string copy = path + ".own";
    std::error_code ec;
    if (!std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, ec) ||
        ::rename(copy.c_str(), path.c_str()) != 0) {
        ::unlink(copy.c_str());
        return false;
    }
    return true;
}

}  // namespace quote_server
