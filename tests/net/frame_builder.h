// Hand-built frames and payloads for the frame tests, benchmarks and fuzz seeds.
#pragma once

#include <snappy-c.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/binbuffer.h"

namespace frame_builder {

// A frame with the given header fields; declared_length replaces the length field when set.
inline std::string frame(std::uint32_t id, std::uint32_t seq, std::uint8_t fragment, std::uint16_t flags,
                         const std::string& payload, int declared_length = -1) {
    const std::uint32_t length = declared_length >= 0 ? static_cast<std::uint32_t>(declared_length)
                                                      : static_cast<std::uint32_t>(payload.size() + 15);
    std::string f = "LC";
    f += static_cast<char>(length & 0xFF);
    f += static_cast<char>(length >> 8 & 0xFF);
    for (std::uint32_t v : {id, seq}) {
        for (int i = 0; i < 4; ++i) f += static_cast<char>(v >> (8 * i) & 0xFF);
    }
    f += static_cast<char>(fragment);
    f += static_cast<char>(flags & 0xFF);
    f += static_cast<char>(flags >> 8);
    return f + payload;
}

// Bytes that do not compress, the same for the same seed.
inline std::string noise(std::size_t size, std::uint32_t seed = 1) {
    std::mt19937 random(seed);
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(random());
    return s;
}

inline std::string compress(const std::string& plain) {
    std::string packed(snappy_max_compressed_length(plain.size()), '\0');
    std::size_t size = packed.size();
    snappy_compress(plain.data(), plain.size(), packed.data(), &size);
    packed.resize(size);
    return packed;
}

// A payload whose snappy form is exactly `packed_size` bytes long.
inline std::string compressing_to(std::size_t packed_size) {
    // Noise grows by a nearly fixed overhead when packed: a few corrections find the size.
    std::int64_t size = static_cast<std::int64_t>(packed_size);
    for (int attempt = 0; attempt < 32 && size > 0; ++attempt) {
        std::string plain = noise(static_cast<std::size_t>(size), static_cast<std::uint32_t>(packed_size));
        const auto packed = static_cast<std::int64_t>(compress(plain).size());
        if (packed == static_cast<std::int64_t>(packed_size)) return plain;
        size -= packed - static_cast<std::int64_t>(packed_size);
    }
    return {};
}

inline std::string text(const qen::binbuffer& b) {
    return b.size() ? std::string(reinterpret_cast<const char*>(b.data()), b.size()) : std::string();
}

inline std::string joined(const std::vector<qen::binbuffer>& frames) {
    std::string all;
    for (const auto& f : frames) all += text(f);
    return all;
}

}  // namespace frame_builder
