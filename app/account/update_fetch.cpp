/*
 * Downloads an update program with its signature, verifies it and puts it in place of the
 * installed one. FetchUpdateProgram drives the steps: both downloads go to a working folder,
 * VerifyDetachedSignature decides whether the program may be used, and a copy followed by a rename
 * installs it. ReadAll loads the signature, the key text and the program, and reports failure as
 * an empty string, which the length checks of the verification then reject for key and signature.
 */
#include "app/account/update_fetch.h"

#include "app/account/http_transfer.h"

#include <cryptopp/xed25519.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Returns the file's bytes, or an empty string when it cannot be opened or holds more than `limit`
// bytes; exactly `limit` is accepted.
std::string ReadAll(const std::string& path, std::size_t limit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string bytes;
    char buffer[65536];
    // The last, short read fails the stream but still delivers bytes, so gcount keeps the tail
    // from being lost.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > limit)
            return {};
    }
    return bytes;
}

// Whitespace is dropped first, so a key file may end in a newline. Two digits make one byte: "a1"
// gives 10 * 16 + 1 = 161. On a bad digit `bytes` may be partly filled, so callers must check the
// result.
bool HexToBytes(const std::string& text, std::string& bytes)
{
    std::string digits;
    for (const char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            digits.push_back(c);
    if (digits.size() % 2)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        int v = 0;
        for (std::size_t k = 0; k < 2; ++k) {
            const char c = digits[i + k];
            const int d = c >= '0' && c <= '9' ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0)
                return false;
            v = v * 16 + d;
        }
        bytes.push_back(static_cast<char>(v));
    }
    return true;
}

}  // namespace

bool VerifyDetachedSignature(const std::string& filePath, const std::string& signature,
                             const std::string& publicKeyHex)
{
    // The verifier takes the key as a bare pointer without a length, so the key size must be
    // checked before it is built.
    std::string key;
    if (!HexToBytes(publicKeyHex, key) || key.size() != CryptoPP::ed25519PublicKey::PUBLIC_KEYLENGTH ||
        signature.size() != CryptoPP::ed25519Signer::SIGNATURE_LENGTH)
        return false;
    std::error_code ec;
    const auto size = std::filesystem::file_size(filePath, ec);
    // The program is read whole; a size past 1 GiB is no update program.
    if (ec || size > (1ull << 30))
        return false;
    const std::string bytes = ReadAll(filePath, static_cast<std::size_t>(size));
    // A file that could not be opened or read to its measured size does not match and is refused.
    if (bytes.size() != size)
        return false;
    try {
        CryptoPP::ed25519::Verifier verifier(reinterpret_cast<const CryptoPP::byte*>(key.data()));
        return verifier.VerifyMessage(reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size(),
                                      reinterpret_cast<const CryptoPP::byte*>(signature.data()), signature.size());
    } catch (const CryptoPP::Exception&) {
        return false;
    }
}

UpdateFetchResult FetchUpdateProgram(const std::string& updateUrl, const std::string& mainPath,
                                     const std::string& publicKeyFile)
{
    UpdateFetchResult result;
    // Preset for the early returns: a failed download and a failed signature check both report
    // this text.
    result.text = L"下载更新程序失败";
    namespace fs = std::filesystem;
    const std::string folder = mainPath + "/Update";
    std::error_code ec;
    // The existence test comes first because create_directories returns false for a folder that is
    // already there.
    if (!fs::is_directory(folder, ec) && !fs::create_directories(folder, ec)) {
        result.text = L"创建更新目录失败";
        return result;
    }
    const std::string program = folder + "/Pendrol.exe";
    const std::string signatureFile = folder + "/Pendrol.exe.sig";
    HttpRequest request;
    request.url = updateUrl + "/Pendrol.exe";
    const bool fetched = HttpDownload(request, program);
    request.url = updateUrl + "/Pendrol.exe.sig";
    const bool signed_ = fetched && HttpDownload(request, signatureFile);
    const std::string signature = signed_ ? ReadAll(signatureFile, 4096) : std::string();
    const std::string publicKey = ReadAll(publicKeyFile, 4096);
    // The signature is already in memory, so its file can go whatever the outcome.
    fs::remove(signatureFile, ec);
    if (!fetched || !signed_ || !VerifyDetachedSignature(program, signature, publicKey)) {
        // Nothing unchecked is left where it could be started.
        fs::remove(program, ec);
        return result;
    }
    // Copied beside the target, then renamed over it: the old program stays whole on failure.
    const std::string target = mainPath + "/Pendrol.exe";
    fs::copy_file(program, target + ".tmp", fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(target + ".tmp", target, ec);
    // Catches a failed copy as well as a failed rename, since the rename is skipped after a copy
    // error.
    if (ec) {
        fs::remove(target + ".tmp", ec);
        result.text = L"拷贝更新程序失败";
        return result;
    }
    // The target is in place by now, so a failure to delete the download does not change the
    // result.
    fs::remove(program, ec);
    result.installed = true;
    result.text = L"下载更新程序完成";
    return result;
}
