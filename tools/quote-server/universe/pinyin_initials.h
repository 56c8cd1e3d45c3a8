// The pinyin initials of a GBK text as the terminal's keyboard wizard builds them from its
// shipped pinyin table (one character a line, then its readings): the first reading's first
// letter of each Chinese character, in upper case; ASCII letters and digits stand for
// themselves, other ASCII is left out. A character the table lacks gives '*'.
#pragma once

#include <string>

namespace quote_server {

std::string pinyin_initials(const std::string& gbk);

}  // namespace quote_server
