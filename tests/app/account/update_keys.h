// A key pair for signing update programs in tests: the private half never leaves the test.
#pragma once

#include <cryptopp/osrng.h>
#include <cryptopp/xed25519.h>

#include <string>

namespace account_test {

struct test_keys {
    test_keys() : signer(rng)
    {
        CryptoPP::ed25519::Verifier verifier(signer);
        const auto& key = static_cast<const CryptoPP::ed25519PublicKey&>(verifier.GetPublicKey());
        static const char digits[] = "0123456789abcdef";
        // Two lowercase digits per byte, high half first, so 0xa3 becomes "a3" and the 32-byte key
        // 64 characters.
        for (const CryptoPP::byte b : CryptoPP::SecByteBlock(key.GetPublicKeyBytePtr(), 32)) {
            public_hex += digits[b >> 4];
            public_hex += digits[b & 15];
        }
    }
    std::string sign(const std::string& bytes)
    {
        // The signature is raw bytes and may contain zeros, so its length is the string's size, 64
        // for Ed25519.
        std::string sig(signer.MaxSignatureLength(), '\0');
        signer.SignMessage(rng, reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size(),
                           reinterpret_cast<CryptoPP::byte*>(sig.data()));
        return sig;
    }
    // Must stay declared before signer: members are initialised in this order, and signer draws
    // its key from rng.
    CryptoPP::AutoSeededRandomPool rng;
    CryptoPP::ed25519::Signer signer;
    std::string public_hex;
};

}  // namespace account_test
