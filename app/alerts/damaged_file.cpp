/*
 * Sets a copy of an unreadable file aside, logs the outcome and builds the user's message from the
 * path and the caller's two phrases, converted to code page 936 like the rest.
 */
#include "app/alerts/damaged_file.h"

#include "app/shell/program_log.h"
#include "base/common/text_codec.h"
#include "base/strutil.h"
#include "base/damaged_files.h"

#include <filesystem>
#include <system_error>

std::string KeepDamagedFile(const std::string& path, const std::wstring& what, const std::wstring& lost)
{
    const std::string copy = qen::damaged::set_aside(path, qen::damaged::keep::copy, qen::damaged::notice::by_caller);
    velmor::WriteProgramLog(path + " is damaged" + (copy.empty() ? "; it could not be copied" : "; a copy is " + copy));
    std::string message = qen::text::wide_to_gbk(what) + " " + path + " " +
                          qen::text::wide_to_gbk(L"已损坏，未能读取" + lost + L"。");
    // Added only when a copy exists, so the user is not pointed to a missing file.
    if (!copy.empty()) message += qen::str::format(qen::text::wide_to_gbk(L"原文件已另存为 %s。").c_str(), copy.c_str());
    return message;
}
