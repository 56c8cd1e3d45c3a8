// A settings file that does not parse is kept beside itself as "<path>.bad" before the window
// that read it writes it again, and the user is told.
#pragma once

#include <string>

// Copies the file aside and logs it; the message for the user (code page 936). `what` names the
// file's use in the message ("盯盘筛选文件"), `lost` what could not be read ("筛选组").
std::string KeepDamagedFile(const std::string& path, const std::wstring& what, const std::wstring& lost);
