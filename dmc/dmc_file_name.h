// User-file names that a server sends back become paths on the user's disk: only plain names
// that cannot leave their folder are taken.
#pragma once

#include <cstdint>
#include <string>

// File kinds 0 to 255 are the user's files, named by the user; 256 and up the market files.
inline bool is_user_file(uint16_t file_kind)
{
    return (file_kind >> 8) == 0;
}

// Not empty, no path separators or control characters, not "." or "..", and at most 251 bytes,
// so that "<name>.tmp", through which a file is written, is still a file name: the names a
// server takes on upload.
bool dmc_plain_file_name(const std::string& name);
