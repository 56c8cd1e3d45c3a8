/*
 * Turns the proxy password into marked, encrypted text for storage and back again. Both directions
 * share one layout, the marker and then the Base64 of IV and cipher text, so a change to one needs
 * the same change in the other.
 */
#include "app/config/proxy_password.h"

#include "base/base64.h"
#include "base/common/xcrpy.h"

#include <cryptopp/osrng.h>

namespace proxy_password {
namespace {

constexpr const char kMarker[] = "{AES}";
// Leaves out the terminating zero, giving 5.
constexpr size_t kMarkerLength = sizeof(kMarker) - 1;
constexpr size_t kIvLength = 16;

}  // namespace

bool is_protected(const std::string& stored) { return stored.compare(0, kMarkerLength, kMarker) == 0; }

std::optional<std::string> protect(const std::string& password) {
    unsigned char iv[kIvLength];
    try {
        CryptoPP::AutoSeededRandomPool random;
        random.GenerateBlock(iv, sizeof(iv));
    } catch (const CryptoPP::Exception&) {
        return std::nullopt;
    }
    // The IV goes in first because unprotect takes the leading 16 bytes as the IV and the rest as
    // cipher text.
    std::string sealed(reinterpret_cast<const char*>(iv), sizeof(iv));
    if (!XCrpy::AES_Encrypt(iv, password, sealed)) return std::nullopt;
    std::string text;
    if (!qen::base64().encode(sealed.data(), static_cast<int>(sealed.size()), text)) return std::nullopt;
    return kMarker + text;
}

std::string unprotect(const std::string& stored) {
    if (!is_protected(stored)) return stored;
    qen::binbuffer sealed;
    // Data of 16 bytes or fewer has no cipher text after the IV; refusing it also keeps the
    // subtraction below from wrapping.
    if (!qen::base64().decode(stored.c_str() + kMarkerLength, sealed) || sealed.size() <= kIvLength) return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(sealed.data());
    std::string password;
    if (!XCrpy::AES_Decrypt(bytes, std::string(reinterpret_cast<const char*>(bytes) + kIvLength, sealed.size() - kIvLength),
                            password))
        return {};
    return password;
}

}  // namespace proxy_password
