#pragma once
// The checksums of the system: CRC-16/XMODEM, CRC-64/REDIS of blocks and files, MD5 of a file.
#include <cstdint>
#include <string>

namespace qen {

uint16_t crc16(const void* bytes, int count);
// Chains: the result of one block as `start` of the next gives the CRC of both together.
uint64_t crc64(uint64_t start, const void* bytes, uint64_t count);
// 0 when the file cannot be opened or read whole, or is empty.
uint64_t crc64_file(const char* path);
// The digest as 16 bytes (also printed as hexadecimal), or appended to `hex` as 32
// lower-case hexadecimal digits.
bool MD5_File(const char* path, unsigned char digest[16]);
bool MD5_File(const char* path, std::string& hex);

}  // namespace qen
