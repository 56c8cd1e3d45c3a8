// The account service's state: the verification code sent to each phone and the registered
// users. Replies are built as JSON with every non-ASCII character written as a \u escape and the
// message key last, the way the program's clients read them.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace web_server {

class account_book {
public:
    // "phone=": a new six-digit code for a well-formed phone.
    std::string phone_check(const std::string& phone);
    // "phone=&pass=&name=&code=".
    std::string register_phone(const std::string& phone, const std::string& pass, const std::string& name,
                               const std::string& code);
    // "phone=&pass1=&pass2=&code=": the new password of a registered user.
    std::string reset_password(const std::string& phone, const std::string& pass1, const std::string& pass2,
                               const std::string& code);

    // The last code sent to the phone (what the SMS would have carried).
    std::optional<std::string> code_for(const std::string& phone) const;
    // Whether the user is registered with this password.
    bool check_user(const std::string& phone, const std::string& pass) const;
    void add_user(const std::string& phone, const std::string& pass);

private:
    bool take_code(const std::string& phone, const std::string& code);

    mutable std::mutex m_lock;
    std::map<std::string, std::string> m_codes;
    std::map<std::string, std::string> m_users;
    uint32_t m_next_code = 382916;
};

// {"val":<val>,"<key>":"<text as \u escapes>"}; the text is UTF-8.
std::string json_reply(int val, const std::string& key, const std::string& utf8_text);
// Eleven digits starting with 1.
bool is_phone_number(const std::string& phone);

}  // namespace web_server
