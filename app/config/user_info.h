// The saved login record: user name, password, chosen server, the "记住密码" flag and the markets
// the last login enabled. Kept in the system folder as "user.bin": the base64 text of the AES
// cipher text (installation key, the record's own IV) of the little-endian record
//   name, password (binary-writer strings), server index (int32), remember flag (int32),
//   market count (uint32), one byte per market.
// A file written before the market list existed ends after the remember flag.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CUserInfo {
public:
    // The product kind of the installation, which gives the markets of a record without any.
    using ProductKindSource = std::function<int()>;

    explicit CUserInfo(ProductKindSource productKind = {});
    CUserInfo(const CUserInfo&) = default;
    CUserInfo& operator=(const CUserInfo&) = default;
    // Saves the record when it holds one: every copy that was loaded from a file or given a
    // field writes its own state when it goes. A record never loaded nor set (or cleared) writes
    // nothing: a program that ends before reading its files keeps the saved login whole.
    ~CUserInfo();

    // Replaces the fields from user.bin. False when the file cannot be read or the record in it
    // ends early; the fields read before that point keep what was read, the others stay. A file
    // whose record does not read whole is set aside as "user.bin.bad" (numbered).
    bool Load();
    // Writes user.bin (owner-only, replaced whole). The password goes in only when the remember
    // flag is 1; in memory the record keeps it either way. False, the old file kept, on failure.
    bool Save() const;
    // The fields of a record never loaded; nothing is written.
    void Clear();

    const std::string& GetUserName() const { return m_userName; }
    void SetUserName(const std::string& name) { m_userName = name; m_held = true; }
    const std::string& GetPassword() const { return m_password; }
    void SetPassword(const std::string& password) { m_password = password; m_held = true; }
    int32_t GetServerIndex() const { return m_serverIndex; }
    void SetServerIndex(int32_t index) { m_serverIndex = index; m_held = true; }
    int32_t GetRemember() const { return m_remember; }
    void SetRemember(int32_t remember) { m_remember = remember; m_held = true; }
    const std::vector<uint8_t>& GetMarkets() const { return m_markets; }
    void SetMarkets(const std::vector<uint8_t>& markets) { m_markets = markets; m_held = true; }

    // The IV of user.bin unless the deployment sets another.
    static const unsigned char kDefaultIv[16];

private:
    std::vector<uint8_t> DefaultMarkets() const;

    ProductKindSource m_productKind;
    std::string m_userName;
    std::string m_password;
    int32_t m_serverIndex = 0;
    int32_t m_remember = 0;
    std::vector<uint8_t> m_markets;
    bool m_held = false;  // loaded from a file or given a field since made or cleared
};
