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

}  // namespace qen::crypt
