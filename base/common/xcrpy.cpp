/*
 * Enciphers and deciphers byte strings with AES in CBC mode. The calls without a key argument
 * fetch the installation's key through a process-wide cache and hand it to the overloads that take
 * one, so both routes share the same framing and failure rules. Those overloads build the result
 * in a local string and append it to the caller's only after full success. Loading and renewing
 * the key happen under the cache's mutex; ciphering then uses a copy of it.
 */
#include "base/common/xcrpy.h"

#include "base/common/aes_key.h"
#include "base/common/xpath.h"

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

#include <mutex>
#include <optional>

namespace {

constexpr const char* kKeyFileName = "Cipher.key";

// The key of the installation in use, read once per key file.
struct key_cache {
    std::mutex mutex;
    // Empty until a load succeeds; `key` belongs to this path alone.
    std::string loaded_path;
    qen::crypt::aes_key key;
};

key_cache& cache() {
    // Never destroyed: records saved by singletons at exit still need the key.
    static key_cache& c = *new key_cache;
    return c;
}

std::string key_path() {
    const std::string sys = XPath::GetSysPath(0);
    return sys.empty() ? std::string() : XPath::CombinePath(sys, kKeyFileName);
}

// Under the cache's lock.
bool load_key(key_cache& c, const std::string& path) {
    if (path == c.loaded_path) return true;
    if (!qen::crypt::load_or_create_key(path, c.key)) return false;
    // Recorded only after success, so a failed load is tried again at the next call.
    c.loaded_path = path;
    return true;
}

std::optional<qen::crypt::aes_key> installation_key() {
    const std::string path = key_path();
    if (path.empty()) return std::nullopt;
    key_cache& c = cache();
    std::lock_guard guard(c.mutex);
    if (!load_key(c, path)) return std::nullopt;
    // Copied while the lock is held, so a renewal in another thread cannot change the key during a
    // cipher run.
    return c.key;
}

template <typename Mode>
bool run_cipher(const qen::crypt::aes_key& key, const unsigned char* iv, const std::string& in,
                std::string& out) {
    try {
        Mode mode(key.data(), key.size(), iv);
        // `true` pumps the whole input inside this constructor, so bad padding throws here. The
        // source owns the filter and the filter owns the sink.
        CryptoPP::StringSource source(
            in, true,
            new CryptoPP::StreamTransformationFilter(mode, new CryptoPP::StringSink(out),
                                                     CryptoPP::StreamTransformationFilter::PKCS_PADDING));
        return true;
    } catch (const CryptoPP::Exception&) {
        return false;
    }
}

}  // namespace

bool XCrpy::AES_Encrypt(const unsigned char* iv, const std::string& input, std::string& output) {
    const auto key = installation_key();
    return key && AES_Encrypt(*key, iv, input, output);
}

bool XCrpy::AES_Decrypt(const unsigned char* iv, const std::string& input, std::string& output) {
    const auto key = installation_key();
    return key && AES_Decrypt(*key, iv, input, output);
}

bool XCrpy::AES_Encrypt(const qen::crypt::aes_key& key, const unsigned char* iv, const std::string& input,
                        std::string& output) {
    if (!iv) return false;
    std::string plain = input;
    // The zero byte is added before the padding: 15 bytes of input become 16, which pad to 32.
    plain.push_back('\0');
    std::string cipher;
    if (!run_cipher<CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption>(key, iv, plain, cipher)) return false;
    output += cipher;
    return true;
}

bool XCrpy::AES_Decrypt(const qen::crypt::aes_key& key, const unsigned char* iv, const std::string& input,
                        std::string& output) {
    if (!iv) return false;
    std::string plain;
    if (!run_cipher<CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption>(key, iv, input, plain)) return false;
    if (plain.empty() || plain.back() != '\0') return false;
    plain.pop_back();
    output += plain;
    return true;
}

bool XCrpy::RenewPublishedKey() {
    const std::string path = key_path();
    if (path.empty()) return false;
    key_cache& c = cache();
    std::lock_guard guard(c.mutex);
    // Loading, testing and replacing stay under one lock, so no other thread copies the key
    // halfway through.
    if (!load_key(c, path) || !qen::crypt::is_published_key(c.key)) return false;
    return qen::crypt::renew_key(path, c.key);
}
