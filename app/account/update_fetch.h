// Fetching the update program that a version check asked for: "<UPDATE>/Pendrol.exe" and its
// detached Ed25519 signature "<UPDATE>/Pendrol.exe.sig" are downloaded into "<main>/Update",
// the program is checked against the public key of the system file "UpdateKey.pub" (64
// hexadecimal digits) and only then copied over "<main>/Pendrol.exe".
#pragma once

#include <string>

struct UpdateFetchResult {
    bool installed = false;
    std::wstring text;  // the status text of the login window
};

// `updateUrl` is the network configuration's UPDATE address; `mainPath` the installation root;
// `publicKeyFile` the file holding the public key.
UpdateFetchResult FetchUpdateProgram(const std::string& updateUrl, const std::string& mainPath,
                                     const std::string& publicKeyFile);

// Whether `signature` (64 bytes) signs the file's bytes under the public key given as 64
// hexadecimal digits. False for any malformed input.
bool VerifyDetachedSignature(const std::string& filePath, const std::string& signature,
                             const std::string& publicKeyHex);
