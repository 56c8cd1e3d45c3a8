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
std::optional<qen::crypt::aes_key> installation_key() {
    // Never destroyed: records saved by singletons at exit still need the key.
    struct cache {
        std::mutex mutex;
        std::string loaded_path;
        qen::crypt::aes_key key;
    };
    static cache& c = *new cache;
    auto& [mutex, loaded_path, key] = c;
    const std::string sys = XPath::GetSysPath(0);
    if (sys.empty()) return std::nullopt;
    const std::string path = XPath::CombinePath(sys, kKeyFileName);
    std::lock_guard guard(mutex);
    if (path != loaded_path) {
        if (!qen::crypt::load_or_create_key(path, key)) return std::nullopt;
        loaded_path = path;
    }
    return key;
}

template <typename Mode>
bool run_cipher(const qen::crypt::aes_key& key, const unsigned char* iv, const std::string& in,
                std::string& out) {
    try {
        Mode mode(key.data(), key.size(), iv);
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
    if (!key || !iv) return false;
    std::string plain = input;
    plain.push_back('\0');
    std::string cipher;
    if (!run_cipher<CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption>(*key, iv, plain, cipher)) return false;
    output += cipher;
    return true;
}

bool XCrpy::AES_Decrypt(const unsigned char* iv, const std::string& input, std::string& output) {
    const auto key = installation_key();
    if (!key || !iv) return false;
    std::string plain;
    if (!run_cipher<CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption>(*key, iv, input, plain)) return false;
    if (plain.empty() || plain.back() != '\0') return false;
    plain.pop_back();
    output += plain;
    return true;
}
