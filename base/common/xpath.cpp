/*
 * Derives the installation's directories from the program file's path and caches them in one
 * process-wide table. The getters build on one another: the main path comes first, the system and
 * user directories hang from it, and the resource and user page directories from those. An empty
 * entry means "not worked out yet", so a failure is not cached and the next call tries again. One
 * recursive lock guards the table, and callers receive copies.
 */
#include "base/common/xpath.h"

#include "base/lock.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct path_table {
    // GetBinPath holds it while calling GetMainPath, which takes it again.
    qen::lock::spin_lock lock;  // recursive
    std::function<std::string()> program_file;
    std::string main_path, bin_path;
    // Indexed by the market byte; entry 0 is the Sys directory itself.
    std::array<std::string, 256> sys_paths;
    std::string taf_path, res_path, pages_path, user_path, user_pages_path;
};

// Never destroyed: singletons that save their files at exit still ask for their folders.
path_table& table() {
    static path_table& t = *new path_table;
    return t;
}

std::string proc_self_exe() {
    std::string buf(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    // readlink cuts a long path without an error and adds no NUL, so a completely filled buffer
    // counts as failure.
    if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return {};
    buf.resize(static_cast<size_t>(n));
    return buf;
}

// A top directory keeps its separator: a drive ("C:/"), a server ("//server/"), or the
// root, whose text before its '/' is empty.
std::string with_top_slash(std::string dir) {
    if (dir.empty() || XPath::IsTopDir(dir.c_str())) dir += '/';
    return dir;
}

// Bin and main path from the program file's path; false when the path has too few separators.
bool split_program_file(const std::string& file, std::string& bin, std::string& main) {
    const size_t last = file.rfind('/');
    if (last == std::string::npos) return false;
    const std::string dir = file.substr(0, last);
    // "/prog" leaves an empty directory text and "C:/prog" leaves "C:"; both paths then become
    // that top directory with its separator.
    if (dir.empty() || XPath::IsTopDir(dir.c_str())) {
        bin = main = with_top_slash(dir);
        return true;
    }
    const size_t parent = dir.rfind('/');
    if (parent == std::string::npos) return false;
    bin = dir;
    // "/opt/app/bin/prog" gives bin "/opt/app/bin" and main "/opt/app"; "/opt/app/prog" gives
    // "/opt/app" for both. "C:/BIN/prog" has the main path "C:/".
    main = strcasecmp(dir.c_str() + parent + 1, "BIN") == 0 ? with_top_slash(dir.substr(0, parent)) : dir;
    return true;
}

// Makes one level only, so the parent has to be made first. An existing directory stays as it is.
void make_dir(const std::string& path) { ::mkdir(path.c_str(), 0755); }

// Sets an empty entry to base/name (making the directory when asked) and returns the entry.
std::string derived(std::string& entry, const std::string& base, const char* name, bool create) {
    // Without a base the entry stays empty; otherwise a bare relative name would be cached.
    if (base.empty()) return base;
    qen::lock::scoped_lock guard(table().lock);
    if (entry.empty()) {
        entry = XPath::CombinePath(base, name);
        if (create) make_dir(entry);
    }
    return entry;
}

}  // namespace

void XPath::SetProgramFileSource(std::function<std::string()> source) {
    path_table& t = table();
    qen::lock::scoped_lock guard(t.lock);
    t.program_file = std::move(source);
    // Cleared under the same lock that sets the source, so no path from the old source outlives
    // it.
    t.main_path.clear();
    t.bin_path.clear();
    for (auto& p : t.sys_paths) p.clear();
    for (auto* p : {&t.taf_path, &t.res_path, &t.pages_path, &t.user_path, &t.user_pages_path}) p->clear();
}

std::string XPath::GetMainPath() {
    path_table& t = table();
    qen::lock::scoped_lock guard(t.lock);
    if (t.main_path.empty()) {
        const std::string file = t.program_file ? t.program_file() : proc_self_exe();
        split_program_file(file, t.bin_path, t.main_path);
    }
    return t.main_path;
}

std::string XPath::GetBinPath() {
    path_table& t = table();
    qen::lock::scoped_lock guard(t.lock);
    // Called for its side effect: it fills bin_path together with main_path.
    GetMainPath();
    return t.bin_path;
}

std::string XPath::GetSysPath(const unsigned char& market) {
    const std::string main = GetMainPath();
    if (main.empty()) return main;
    path_table& t = table();
    qen::lock::scoped_lock guard(t.lock);
    std::string& entry = t.sys_paths[market];
    if (entry.empty()) {
        // For market 0 this is the same string as `entry`, so filling it also sets the result.
        std::string& root = t.sys_paths[0];
        if (root.empty()) {
            root = CombinePath(main, "Sys");
            make_dir(root);
        }
        if (market != 0) {
            char name[8];
            // Market 10 gives "000A"; a byte needs no more than four digits here.
            std::snprintf(name, sizeof(name), "%04X", static_cast<unsigned>(market));
            entry = CombinePath(root, name);
            make_dir(entry);
        }
    }
    return entry;
}

std::string XPath::GetTAFPath() { return derived(table().taf_path, GetMainPath(), "TAF", false); }
// Asking for this path also makes Sys, through GetSysPath, but not Res.
std::string XPath::GetResPath() { return derived(table().res_path, GetSysPath(0), "Res", false); }
std::string XPath::GetPagesPath() { return derived(table().pages_path, GetMainPath(), "Pages", false); }
std::string XPath::GetUserPath() { return derived(table().user_path, GetMainPath(), "User", true); }
// GetUserPath runs first and makes User, the parent that Pages needs.
std::string XPath::GetUserPagesPath() { return derived(table().user_pages_path, GetUserPath(), "Pages", true); }

std::string XPath::CombinePath(const std::string& base, const std::string& name) {
    std::string out = base;
    if (!out.empty() && out.back() != '/') out += '/';
    return out + name;
}

// "C:" and "//server" pass; "C:/", "//" and "//server/share" do not.
bool XPath::IsTopDir(const char* path) {
    if (!path) return false;
    const size_t len = std::strlen(path);
    const char d = path[0];
    if (len == 2 && ((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z')) && path[1] == ':') return true;
    return len > 2 && path[0] == '/' && path[1] == '/' && std::strchr(path + 2, '/') == nullptr;
}
