/*
 * Stores a recordset image as one file per code under a folder per date, and reads it back.
 * Writing replaces the file with the full image; reading checks size and image before a recordset
 * is built from the bytes, either whole or as the head plus the last records. q_load_day_records
 * goes further and copies the image into the caller's own recordset. The returned state matters:
 * that function deletes a malformed file, while a missing or unreadable one is left alone.
 */
#include "quote/series/q_day_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "base/logfile.h"
#include "base/recordset.h"
#include "base/replace_file.h"
#include "platform/codec/dm_copy.h"
#include "quote/module/q_log.h"

std::string q_day_folder(const std::string& market_folder, uint32_t date)
{
    // Ten digits are the most a uint32_t needs, so 16 bytes are enough; shorter numbers are
    // padded, 10203 giving 00010203.
    char text[16];
    std::snprintf(text, sizeof text, "%08u", date);
    return market_folder + "/" + text;
}

std::string q_day_file_path(const std::string& market_folder, uint32_t date, const std::string& code,
                            const char* ext)
{
    return q_day_folder(market_folder, date) + "/" + code + "." + ext;
}

namespace {

struct file_closer {
    void operator()(FILE* f) const { std::fclose(f); }
};

struct descriptor {
    int fd;
    ~descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// pread may deliver less than asked, so the loop goes on from where it stopped. The end of the
// file before length bytes are in counts as failure, and a length of 0 succeeds without reading.
bool read_at(int fd, unsigned char* to, uint64_t length, uint64_t offset)
{
    while (length > 0) {
        const ssize_t got = ::pread(fd, to, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        to += got;
        length -= static_cast<uint64_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

}  // namespace

q_day_file_state q_read_day_file(const std::string& path, qen::rs::recordset& image)
{
    std::unique_ptr<FILE, file_closer> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return errno == ENOENT ? q_day_file_state::missing : q_day_file_state::unreadable;
    struct stat st;
    if (fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode))
        return q_day_file_state::unreadable;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    // The file must hold at least a header and fit the 32-bit length of the buffer.
    if (size < sizeof(qen::rs::rs_header_t) || size > UINT32_MAX)
        return q_day_file_state::malformed;
    qen::binbuffer bytes(static_cast<uint32_t>(size));
    // A buffer short of the size is reported as unreadable, not malformed, so that
    // q_load_day_records does not delete the file for it.
    if (bytes.size() != size)
        return q_day_file_state::unreadable;
    if (std::fread(bytes.data(), 1, size, file.get()) != size)
        return q_day_file_state::unreadable;
    if (!qen::rs::image_is_sound(bytes.data(), size))
        return q_day_file_state::malformed;
    image = qen::rs::recordset(bytes);
    return q_day_file_state::ok;
}

q_day_file_state q_read_day_file_tail(const std::string& path, uint32_t last, qen::rs::recordset& image)
{
    const descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        return errno == ENOENT ? q_day_file_state::missing : q_day_file_state::unreadable;
    struct stat st;
    if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return q_day_file_state::unreadable;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (size < sizeof(qen::rs::rs_header_t) || size > UINT32_MAX)
        return q_day_file_state::malformed;
    qen::rs::rs_header_t head;
    if (!read_at(file.fd, reinterpret_cast<unsigned char*>(&head), sizeof head, 0))
        return q_day_file_state::unreadable;
    // Ensures the head lies within the file and the buffer below has room for the header written
    // back into it.
    if (head.headlen < sizeof head || head.headlen > size)
        return q_day_file_state::malformed;
    const uint32_t records = head.reccount;  // the head is packed: no reference into it
    const uint32_t kept = std::min(last, records);
    // Worked out in 64 bits; if the sum with the head does not fit 32 bits, the buffer size
    // differs from it and the read stops.
    const uint64_t tail = uint64_t{head.recsize} * kept;
    qen::binbuffer bytes(static_cast<uint32_t>(head.headlen + tail));
    if (bytes.size() != head.headlen + tail)
        return q_day_file_state::unreadable;
    if (!read_at(file.fd, bytes.data(), head.headlen, 0))
        return q_day_file_state::unreadable;
    // The head is judged against the whole file, as a whole read judges it.
    if (!qen::rs::image_is_sound(bytes.data(), size))
        return q_day_file_state::malformed;
    // For 1000 records of 40 bytes after a head of 200, the last 100 start at 200 + 40 * 900 =
    // 36200.
    if (!read_at(file.fd, bytes.data() + head.headlen, tail, head.headlen + uint64_t{head.recsize} * (records - kept)))
        return q_day_file_state::unreadable;
    qen::rs::rs_header_t own = head;
    // The head must state the number of records in this buffer, not in the file.
    own.reccount = kept;
    std::memcpy(bytes.data(), &own, sizeof own);
    image = qen::rs::recordset(bytes);
    return q_day_file_state::ok;
}

bool q_write_day_file(const std::string& path, const qen::rs::recordset& records)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const int length = records.get_data_lenght();
    const std::string image = length > 0 ? std::string(reinterpret_cast<const char*>(records.get_data().data()),
                                                       static_cast<size_t>(length))
                                         : std::string();
    if (image.empty() || !qen::replace_file(path, image)) {
        q_logfile().Error("cannot write %s", path.c_str());
        return false;
    }
    return true;
}

void q_remove_bad_day_file(const std::string& path, const char* reason)
{
    q_logfile().Warn("remove %s: %s", path.c_str(), reason);
    ::unlink(path.c_str());
}

q_day_file_state q_load_day_records(const std::string& path, qen::rs::recordset& records, uint32_t capacity)
{
    records.set_reccount(0);
    qen::rs::recordset image;
    const q_day_file_state state = q_read_day_file(path, image);
    if (state == q_day_file_state::malformed)
        q_remove_bad_day_file(path, "malformed");
    if (state != q_day_file_state::ok)
        return state;
    const uint32_t count = image.get_reccount();
    // Too many records are treated like a malformed file, which is deleted; a caller without a
    // limit passes UINT32_MAX.
    if (count > capacity) {
        q_remove_bad_day_file(path, "more records than the day holds");
        return q_day_file_state::malformed;
    }
    if (count > records.get_capacity() && !records.set_capacity(count))
        return q_day_file_state::unreadable;
    if (!records.set_reccount(count))
        return q_day_file_state::unreadable;
    // Blanked first, so that a field the copy leaves alone holds no bytes from earlier use.
    for (uint32_t i = 0; i < count; ++i)
        records.set_record_blank(static_cast<int>(i));
    if (count > 0 && !dm_copy_recordset(records, 0, image, 0, count)) {
        records.set_reccount(0);
        return q_day_file_state::unreadable;
    }
    return q_day_file_state::ok;
}
