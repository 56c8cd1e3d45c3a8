#include "base/common/xstr.h"

#include "base/common/text_codec.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

// Every conversion ends its input at the first NUL.
std::string_view up_to_nul(const std::string& s) { return {s.c_str(), std::strlen(s.c_str())}; }
std::wstring_view up_to_nul(const CString& s) { return {s.GetString(), std::wcslen(s.GetString())}; }

}  // namespace

std::string XStr::UNC2ASC(const CString& text) { return qen::text::wide_to_gbk(up_to_nul(text)); }

CString XStr::ASC2UNC(const std::string& text) { return CString(qen::text::gbk_to_wide(up_to_nul(text))); }

std::string XStr::GBK2UTF8(const std::string& text) {
    return qen::text::wide_to_utf8(qen::text::gbk_to_wide(up_to_nul(text)));
}

std::string XStr::UTF82GBK(const std::string& text) {
    return qen::text::wide_to_gbk(qen::text::utf8_to_wide(up_to_nul(text)));
}

void XStr::ToUpper(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void XStr::ToLower(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}
