/*
 * Registers phone users and changes their passwords against one-time verification codes, all held
 * in memory. phone_check stores a code for a phone; register_phone or reset_password then spends
 * it through take_code before writing the password. One mutex guards the codes, the users and the
 * code generator: the public methods take it, while take_code relies on its caller holding it.
 * Refusals come back as JSON with val 0 and a message, not as exceptions.
 */
#include "tools/web-server/account_book.h"

#include <cstdio>

namespace web_server {

namespace {

// UTF-8 to UTF-16 code units; the texts are the service's own, so they are well formed.
std::u16string utf16(const std::string& utf8)
{
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence's length and its top bits, and each following byte adds
        // six more: E6 89 8B gives 0x624B.
        uint32_t cp = c;
        int extra = 0;
        if (c >= 0xF0) { cp = c & 0x07; extra = 3; }
        else if (c >= 0xE0) { cp = c & 0x0F; extra = 2; }
        else if (c >= 0xC0) { cp = c & 0x1F; extra = 1; }
        ++i;
        for (int k = 0; k < extra && i < utf8.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        if (cp >= 0x10000) {
            // A code point past 0xFFFF becomes a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
            // which gives D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

}  // namespace

std::string json_reply(int val, const std::string& key, const std::string& utf8_text)
{
    std::string text;
    for (const char16_t u : utf16(utf8_text)) {
        if (u < 0x80 && u != '"' && u != '\\') {
            text.push_back(static_cast<char>(u));
        } else {
            // Room for the six characters of an escape and the terminator; a code unit never needs
            // more than four hex digits.
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(u));
            text += esc;
        }
    }
    return "{\"val\":" + std::to_string(val) + ",\"" + key + "\":\"" + text + "\"}";
}

bool is_phone_number(const std::string& phone)
{
    if (phone.size() != 11 || phone[0] != '1')
        return false;
    for (const char c : phone)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string account_book::phone_check(const std::string& phone)
{
    if (!is_phone_number(phone))
        return json_reply(0, "content", "手机号码格式错误");
    std::lock_guard hold(m_lock);
    const std::string code = std::to_string(m_next_code);
    // The result stays within 100000 to 999999, so a code has six digits: 382916 is followed by
    // 311817. The unsigned product may wrap, which leaves the range intact.
    m_next_code = 100000 + (m_next_code * 7919 + 13) % 900000;
    // A repeated request replaces the phone's earlier code.
    m_codes[phone] = code;
    std::printf("web-server: code %s for %s\n", code.c_str(), phone.c_str());
    std::fflush(stdout);
    return "{\"val\":1}";
}

// The caller must hold m_lock. A match erases the code, so it works once; a wrong one leaves it in
// place for another try.
bool account_book::take_code(const std::string& phone, const std::string& code)
{
    const auto it = m_codes.find(phone);
    if (it == m_codes.end() || code.empty() || it->second != code)
        return false;
    m_codes.erase(it);
    return true;
}

std::string account_book::register_phone(const std::string& phone, const std::string& pass,
                                         const std::string& name, const std::string& code)
{
    if (!is_phone_number(phone))
        return json_reply(0, "content", "手机号码格式错误");
    if (pass.empty())
        return json_reply(0, "content", "密码不能为空");
    std::lock_guard hold(m_lock);
    if (m_users.count(phone))
        return json_reply(0, "content", "该手机号已注册");
    // Checked last, so that a refusal for another reason does not spend the code.
    if (!take_code(phone, code))
        return json_reply(0, "content", "验证码错误");
    m_users[phone] = pass;
    return json_reply(1, "content", "注册成功");
}

std::string account_book::reset_password(const std::string& phone, const std::string& pass1,
                                         const std::string& pass2, const std::string& code)
{
    if (pass1.empty() || pass1 != pass2)
        return json_reply(0, "status", "两次输入的密码不一致");
    std::lock_guard hold(m_lock);
    if (!m_users.count(phone))
        return json_reply(0, "status", "该手机号未注册");
    if (!take_code(phone, code))
        return json_reply(0, "status", "验证码错误");
    m_users[phone] = pass1;
    return json_reply(1, "status", "密码修改成功");
}

std::optional<std::string> account_book::code_for(const std::string& phone) const
{
    std::lock_guard hold(m_lock);
    const auto it = m_codes.find(phone);
    if (it == m_codes.end())
        return std::nullopt;
    return it->second;
}

bool account_book::check_user(const std::string& phone, const std::string& pass) const
{
    std::lock_guard hold(m_lock);
    const auto it = m_users.find(phone);
    return it != m_users.end() && it->second == pass;
}

// Skips the format and code checks, and replaces the password of an existing user.
void account_book::add_user(const std::string& phone, const std::string& pass)
{
    std::lock_guard hold(m_lock);
    m_users[phone] = pass;
}

}  // namespace web_server
