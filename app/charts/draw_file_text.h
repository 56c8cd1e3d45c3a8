// Text between the drawings (code page 936) and their file (UTF-8).
#pragma once

#include <string>

// The text as the file holds it: characters XML 1.0 does not allow (control characters other
// than tab, line feed and carriage return) dropped, then converted to UTF-8.
std::string FileText(const std::string& gbk);
// A text of the file back in code page 936.
std::string DrawingText(const std::string& utf8);
