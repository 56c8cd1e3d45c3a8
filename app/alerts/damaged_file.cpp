#include "app/alerts/damaged_file.h"

#include "app/shell/program_log.h"
#include "base/common/text_codec.h"
#include "base/strutil.h"

#include <filesystem>
#include <system_error>

std::string KeepDamagedFile(const std::string& path, const std::wstring& what, const std::wstring& lost)
{
    const std::string copy = path + ".bad";
    std::error_code error;
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, error);
    velmor::WriteProgramLog(path + " is damaged" + (error ? "; it could not be copied" : "; a copy is " + copy));
    std::string message = qen::text::wide_to_gbk(what) + " " + path + " " +
                          qen::text::wide_to_gbk(L"已损坏，未能读取" + lost + L"。");
    if (!error) message += qen::str::format(qen::text::wide_to_gbk(L"原文件已另存为 %s。").c_str(), copy.c_str());
    return message;
}
