// What the quote lists share: the process-wide objects they read (configuration, symbol
// manager) and fixed texts in the code page of blocks and files.
#pragma once

#include "base/common/xstr.h"

#include <boost/serialization/singleton.hpp>

#include <string>

namespace quote_lists {
template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// A fixed text as blocks, pages and files hold it (code page 936).
inline std::string Gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }
}  // namespace quote_lists
