// AES-128 in CBC mode over byte strings. The key of the user's own secrets is the installation's
// key file in the system folder (made with a random key at first use); the caller passes a
// 16-byte IV.
#pragma once

#include "base/common/aes_key.h"

#include <string>

class XCrpy {
public:
    // Appends the ciphertext of `input` followed by one zero byte, PKCS #7 padded: an input of
    // n bytes gives 16 * ((n + 1) / 16 + 1) bytes. False, with `output` untouched, when the key
    // cannot be had.
    static bool AES_Encrypt(const unsigned char* iv, const std::string& input, std::string& output);
    // Appends the plaintext without the zero byte that AES_Encrypt added. False, with `output`
    // untouched, for a ciphertext that does not decipher whole (wrong length, bad padding,
    // missing zero byte) or when the key cannot be had.
    static bool AES_Decrypt(const unsigned char* iv, const std::string& input, std::string& output);

    // The same with a key the caller holds (a setting shared by every installation).
    static bool AES_Encrypt(const qen::crypt::aes_key& key, const unsigned char* iv, const std::string& input,
                            std::string& output);
    static bool AES_Decrypt(const qen::crypt::aes_key& key, const unsigned char* iv, const std::string& input,
                            std::string& output);

    // When the installation holds the key once published with the program, replaces it with a
    // fresh random one and is true: what was enciphered under the old key must then be saved
    // again by whoever holds it deciphered. False otherwise (nothing changed).
    static bool RenewPublishedKey();
};
