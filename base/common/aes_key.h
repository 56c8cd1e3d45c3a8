// The installation's AES key: a 16-byte file readable by its owner only, made with a random
// key the first time it is needed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qen::crypt {

using aes_key = std::array<uint8_t, 16>;

// Reads the key file at `path`; when there is none, creates it with a fresh random key (mode
// 0600). False when the key cannot be had: a file that exists but is not exactly 16 bytes is
// kept as it is and refused. A key file open to others is made private (0600), or refused
// when it cannot be; either is logged.
bool load_or_create_key(const std::string& path, aes_key& key);

// True for the key that installations once received from the program's own files: it was
// published with the program, so it protects nothing and must be replaced.
bool is_published_key(const aes_key& key);

// Writes a fresh random key over the key file (owner-only, replaced whole). False, the old
// file kept, when that fails.
bool renew_key(const std::string& path, aes_key& key);

}  // namespace qen::crypt
