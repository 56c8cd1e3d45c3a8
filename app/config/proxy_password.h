// The proxy password as NetSetting.xml keeps it: never in clear. The protected form is a
// marker, then the Base64 text of a fresh random 16-byte IV followed by the AES cipher text
// under the installation's key.
#pragma once

#include <optional>
#include <string>

namespace proxy_password {

// nullopt when the key or random bytes cannot be had.
std::optional<std::string> protect(const std::string& password);
// A value with the marker is unprotected (empty when that fails: another installation's key, a
// damaged text); a value without it is a password written before the protected form existed.
std::string unprotect(const std::string& stored);

bool is_protected(const std::string& stored);

}  // namespace proxy_password
