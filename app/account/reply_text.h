// Reading the web services' replies: the message text written with \u escapes, cut out of the
// raw reply, and the quoted strings of a pool reply.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Left to right: 'u' and the four characters after it read as one hexadecimal 16-bit
// character; decimal digits kept; everything else dropped. A 'u' with fewer than four
// characters left, or with characters that are not hexadecimal digits, is dropped alone.
std::u16string DecodeUnicodeEscapes(std::string_view text);

// The text after `"<key>":` up to the first `"}` of the reply, decoded and converted to code
// page 936; empty when either is missing or the end lies before the key.
std::string ReplyMessage(std::string_view reply, std::string_view key);

// Every non-empty text between a pair of double quotes, in reply order.
std::vector<std::string> QuotedStrings(std::string_view reply);
