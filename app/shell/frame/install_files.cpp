#include "app/shell/frame/install_files.h"

#include "app/config/config_xml.h"
#include "app/shell/shell_messages.h"
#include "base/common/xstr.h"
#include "base/damaged_files.h"
#include "base/replace_file.h"

#include <boost/property_tree/xml_parser.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace velmor {

namespace {

namespace fs = std::filesystem;

// Made and probed at start-up; the user folders are made, never filled, here.
const char* const kFolders[] = {"Sys", "Sys/Res", "Pages", "User", "User/Pages", "Log"};

// Shipped files that belong to the program version rather than to the user: an installed copy
// that differs from the program's is replaced.
bool ReplacedWhenDifferent(const std::string& path) { return path == "TAF/SysTA.taf"; }

bool SameContents(const fs::path& file, const std::string& bytes)
{
    std::ifstream in(file, std::ios::binary);
    const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return in.good() || in.eof() ? held == bytes : false;
}

bool writable_folder(const fs::path& dir)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return false;
    return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

// The parser's complaint for a malformed XML file, empty when it parses.
std::string xml_error(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    try {
        config_xml::pt::ptree doc;
        boost::property_tree::read_xml(in, doc);
    } catch (const boost::property_tree::xml_parser_error& e) {
        return e.message() + " at line " + std::to_string(e.line());
    }
    return {};
}

}  // namespace

bool PrepareInstallation(const std::string& main_path, std::string& failure)
{
    const fs::path root(main_path);
    for (const char* folder : kFolders) {
        if (!writable_folder(root / folder)) {
            failure = XStr::UNC2ASC(L"无法创建或写入目录: ") + (root / folder).string();
            return false;
        }
    }
    LogFolder() = (root / "Log").string() + "/";
    int count = 0;
    const ShippedFile* files = ShippedFiles(count);
    for (int i = 0; i < count; ++i) {
        const fs::path target = root / files[i].path;
        std::error_code ec;
        const std::string bytes(reinterpret_cast<const char*>(files[i].bytes), files[i].size);
        const bool replace = ReplacedWhenDifferent(files[i].path) && fs::exists(target, ec) && !SameContents(target, bytes);
        if (!replace && (fs::exists(target, ec) || ec)) {
            const std::string error = target.extension() == ".xml" ? xml_error(target) : std::string();
            if (error.empty()) continue;
            // The installation starts on the shipped copy of that file alone; the damaged one is
            // kept beside it for whoever wants it back.
            const std::string kept = qen::damaged::set_aside(target.string());
            WriteProgramLog("malformed " + std::string(files[i].path) + ": " + error +
                            (kept.empty() ? " (kept; defaults used)" : " (set aside as " + kept + ")"));
            if (kept.empty()) continue;
        }
        fs::create_directories(target.parent_path(), ec);
        if (qen::replace_file(target.string(), bytes)) WriteProgramLog("written from the program's copy: " + std::string(files[i].path));
        else WriteProgramLog("cannot write " + std::string(files[i].path));
    }
    return true;
}

}  // namespace velmor
