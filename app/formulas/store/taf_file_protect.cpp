// The two protections of a formula file: the file password, which scrambles the body and is
// proved by the checksum stamped on every file of version 2 and up, and the formula password,
// under which a formula's source and password are stored encrypted.
#include "app/formulas/store/taf_file.h"

#include "app/blocks/input_string_dlg.h"
#include "base/base64.h"
#include "base/binbuffer.h"
#include "base/common/text_codec.h"
#include "base/common/xcrpy.h"
#include "base/crc.h"
#include "platform/winui/dialog.h"
#include "platform/winui/winctrl.h"

#include <cstring>

namespace {

// Fixed for every build that must read the same files: the IV of the formula password and the
// mixing table of the scrambler, and the scrambler's seed and addend bytes.
constexpr unsigned char kFileConstant[16] = {0x5A, 0x17, 0xC3, 0x88, 0x2E, 0x91, 0x4D, 0xF0,
                                             0x36, 0xAB, 0x62, 0x0F, 0xD4, 0x79, 0xB5, 0x1C};
constexpr unsigned char kSeedByte = 0x3B;
constexpr unsigned char kAddendByte = 0xA7;

// The formula files' key, from the deployment's setting: every installation of a deployment
// reads the protected formulas of another.
const qen::crypt::aes_key& FormulaKey()
{
    static const qen::crypt::aes_key key = [] {
        constexpr const char kHex[] = QEN_FORMULA_CIPHER_KEY;
        static_assert(sizeof(kHex) == 33, "the formula key is 32 hex digits");
        auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        qen::crypt::aes_key k{};
        for (size_t i = 0; i < k.size(); ++i) k[i] = static_cast<uint8_t>(digit(kHex[2 * i]) * 16 + digit(kHex[2 * i + 1]));
        return k;
    }();
    return key;
}

// Version, flag, checksum and the zero field: the bytes before the checked body.
constexpr size_t kHeadBytes = 5;

uint16_t Checksum(const std::string& bytes)
{
    return qen::crc16(bytes.data() + kHeadBytes, static_cast<int>(bytes.size() - kHeadBytes));
}

}  // namespace

bool TAF_File::EncryptText(const std::string& plain, std::string& stored)
{
    std::string cipher;
    if (!XCrpy::AES_Encrypt(FormulaKey(), kFileConstant, plain, cipher)) return false;
    stored.clear();
    return qen::base64().encode(cipher.data(), static_cast<int>(cipher.size()), stored);
}

bool TAF_File::DecryptText(const std::string& stored, std::string& plain)
{
    qen::binbuffer cipher;
    if (!qen::base64().decode(stored.c_str(), cipher)) return false;
    const std::string bytes(reinterpret_cast<const char*>(cipher.data()), cipher.size());
    std::string text;
    // Files written before the formula key was a deployment setting used the installation's key.
    if (!XCrpy::AES_Decrypt(FormulaKey(), kFileConstant, bytes, text) &&
        !XCrpy::AES_Decrypt(kFileConstant, bytes, text))
        return false;
    plain = std::move(text);
    return true;
}

bool TAF_File::Scramble(unsigned char* bytes, int64_t length, const std::string& password)
{
    if (password.empty() || !bytes || length < 1) return false;
    unsigned char block[16];
    unsigned char k = kSeedByte;
    for (size_t i = 0; i < 16; ++i) {
        if (i < password.size()) {
            const auto p = static_cast<unsigned char>(password[i]);
            k = (k == 0 || k == 1) ? p : static_cast<unsigned char>(k * p);
        }
        k = static_cast<unsigned char>(k + kFileConstant[i]);
        block[i] = k;
    }
    block[0] = static_cast<unsigned char>(block[15] + kAddendByte);
    const unsigned char x = block[length % 16];
    for (int64_t i = 0; i < length; ++i) bytes[i] ^= x;
    return true;
}

void TAF_File::ShowMessage(const wchar_t* text)
{
    if (m_owner && m_owner->GetSafeHwnd()) ::MessageBox(m_owner->GetSafeHwnd(), text, L"", MB_OK);
    else AfxMessageBox(text, MB_OK);
}

bool TAF_File::AskPassword(const wchar_t* prompt, std::string& password)
{
    CString typed;
    if (InputPasswordBox(L"密码输入窗口", prompt, typed, m_owner) != IDOK) return false;
    password = qen::text::wide_to_gbk(static_cast<const wchar_t*>(typed));
    return true;
}

bool TAF_File::Protect(std::string& bytes, bool protect)
{
    if (bytes.size() < kHeadBytes) return false;
    std::string password;
    if (protect) {
        for (;;) {
            if (!AskPassword(L"请输入保护密码", password)) {
                m_lastError.clear();
                return false;
            }
            if (password.empty()) {
                ShowMessage(L"密码不能为空");
                continue;
            }
            std::string again;
            if (!AskPassword(L"请再次输入密码", again)) {
                m_lastError.clear();
                return false;
            }
            if (again == password) break;
            ShowMessage(L"两次输入不一致, 请重新输入");
        }
    }
    const uint16_t sum = Checksum(bytes);
    std::memcpy(bytes.data() + 3, &sum, 2);
    if (!password.empty())
        Scramble(reinterpret_cast<unsigned char*>(bytes.data()) + kHeadBytes,
                 static_cast<int64_t>(bytes.size() - kHeadBytes), password);
    return true;
}

bool TAF_File::Unprotect(std::string& bytes)
{
    if (bytes.size() < 2) return true;  // the version read fails later, without a text
    uint16_t version = 0;
    std::memcpy(&version, bytes.data(), 2);
    if (version < 2) return true;
    if (bytes.size() < kHeadBytes) {
        m_lastError = qen::text::wide_to_gbk(L"指标文件已损坏");
        return false;
    }
    const bool is_protected = static_cast<unsigned char>(bytes[2]) == 1;
    std::string password;
    if (is_protected) {
        for (;;) {
            if (!AskPassword(L"文件已被加密, 请输入密码", password)) {
                m_lastError.clear();
                return false;
            }
            if (!password.empty()) break;
            ShowMessage(L"密码不能为空");
        }
        Scramble(reinterpret_cast<unsigned char*>(bytes.data()) + kHeadBytes,
                 static_cast<int64_t>(bytes.size() - kHeadBytes), password);
    }
    uint16_t stored = 0;
    std::memcpy(&stored, bytes.data() + 3, 2);
    if (stored == Checksum(bytes)) return true;
    m_lastError = qen::text::wide_to_gbk(is_protected ? L"密码错" : L"指标文件已损坏");
    return false;
}
