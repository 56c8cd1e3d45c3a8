// A packet cache over a small frame layout, for tests and benchmarks of the cache:
// the bytes 'L' 'C', the frame's whole length (16-bit little-endian, 4 to 16384), the payload.
#pragma once

#include <cstdint>
#include <string>

#include "base/pktcache.h"

class frame_cache : public qen::packbase<unsigned char> {
public:
    static constexpr std::size_t kHead = 4;
    static constexpr std::size_t kMaxFrame = 16384;

    static std::string frame(const std::string& payload) {
        const std::size_t n = payload.size() + kHead;
        return std::string{'L', 'C', static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)} + payload;
    }

protected:
    bool find_header(const unsigned char* data, std::size_t count, std::size_t& offset) override {
        offset = 0;
        if (count < kHead) return false;
        for (std::size_t p = 0; p + kHead <= count; ++p) {
            if (data[p] == 'L' && data[p + 1] == 'C') {
                offset = p;
                return true;
            }
        }
        offset = count - (kHead - 1);  // a head may begin in the last bytes
        return false;
    }

    bool check_frame(const unsigned char* data, std::size_t count, std::size_t& length) override {
        length = 0;
        if (count < kHead) return false;
        const std::size_t n = data[2] | std::size_t{data[3]} << 8;
        if (n < kHead || n > kMaxFrame) {
            length = 2;  // not a frame: drop the two marker bytes and scan on
            return false;
        }
        if (count < n) return false;
        length = n;
        return true;
    }
};
