/*
 * Sizes the open file, reads it into a local buffer and assigns the caller's buffer last, so a
 * failure leaves that untouched.
 */
#include "quote/series/q_whole_file.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "base/binbuffer.h"

bool q_read_whole_file(const std::string& path, qen::binbuffer& bytes)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    struct stat st;
    if (!file || fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (size >= UINT32_MAX)
        return false;
    qen::binbuffer read(static_cast<uint32_t>(size));
    // An empty file skips fread; one that shrank since fstat reads short and fails.
    if (read.size() != size || (size > 0 && std::fread(read.data(), 1, size, file.get()) != size))
        return false;
    bytes = read;
    return true;
}
